#include "draw/figure_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelkov {
namespace {

Figure Box(int size, Color fill) {
  Figure f;
  f.kind = Figure::kBox;
  f.count = 2;
  f.fill = fill;
  f.points[0] = {-size, -size};
  f.points[1] = {size, size};
  return f;
}

// A batch of the figures named by letters, one place each: "aab" is figure a
// twice, then figure b.
FigureBatch BatchOf(const std::string& letters) {
  FigureBatch batch;
  int x = 0;
  for (const char c : letters) batch.Add(Box(c - 'a' + 1, static_cast<Color>(c)), x++, c);
  return batch;
}

// Appending a range must give the figures and places that adding each of
// its places one by one gives, whatever the batch already ends with.
TEST(FigureBatch, AppendingARangeGivesWhatAddingItsPlacesOneByOneGives) {
  const struct {
    const char* why;
    std::string batch, from;
    std::size_t first, count;
  } cases[] = {
      {"into an empty batch", "", "abcab", 0, 5},
      {"the batch ends with the range's first figure", "cb", "abba", 1, 3},
      {"the batch ends with another figure", "ab", "aabca", 0, 4},
      {"a range starting inside a run of one figure", "c", "aaabbb", 2, 3},
      {"a range of one figure", "b", "cccc", 1, 2},
      {"nothing", "ab", "abc", 1, 0},
  };
  for (const auto& c : cases) {
    const FigureBatch from = BatchOf(c.from);
    FigureBatch appended = BatchOf(c.batch), one_by_one = BatchOf(c.batch);
    appended.Append(from, c.first, c.count);
    for (std::size_t i = c.first; i < c.first + c.count; ++i) {
      const FigureBatch::Place& p = from.Places()[i];
      one_by_one.Add(from.FigureOf(p), p.x, p.y);
    }
    EXPECT_EQ(appended.Figures(), one_by_one.Figures()) << c.why;
    EXPECT_EQ(appended.RowCounts(), one_by_one.RowCounts()) << c.why;
    ASSERT_EQ(appended.Size(), one_by_one.Size()) << c.why;
    for (std::size_t i = 0; i < appended.Size(); ++i) {
      const FigureBatch::Place &a = appended.Places()[i], &b = one_by_one.Places()[i];
      EXPECT_EQ(a.figure, b.figure) << c.why << ", place " << i;
      EXPECT_EQ(a.x, b.x) << c.why << ", place " << i;
      EXPECT_EQ(a.y, b.y) << c.why << ", place " << i;
    }
  }
}

// The places per row that the drawing shares out by: off the top counts as
// row 0, and a cleared batch counts none.
TEST(FigureBatch, CountsThePlacesOfEachRow) {
  FigureBatch batch;
  const Figure f = Box(1, 7);
  for (const int y : {2, -5, 0, 2, 2, 1}) batch.Add(f, 0, y);
  EXPECT_EQ(batch.RowCounts(), (std::vector<std::uint32_t>{2, 1, 3}));
  batch.Add(f, 0, 1 << 30);
  EXPECT_EQ(batch.RowCounts().size(), std::size_t{1} << 16)
      << "a place far below counts as the last";
  EXPECT_EQ(batch.RowCounts().back(), 1u);
  batch.Clear();
  for (const std::uint32_t n : batch.RowCounts()) ASSERT_EQ(n, 0u);
}

}  // namespace
}  // namespace zelkov
