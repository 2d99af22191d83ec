/*
 * Checks how AtlasTable splits a CSV table into one sheet per key value. Lines turns a literal
 * into the vector that EditorLines reads, Read files the rows under their keys, and SheetLines
 * plays one sheet back through AtlasSheetLines with the source line numbers. Rows, keys and
 * numbers must come out the same whatever the memory limit.
 */
#include "atlas/atlas_table.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

// Only text ended by a newline becomes a line: "a\nb" would give just "a", and "" gives no lines
// at all, which the last error case needs.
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
  // Counts the lines already returned, so the third line from Next is paired with SourceIndex(2).
  std::size_t read = 0;
  while (lines.Next(line)) out.emplace_back(lines.SourceIndex(read++), std::string(line));
  return out;
}

const char* const kTable =
    "species,group,code\n"
    "ギフチョウ,1990年以前,53394611\n"
    "\"Parnassius, glacialis\",1990年以後,53394612\n"
    "ギフチョウ,\"two\n"
    "lines\",53394613\n"
    "\n"
    "ギフチョウ,1990年以後,53394614\n";

TEST(AtlasTable, RowsGoToTheirKeysWithTheTablesLineNumbers) {
  for (const std::size_t memory : {std::size_t{1}, std::size_t{32} << 20}) {
    TempDir spool;
    AtlasTable table(spool.path(), memory);  // 1 byte: every row spilled at once
    const auto text = Lines(kTable);
    EditorLines lines(text);
    // SPECIES has to find the column species, so the match ignores case.
    table.Read(lines, "t.csv", "SPECIES", DataReading{});
    ASSERT_EQ(table.Keys().size(), 2u);
    EXPECT_EQ(table.Keys()[0].key, "ギフチョウ");
    // Three records on four lines, since the line break inside quotes doesn't end a record.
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
  // The second line is kept as a header, so it adds no third key.
  EXPECT_EQ(table.HeaderLines().size(), 2u);
  EXPECT_EQ(table.HeaderLines()[1].text, "メッシュコード,種名");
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
