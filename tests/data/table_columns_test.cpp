/*
 * Checks what can be learned about a table before its points are read: which columns could serve
 * each role, what its headings and first rows are, and whether a file counts as a table at all.
 * The answers must agree with what the reader later does with the same file, so the inputs include
 * blank first lines, stray quotes, tabs and zipped Darwin Core archives. Files are written to a
 * temporary directory and looked up again by path.
 */
#include "data/table_columns.h"

#include <gtest/gtest.h>

#include "data/table_headings.h"
#include "support/temp_dir.h"
#include "support/zip_writer.h"

namespace zelkov {
namespace {

using Columns = std::vector<std::size_t>;

TEST(OfferColumns, EachRoleWithTheColumnsThatCanServeIt) {
  // A Darwin Core table that also has a generic code column.
  const std::vector<std::string> headings = {
      "gbifID", "species", "scientificName", "decimalLatitude",  "decimalLongitude",
      "code",   "Lat",     "elevation",      "verbatimElevation"};
  const TableColumnOffers o = OfferColumns(headings);
  EXPECT_EQ(o.headings, headings);
  // Columns are counted from 0. The braces make a list holding the one index 5, where parentheses
  // would make five zeros.
  EXPECT_EQ(o.code.columns, Columns{5});
  EXPECT_TRUE(o.code.first_is_default);
  // Preference outranks position: "Lat" stands at 6, after "decimalLatitude" at 3, yet comes
  // first.
  EXPECT_EQ(o.lat.columns, (Columns{6, 3})) << "in the order a reader prefers them";
  EXPECT_EQ(o.lon.columns, Columns{4});
  EXPECT_EQ(o.group.columns, (Columns{1, 2})) << "species and scientificName are offered";
  EXPECT_FALSE(o.group.first_is_default) << "but never taken unasked";
  EXPECT_EQ(o.elevation.columns, (Columns{7, 8}));
  EXPECT_TRUE(o.elevation.first_is_default);
}

TEST(TableHeadingsOf, AFileAndAnArchiveGiveTheirHeaderRows) {
  TempDir dir;
  // The blank first line and the space before gbifID are dropped. Were the lone quote taken as an
  // opening one, it would swallow the tab and the headings after it.
  EXPECT_EQ(TableHeadingsOf(dir.Write("a.tsv", "\n gbifID\t\"x\tdecimalLatitude\n1\t2\t3\n")),
            (std::vector<std::string>{"gbifID", "\"x", "decimalLatitude"}))
      << "a download's headings are never quoted";
  WriteZip(dir.Path("a.zip"),
           {{"meta.xml",
             "<archive><core rowType=\"http://rs.tdwg.org/dwc/terms/Occurrence\" "
             "fieldsTerminatedBy=\"\\t\"><files><location>o.txt</location></files>"
             "<field index=\"1\" term=\"http://rs.tdwg.org/dwc/terms/species\"/></core></archive>"},
            {"o.txt", "1\tApis\n"}});
  // The headings come from meta.xml, as o.txt holds only data. Its one field has index 1, so
  // column 0 gets an empty heading, which keeps "species" at its real position.
  EXPECT_EQ(TableHeadingsOf(dir.Path("a.zip")), (std::vector<std::string>{"", "species"}));
}

TEST(TableGlanceOf, HeadingsOverTheFirstRowsQuotedAsMessagesQuote) {
  TempDir dir;
  // The limit of 2 counts rows that hold data: the blank line between them uses none of it, and
  // "2,c" is left out.
  const TableGlance g = TableGlanceOf(
      dir.Write("a.csv", "\ncode,species\n53394611,\"Apis, m.\"\n\n1,a\tb\n2,c\n"), 2);
  EXPECT_EQ(g.headings, (std::vector<std::string>{"code", "species"}));
  EXPECT_EQ(g.rows,
            (std::vector<std::vector<std::string>>{{"53394611", "Apis, m."}, {"1", "a\\tb"}}))
      << "blank lines skipped, quotes taken off, a tab shown as an escape, two rows";
  // An empty file gives empty headings and no exception.
  EXPECT_TRUE(TableGlanceOf(dir.Write("e.csv", ""), 5).headings.empty());
}

TEST(IsTableFile, AsTheReaderTakesTheFile) {
  TempDir dir;
  WriteZip(dir.Path("a.zip"),
           {{"meta.xml",
             "<archive><core rowType=\"http://rs.tdwg.org/dwc/terms/Occurrence\" "
             "fieldsTerminatedBy=\"\\t\"><files><location>o.txt</location></files>"
             "<field index=\"0\" term=\"http://rs.tdwg.org/dwc/terms/species\"/></core></archive>"},
            {"o.txt", "Apis\n"}});
  // The "m3" cases differ in one thing each: with a comma the unknown heading leaves a .txt a
  // group text, while naming it as the code column, or separating by a tab, makes the file a
  // table.
  struct Case {
    const char* name;
    const char* text;
    bool as_table;  // the board's "Table" key
    const char* code_column;
    bool table;
  } cases[] = {
      {"a.csv", "x,y\n", false, "", true},  // by its name, even heading nothing known
      {"a.grd", "東京\n53394611\n", false, "", false},
      {"a.grd", "東京\n53394611\n", true, "", true},
      {"a.txt", "code,sp\n53394611,a\n", false, "", true},
      {"a.txt", "m3,sp\n53394611,a\n", false, "", false},  // a group named "m3,sp"
      {"a.txt", "m3,sp\n53394611,a\n", false, "m3", true},
      {"a.txt", "m3\tsp\n", false, "", true},  // tabs: refused as a .grd text
      {"a.txt", "\n\n53394611\n", false, "", false},
      {"a.zip", nullptr, false, "", true},
  };
  for (const Case& c : cases) {
    // The archive has no text because it was written above and is only looked up. Names repeat
    // among the cases, so each file must be written just before it is examined.
    const std::string path = c.text ? dir.Write(c.name, c.text) : dir.Path(c.name);
    DataReading reading;
    // The format comes from the name and the "Table" key alone; IsTableFile then has to look into
    // the file to settle the .txt cases.
    reading.format = FormatForName(c.name, c.as_table);
    reading.columns.code = c.code_column;
    EXPECT_EQ(IsTableFile(path, reading), c.table) << c.name << " " << (c.text ? c.text : "");
  }
}

}  // namespace
}  // namespace zelkov
