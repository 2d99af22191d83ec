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
  EXPECT_EQ(o.code.columns, Columns{5});
  EXPECT_TRUE(o.code.first_is_default);
  EXPECT_EQ(o.lat.columns, (Columns{6, 3})) << "in the order a reader prefers them";
  EXPECT_EQ(o.lon.columns, Columns{4});
  EXPECT_EQ(o.group.columns, (Columns{1, 2})) << "species and scientificName are offered";
  EXPECT_FALSE(o.group.first_is_default) << "but never taken unasked";
  EXPECT_EQ(o.elevation.columns, (Columns{7, 8}));
  EXPECT_TRUE(o.elevation.first_is_default);
}

TEST(TableHeadingsOf, AFileAndAnArchiveGiveTheirHeaderRows) {
  TempDir dir;
  EXPECT_EQ(TableHeadingsOf(dir.Write("a.tsv", "\n gbifID\t\"x\tdecimalLatitude\n1\t2\t3\n")),
            (std::vector<std::string>{"gbifID", "\"x", "decimalLatitude"}))
      << "a download's headings are never quoted";
  WriteZip(dir.Path("a.zip"),
           {{"meta.xml",
             "<archive><core rowType=\"http://rs.tdwg.org/dwc/terms/Occurrence\" "
             "fieldsTerminatedBy=\"\\t\"><files><location>o.txt</location></files>"
             "<field index=\"1\" term=\"http://rs.tdwg.org/dwc/terms/species\"/></core></archive>"},
            {"o.txt", "1\tApis\n"}});
  EXPECT_EQ(TableHeadingsOf(dir.Path("a.zip")), (std::vector<std::string>{"", "species"}));
}

}  // namespace
}  // namespace zelkov
