/*
 * Tests the choice of a key column in two steps. CountColumnValues reads a table file and gives
 * the number of different values under each heading, with `more` set once there are too many to
 * count; ProposedKeyColumn then picks a column index from such counts, or none. The second step is
 * tested on made-up counts, so it needs no file.
 */
#include "atlas/key_columns.h"

#include <gtest/gtest.h>

#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

std::vector<std::pair<std::string, std::size_t>> Counts(const std::vector<ColumnValues>& columns) {
  std::vector<std::pair<std::string, std::size_t>> out;
  // 9999 stands for "too many", so that a capped count cannot be mistaken for an exact one.
  for (const ColumnValues& c : columns) out.emplace_back(c.heading, c.more ? 9999 : c.values);
  return out;
}

TEST(CountColumnValues, EachColumnsDifferentValuesBlanksAndCaptionsLeftOut) {
  TempDir dir;
  const std::string table = dir.Write("t.csv",
                                      "\nKEY_CODE,species,note,period\n"
                                      ",種,備考,期間\n"  // a second header row of captions
                                      "53394611,Apis,\"two\nlines\",2020\n"
                                      "53394612, Bombus ,,2020\n"
                                      "\n"
                                      "53394611,Apis,x,\n");
  const auto counts = CountColumnValues(table, DataReading{});
  ASSERT_TRUE(counts);
  // The captions would have made species 3, note 3 and period 2. The repeated 53394611 counts
  // once, and the blank cells under note and period not at all.
  EXPECT_EQ(Counts(*counts), (std::vector<std::pair<std::string, std::size_t>>{
                                 {"KEY_CODE", 2}, {"species", 2}, {"note", 2}, {"period", 1}}));

  std::string many = "code,n\n";
  // i runs from 0 to 500, which makes 501 different values under n, one past the limit, while code
  // repeats a single value.
  for (int i = 0; i <= 500; ++i) many += "53394611," + std::to_string(i % 501) + "\n";
  const auto past = CountColumnValues(dir.Write("m.csv", many), DataReading{});
  ASSERT_TRUE(past);
  EXPECT_TRUE((*past)[1].more) << "501 values";
  EXPECT_FALSE((*past)[0].more);
}

TEST(CountColumnValues, StopsWhenTheUserAsks) {
  TempDir dir;
  std::string big = "code,n\n";
  for (int i = 0; i < 10000; ++i) big += "53394611,1\n";
  const std::string table = dir.Write("big.csv", big);
  ScriptedUi ui;
  ui.stop_after = 0;
  ProgressMeter meter(ui, std::chrono::milliseconds(0));
  // A stopped count gives no result at all rather than partial counts, which could propose the
  // wrong column.
  EXPECT_FALSE(CountColumnValues(table, DataReading{}, &meter));
}

TEST(ProposedKeyColumn, AGroupLikeColumnOfTwoToFiveHundredValues) {
  const auto column = [](std::vector<std::pair<std::string, std::size_t>> counts) {
    std::vector<ColumnValues> columns;
    for (auto& [heading, n] : counts) {
      // Counts are capped as a real count would be: 600 comes in as kMostCountedValues with `more`
      // set.
      columns.push_back({heading, std::min<std::size_t>(n, kMostCountedValues), n > 500});
    }
    return columns;
  };
  const struct {
    std::vector<std::pair<std::string, std::size_t>> columns;
    std::optional<std::size_t> proposed;
    const char* why;
  } cases[] = {
      {{{"No.", 75}, {"species", 3}, {"mesh", 75}, {"elevation", 40}}, 1, "a species column"},
      {{{"KEY_CODE", 2}, {"site", 3}, {"period", 2}, {"lat", 2}}, 2, "the fewest values"},
      {{{"scientificName", 501}, {"year", 12}}, 1, "a group column of too many values is passed"},
      {{{"code", 40}, {"one", 1}, {"all", 600}}, std::nullopt, "none of 2 to 500"},
      {{}, std::nullopt, "no column at all"},
  };
  for (const auto& c : cases) {
    // In the second case KEY_CODE and lat have 2 values just like period but are passed over,
    // since they place points.
    EXPECT_EQ(ProposedKeyColumn(column(c.columns), DataReading{}), c.proposed) << c.why;
  }
  DataReading named;
  named.columns.code = "site";
  // By count alone site would win with 3 values against 4; naming it as the code column leaves
  // period, index 1.
  EXPECT_EQ(ProposedKeyColumn(column({{"site", 3}, {"period", 4}}), named), 1u)
      << "a column named for the codes places points";
}

}  // namespace
}  // namespace zelkov
