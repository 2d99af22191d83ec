/*
 * Tests how one table is split into sheets by the values of a chosen key column. Lines cuts a
 * literal into lines, Read takes them in through EditorLines, and HeaderLines and RowsOf then feed
 * AtlasSheetLines, which plays one key's rows back as if they were a small table of their own.
 * What has to be judged over the whole table, such as group numbers and the form of the codes,
 * reaches a sheet's reader through SheetReading. Read comes before any of these questions.
 */
#include "atlas/atlas_table.h"

#include <gtest/gtest.h>

#include "data/data_records.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

// Text after the last line break is dropped, so a literal must end in a break for its last line to
// count. An empty literal gives no lines at all, which is how the table without a header row is
// made below.
std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> lines;
  std::string_view t(text);
  std::size_t start = 0, end;
  while ((end = t.find('\n', start)) != std::string_view::npos) {
    lines.emplace_back(t.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The lines a sheet's reader gets, each with the index it reports.
std::vector<std::pair<std::size_t, std::string>> SheetLines(const AtlasTable& t, std::size_t k) {
  AtlasSheetLines lines(t.HeaderLines(), t.RowsOf(k));
  std::vector<std::pair<std::size_t, std::string>> out;
  std::string_view line;
  // Counts the lines already handed out, so SourceIndex is asked about the line just read and not
  // the one to come.
  std::size_t read = 0;
  while (lines.Next(line)) out.emplace_back(lines.SourceIndex(read++), std::string(line));
  return out;
}

// Indexes run from 0 at the header. The quoted comma at index 2 must not split the key, the third
// record fills indexes 3 and 4 because its quotes hold a line break, and the blank line at index 5
// belongs to no sheet.
const char* const kTable =
    "species,group,code\n"
    "ギフチョウ,1990年以前,53394611\n"
    "\"Parnassius, glacialis\",1990年以後,53394612\n"
    "ギフチョウ,\"two\n"
    "lines\",53394613\n"
    "\n"
    "ギフチョウ,1990年以後,53394614\n";

TEST(AtlasTable, RowsGoToTheirKeysWithTheTablesLineNumbers) {
  // Both limits share one set of expectations: spilling rows may change neither their order nor
  // their indexes. 32 << 20 is 32 MiB, far more than this table fills.
  for (const std::size_t memory : {std::size_t{1}, std::size_t{32} << 20}) {
    TempDir spool;
    AtlasTable table(spool.path(), memory);  // 1 byte: every row spilled at once
    const auto text = Lines(kTable);
    EditorLines lines(text);
    // The column is headed "species", so letter case does not count when the key column is named.
    table.Read(lines, "t.csv", "SPECIES", DataReading{});
    ASSERT_EQ(table.Keys().size(), 2u);
    EXPECT_EQ(table.Keys()[0].key, "ギフチョウ");
    EXPECT_EQ(table.Keys()[0].records, 3u);
    EXPECT_EQ(table.Keys()[1].key, "Parnassius, glacialis");
    using L = std::vector<std::pair<std::size_t, std::string>>;
    // The blank line under the header keeps a sheet's first row from being
    // read as a second header row.
    EXPECT_EQ(SheetLines(table, 0), (L{{0, "species,group,code"},
                                       {0, ""},
                                       {1, "ギフチョウ,1990年以前,53394611"},
                                       {3, "ギフチョウ,\"two"},
                                       {4, "lines\",53394613"},
                                       {6, "ギフチョウ,1990年以後,53394614"}}))
        << "memory " << memory;
    // Until here keys stand in order of first appearance. Sorting puts the Latin key first, and
    // RowsOf follows the new order, so a key index taken before SortKeys no longer fits.
    table.SortKeys();
    EXPECT_EQ(table.Keys()[0].key, "Parnassius, glacialis");
    EXPECT_EQ(
        SheetLines(table, 0).back(),
        (std::pair<std::size_t, std::string>{2, "\"Parnassius, glacialis\",1990年以後,53394612"}));
  }
}

TEST(AtlasTable, ASecondHeaderRowOfWordsGoesToEverySheet) {
  TempDir spool;
  AtlasTable table(spool.path());
  const auto text = Lines("KEY_CODE,species\nメッシュコード,種名\n53394611,a\n53394612,b\n");
  EditorLines lines(text);
  table.Read(lines, "e.csv", "species", DataReading{});
  ASSERT_EQ(table.Keys().size(), 2u);
  // Had the row of words been taken as data, 種名 would have become a third key.
  EXPECT_EQ(table.HeaderLines().size(), 2u);
  EXPECT_EQ(table.HeaderLines()[1].text, "メッシュコード,種名");
}

TEST(AtlasTable, GroupsAreNumberedOverTheWholeTableForEverySheet) {
  // Eight groups; key B's first row is of the second group, key C's rows
  // are of the seventh and eighth and of the first.
  TempDir spool;
  AtlasTable table(spool.path());
  const auto text = Lines(
      "key,group,code\nA,g1,53394611\nB,g2,53394612\nA,g3,53394613\nA,g4,53394614\n"
      "A,g5,53394615\nA,g6,53394616\nC,g7,53394617\nC,g8,53394621\nB,g1,53394622\n"
      "C,g1,53394623\n");
  EditorLines lines(text);
  table.Read(lines, "t.csv", "key", DataReading{});
  EXPECT_EQ(table.Groups(),
            (std::vector<std::string>{"g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8"}));
  ASSERT_EQ(table.Keys()[1].key, "B");
  // B meets g2 before g1, yet the numbers come out ascending and are the table's own: g1 is 1 and
  // g2 is 2.
  EXPECT_EQ(table.SheetGroups(1), (std::vector<int>{1, 2}));
  // C has rows of g7, g8 and g1, but groups past the sixth are not listed.
  EXPECT_EQ(table.SheetGroups(2), (std::vector<int>{1}));
  // B's sheet names its groups in the table's order before its first row.
  const DataReading b = table.SheetReading(1, DataReading{});
  AtlasSheetLines b_lines(table.HeaderLines(), table.RowsOf(1));
  DataReader b_reader(b_lines, "t.csv", b);
  std::vector<std::pair<int, std::string>> events;
  for (DataEvent e; b_reader.Next(e);) {
    events.emplace_back(e.group, e.kind == DataEvent::Kind::kGroup ? std::string(e.text) : "");
  }
  // The two group events come first, in table order; the points follow in B's row order, g2 before
  // g1, with an empty text.
  EXPECT_EQ(events,
            (std::vector<std::pair<int, std::string>>{{1, "g1"}, {2, "g2"}, {2, ""}, {1, ""}}));
  // C's rows of the seventh and eighth groups are counted, not drawn.
  AtlasSheetLines c_lines(table.HeaderLines(), table.RowsOf(2));
  DataReader c_reader(c_lines, "t.csv", table.SheetReading(2, DataReading{}));
  int points = 0;
  for (DataEvent e; c_reader.Next(e);) points += e.kind == DataEvent::Kind::kPoint;
  EXPECT_EQ(points, 1);
  EXPECT_EQ(c_reader.Counts().beyond_sixth_group, 2);
}

TEST(AtlasTable, WhatTheWholeTableSaysReachesEverySheet) {
  // The first row decides that "code" holds municipality codes; every code
  // ending in ".0" is decided over all rows, not a sheet's.
  const struct {
    const char* text;
    bool use_codes, float_codes;
  } cases[] = {
      {"k,code,lat,lon\na,131016,35.68,139.76\nb,53394611,35.69,139.77\n", false, false},
      {"k,mesh\na,53394611.0\nb,53394612.0\n", true, true},
      {"k,mesh\na,53394611.0\nb,53394612.12\n", true, false},
  };
  // Sheet 0 is key a. In the last case its own single code ends in ".0", but b's 53394612.12 makes
  // float_codes false for a as well.
  for (const auto& c : cases) {
    TempDir spool;
    AtlasTable table(spool.path());
    const auto text = Lines(c.text);
    EditorLines lines(text);
    table.Read(lines, "t.csv", "k", DataReading{});
    const DataReading a = table.SheetReading(0, DataReading{});
    EXPECT_EQ(a.facts.use_codes, c.use_codes) << c.text;
    EXPECT_EQ(a.facts.float_codes, c.float_codes) << c.text;
    // One warning is due when codes are passed over for lat and lon (false, false) and when they
    // all end in ".0" (true, true); the mixed case (true, false) gives none.
    EXPECT_EQ(table.Warnings().size(), c.use_codes == c.float_codes ? 1u : 0u) << c.text;
  }
}

TEST(AtlasTable, ErrorsNameTheTableAndLine) {
  const struct {
    const char* text;
    const char* by;
    const char* message;
  } cases[] = {
      {"code,group\n53394611,a\n", "species", "t.csv の 1 行目: 列「species」がありません"},
      {"species,code\na,\"53394611\n", "species", "t.csv の 2 行目"},
      {"", "species", "t.csv に見出しの行がありません"},
  };
  for (const auto& c : cases) {
    TempDir spool;
    AtlasTable table(spool.path());
    const auto text = Lines(c.text);
    EditorLines lines(text);
    SCOPED_TRACE(c.text);
    EXPECT_THROW_MSG(table.Read(lines, "t.csv", c.by, DataReading{}), UserError,
                     testing::HasSubstr(c.message));
  }
}

}  // namespace
}  // namespace zelkov
