/*
 * Tests a line store that keeps its text in blocks, and the editing of lines as a text box shows
 * them. The store is compared with a plain vector given the same edits, then its blocks are joined
 * and compared with the whole text. Bulk appending is checked for where it cuts the blocks. The
 * last test runs edits through ReplaceShownLines, where an empty last line and the flag for a
 * final line end must be turned into each other.
 */
#include "model/text_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/data_editor.h"

namespace zelkov {
namespace {

using Lines = std::vector<std::string>;

// Replacements of lines, checked against the same edits on a vector: the
// blocks split, merge and renumber as lines come and go across them.
TEST(TextLines, EditsAnywhereMatchTheSameEditsOnAVector) {
  std::mt19937 random(7);
  auto pick = [&](std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(random);
  };
  auto line = [&] {
    // Mostly short lines, now and then one longer than a whole block.
    const std::size_t length = pick(0, 40) == 0 ? TextLines::kBlockBytes + pick(0, 9) : pick(0, 30);
    return std::string(length, static_cast<char>('a' + pick(0, 25)));
  };
  Lines expected;
  TextLines lines;
  for (int i = 0; i < 30000; ++i) {
    const std::string l = line();
    expected.push_back(l);
    lines.push_back(l);
  }
  // With only a few blocks the edits below would seldom cross a block boundary, so the test stops
  // here if the text was not split enough.
  ASSERT_GT(lines.BlockCount(), 10u);
  for (int edit = 0; edit < 400; ++edit) {
    // The position may equal the size, which makes the edit an append; the count is then 0, as it
    // is capped by the lines that remain.
    const std::size_t first = pick(0, expected.size());
    const std::size_t count = pick(0, std::min<std::size_t>(expected.size() - first, 3000));
    Lines with(pick(0, edit % 50 == 0 ? 5000 : 4));
    for (std::string& l : with) l = line();
    const std::uint64_t before = lines.Revision();
    lines.Replace(first, count, with);
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(first),
                   expected.begin() + static_cast<std::ptrdiff_t>(first + count));
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(first), with.begin(),
                    with.end());
    ASSERT_EQ(lines.size(), expected.size()) << "edit " << edit;
    // Replacing nothing with nothing changes no text, so the revision is left unchecked for that
    // case.
    if (count > 0 || !with.empty()) {
      ASSERT_NE(lines.Revision(), before);
    }
    // Looks at the first replaced line, the first line after the replacement and one at random,
    // each of which may lie just past the end. The full comparison waits until all edits are done.
    for (std::size_t i : {first, first + with.size(), pick(0, expected.size())}) {
      if (i < expected.size()) {
        ASSERT_EQ(lines[i], expected[i]) << "edit " << edit << " line " << i;
      }
    }
  }
  EXPECT_EQ(lines, expected);
  // The blocks hold every line once, in order, each ended by LF.
  std::string joined;
  for (const std::string& l : expected) joined += l + "\n";
  std::string blocks;
  for (std::size_t k = 0; k < lines.BlockCount(); ++k) {
    EXPECT_EQ(lines.LineStart(k, 0), 0u);
    blocks += lines.BlockText(k);
  }
  EXPECT_EQ(blocks, joined);
}

TEST(TextLines, BulkAppendCutsBlocksAtLineEnds) {
  std::string text;
  Lines expected;
  for (int i = 0; i < 20000; ++i) {
    expected.push_back(std::to_string(53394611 + i));
    text += expected.back() + "\n";
  }
  TextLines lines{"first"};
  lines.AppendEnded(text);
  // Two ended lines, an empty one and "last": the final LF closes a line and does not open a
  // third.
  lines.AppendEnded("\nlast\n");
  expected.insert(expected.begin(), "first");
  expected.push_back("");
  expected.push_back("last");
  EXPECT_EQ(lines, expected);
  for (std::size_t k = 0; k < lines.BlockCount(); ++k) {
    EXPECT_LE(lines.BlockText(k).size(), TextLines::kBlockBytes);
    EXPECT_EQ(lines.BlockText(k).back(), '\n');
  }
}

// The box shows a final line end as an empty last line; edits of it decide
// whether the text still ends with one.
TEST(DataEditorShownLines, TheLastShownLineStandsForTheFinalLineEnd) {
  struct Case {
    Lines lines;
    bool final_end;
    std::size_t first, count;
    Lines with;
    Lines expected;
    bool expected_final;
    const char* why;
  };
  // Positions count shown lines. {"a", "b"} with a final end shows "a", "b" and "", so putting "c"
  // at position 2 leaves no empty last line and the flag goes false. Replacing "b" by "b" and ""
  // does the reverse.
  const Case cases[] = {
      {{"a", "b"}, true, 1, 1, {"B"}, {"a", "B"}, true, "a line before the end"},
      {{"a", "b"}, true, 2, 1, {"c"}, {"a", "b", "c"}, false, "typing on the empty last line"},
      {{"a", "b"}, false, 1, 1, {"b", ""}, {"a", "b"}, true, "Enter at the end of the text"},
      {{"a", "b"}, true, 0, 3, {""}, {}, false, "everything deleted"},
      {{}, false, 0, 1, {"x"}, {"x"}, false, "typing into an empty text"},
      {{"a"}, true, 0, 2, {"", ""}, {""}, true, "one empty line and a line end"},
  };
  for (const Case& c : cases) {
    DataEditor editor;
    editor.Lines = c.lines;
    editor.FinalLineEnd = c.final_end;
    // An empty text still shows one line to type on, so {} without a final end counts 1, and {"a",
    // "b"} with one counts 3.
    ASSERT_EQ(ShownLineCount(editor), c.lines.size() + (c.final_end || c.lines.empty() ? 1 : 0));
    ReplaceShownLines(editor, c.first, c.count, c.with);
    EXPECT_EQ(editor.Lines, c.expected) << c.why;
    EXPECT_EQ(editor.FinalLineEnd, c.expected_final) << c.why;
    EXPECT_TRUE(editor.Modified) << c.why;
  }
}

}  // namespace
}  // namespace zelkov
