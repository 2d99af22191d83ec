/*
 * Checks how a Darwin Core archive, a zip with a meta.xml that describes a table, is read as data.
 * ReadArchiveMeta is first tested alone on XML text, for the core file's name, dialect, header
 * lines and column headings. DataFileLines then opens zips written to a temporary folder and
 * passes the core file's rows to a DataReader, which takes the names of the columns from meta.xml.
 */
#include "data/dwc_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/data_lines.h"
#include "data/data_records.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/temp_dir.h"
#include "support/zip_writer.h"

namespace zelkov {
namespace {

std::string Meta(const std::string& core_attributes, const std::string& fields) {
  return "<?xml version=\"1.0\"?>\n<archive xmlns=\"http://rs.tdwg.org/dwc/text/\">\n<core " +
         core_attributes + ">\n<files><location> occ.txt </location></files>\n<id index=\"0\"/>\n" +
         fields +
         "</core>\n<extension rowType=\"http://rs.gbif.org/terms/1.0/Multimedia\">"
         "<files><location>multimedia.txt</location></files></extension>\n</archive>\n";
}

constexpr const char* kOccurrence = "rowType=\"http://rs.tdwg.org/dwc/terms/Occurrence\"";
// The datum has a default and no index, so it stands for no column: with the id, these fields give
// three headings, not four.
constexpr const char* kLatLon =
    "<field index=\"1\" term=\"http://rs.tdwg.org/dwc/terms/decimalLatitude\"/>\n"
    "<field index=\"2\" term=\"http://rs.tdwg.org/dwc/terms/decimalLongitude\"/>\n"
    "<field term=\"http://rs.tdwg.org/dwc/terms/geodeticDatum\" default=\"WGS84\"/>\n";

TEST(ReadArchiveMeta, TheCoreFileItsDialectAndItsColumnTerms) {
  std::ifstream in(std::string(ZELKOV_FIXTURES) + "/darwin_core/meta.xml");
  const std::string xml{std::istreambuf_iterator<char>(in), {}};
  const ArchiveCore core = ReadArchiveMeta(xml, "a.zip");
  EXPECT_EQ(core.location, "occurrence.txt");
  EXPECT_EQ(core.dialect, (TableDialect{'\t', false})) << "fieldsEnclosedBy=\"\": no quotes";
  EXPECT_EQ(core.header_lines, 1u);
  // Asserted, because the lines below index the headings up to 25.
  ASSERT_EQ(core.headings.size(), 50u);
  EXPECT_EQ(core.headings[0], "gbifID") << "the identifier's column has its term";
  EXPECT_EQ(core.headings[21], "decimalLatitude");
  EXPECT_EQ(core.headings[25], "elevation");

  const ArchiveCore plain = ReadArchiveMeta(Meta(kOccurrence, kLatLon), "a.zip");
  EXPECT_EQ(plain.location, "occ.txt");
  EXPECT_EQ(plain.dialect, (TableDialect{',', true})) << "the standard's defaults";
  EXPECT_EQ(plain.header_lines, 0u);
  EXPECT_EQ(plain.headings,
            (std::vector<std::string>{"id", "decimalLatitude", "decimalLongitude"}));
}

TEST(ReadArchiveMeta, WhatItCannotReadIsRefusedWithTheReason) {
  // The first three cases differ in one attribute from the description read without error above,
  // so that attribute alone can be the cause. The unclosed XML names an Occurrence, so its row
  // type is not what stops it.
  const struct {
    std::string xml;
    const char* message;
  } cases[] = {
      {Meta("rowType=\"http://rs.tdwg.org/dwc/terms/Event\"", kLatLon),
       "出現記録 (Occurrence) ではありません"},
      {Meta(std::string(kOccurrence) + " fieldsEnclosedBy=\"'\"", kLatLon),
       "欄の囲み「'」は読めません"},
      {Meta(std::string(kOccurrence) + " fieldsTerminatedBy=\"||\"", kLatLon),
       "区切り「||」は読めません"},
      {"<archive><core rowType=\"x/Occurrence\">", "a.zip の meta.xml を読めません: 1 行目"},
      {"<archive/>", "core の要素がありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    EXPECT_THROW_MSG(ReadArchiveMeta(c.xml, "a.zip"), UserError, testing::HasSubstr(c.message));
  }
}

TEST(DataFileLines, AnArchiveIsReadAsItsCoreFileUnderTheTermsOfItsColumns) {
  TempDir dir;
  // No header line in the file, quotes allowed: the records keep the line
  // numbers of the core file in messages.
  const std::string zip = dir.Path("records");  // an archive whatever its name
  WriteZip(zip, {{"meta.xml", Meta(kOccurrence, kLatLon)},
                 {"occ.txt", "1,35.68,139.76\n2,\"35.69\",139.77\n3,35.70,east\n"}});
  ASSERT_TRUE(IsZipArchive(zip));
  DataFileLines lines(zip);
  // A dialect is what marks these lines as a table already described; here it is the default one,
  // commas with quotes allowed, which the quoted 35.69 relies on.
  ASSERT_NE(lines.Dialect(), nullptr);
  DataReading reading;  // the name asks for .grd; the archive is a table
  DataReader reader(lines, "records", reading);
  DataEvent e;
  ASSERT_TRUE(reader.Next(e));
  EXPECT_DOUBLE_EQ(e.lat, 35.68);
  ASSERT_TRUE(reader.Next(e));
  EXPECT_DOUBLE_EQ(e.lat, 35.69);
  EXPECT_THROW_MSG(reader.Next(e), UserError,
                   testing::HasSubstr("records の 3 行目、3 列目「decimalLongitude」の「east」"));
}

TEST(DataFileLines, AZipThatIsNoArchiveIsRefusedNamingIt) {
  TempDir dir;
  const std::string zip = dir.Path("photos.zip");
  WriteZip(zip, {{"a.jpg", "not a picture"}});
  // The constructor itself refuses the zip, before a line is asked for.
  EXPECT_THROW_MSG(DataFileLines lines(zip), UserError,
                   testing::HasSubstr("photos.zip: meta.xml がありません"));
  // The same path now holds a valid meta.xml, but not the occ.txt it names.
  WriteZip(zip, {{"meta.xml", Meta(kOccurrence, kLatLon)}});
  EXPECT_THROW_MSG(DataFileLines lines(zip), UserError,
                   testing::HasSubstr("meta.xml の名前の occ.txt がありません"));
  // The letters PK alone are not enough: a zip's signature goes on for two more bytes.
  EXPECT_FALSE(IsZipArchive(dir.Write("a.grd", "PK")));
  EXPECT_FALSE(IsZipArchive("/dev/stdin")) << "a pipe is never read to look";
}

}  // namespace
}  // namespace zelkov
