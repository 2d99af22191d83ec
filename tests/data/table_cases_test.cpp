// Tables as users hold them, each case from its smallest input: Darwin Core
// downloads, e-Stat tables and spreadsheet exports, read right or refused
// with a reason.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_lines.h"
#include "data/data_records.h"
#include "platform/error.h"

namespace zelkov {
namespace {

using Lines = std::vector<std::string>;
using Kind = DataEvent::Kind;

// What the reader makes of a text, as one line: "g1:name" for a group,
// "p1:lat,lon[,elevation m]" for a point of group 1, then "| reason=n" for
// the rows counted; "error: message" for a text it refuses. The warnings go
// to `warnings`.
std::string Outcome(const Lines& lines, const DataReading& reading, std::string& warnings) {
  EditorLines source(lines);
  // The name is "t.csv" even for the .grd and .txt cases: the format comes from `reading`, not
  // from the name. The name does appear in the messages, so the wanted errors begin with it.
  DataReader reader(source, "t.csv", reading);
  std::string out;
  try {
    // Next fills the same event each time and returns false at the end of the data. A refusal can
    // come from any call, so the whole loop sits inside the try.
    for (DataEvent e; reader.Next(e);) {
      if (!out.empty()) out += ' ';
      if (e.kind == Kind::kGroup) {
        out += fmt::format("g{}:{}", e.group, e.text);
      } else if (e.kind == Kind::kPoint) {
        // Four decimals are about 11 m of latitude, fine enough to tell neighbouring 1 km cells
        // apart, which lie 0.0083 degrees from each other.
        out += fmt::format("p{}:{:.4f},{:.4f}", e.group, e.lat, e.lon);
        // A point whose elevation is 8888 is printed without one, so the cases that expect no
        // elevation end at the longitude.
        if (e.elevation != 8888) out += fmt::format(",{}m", e.elevation);
      } else {
        out += "overflow";
      }
    }
  } catch (const UserError& e) {
    // The events gathered before the refusal are dropped, so a refused text yields only its
    // message. `warnings` is left as the caller passed it.
    return std::string("error: ") + e.what();
  }
  // The counts are taken after the loop because rows are counted as they are read.
  const RowCounts& c = reader.Counts();
  // The order here fixes the order of the counts in the outcome, whatever order the rows came in.
  const std::pair<int, const char*> counts[] = {
      {c.unfit, "unfit"},
      {c.absent, "absent"},
      {c.no_position, "no_position"},
      {c.beyond_uncertainty, "beyond_uncertainty"},
      {c.beyond_sixth_group, "beyond_sixth_group"},
      {c.coarser, "coarser"},
      {c.elevation_unread, "elevation_unread"},
  };
  std::string counted;
  for (const auto& [n, name] : counts) {
    if (n > 0) counted += fmt::format(" {}={}", name, n);
  }
  // Each count brings its own leading space, so one absent row gives " | absent=1" and no counted
  // rows add nothing, not even the bar.
  if (!counted.empty()) out += " |" + counted;
  warnings.clear();
  for (const std::string& w : reader.Warnings()) warnings += w + "\n";
  return out;
}

// The format is only where the reader starts: under kGrd, a tab-separated header such as
// "lat\tlon" still makes the text a table, while "蛾 A\t2020" stays a group header.
DataReading Reading(DataFormat format, int precision = 1) {
  DataReading r;
  r.format = format;
  r.precision = precision;
  return r;
}

// The precision also sets the limit for the `coarser` count. An uncertainty of 2000 m exceeds the
// 926 m side of the cell at precision 1 and is counted; at precision 0 the cell is about 9 km and
// it is not.
DataReading Table(int precision = 1) { return Reading(DataFormat::kTable, precision); }

// Columns named here win over those the reader would pick. With lat "Y" and lon "x" over the
// headings "y,x,code", the point is 35.68, 139.76 and not the centre of the code's cell; the case
// of the letters does not matter.
DataReading WithColumns(TableColumns columns) {
  DataReading r = Table();
  r.columns = std::move(columns);
  return r;
}

// Unlike the `coarser` count, this limit removes rows: at 1000 m, a row of 2000 m is counted under
// beyond_uncertainty and gives no point.
DataReading MostUncertain(double metres) {
  DataReading r = Table();
  r.max_uncertainty = metres;
  return r;
}

struct Case {
  // Printed when the case fails, so it should state the rule being checked.
  const char* why;
  Lines lines;
  DataReading reading;
  // An ordinary outcome must match to the last character, counts included, so a row that is newly
  // counted or dropped shows up. Errors are compared by their start, which leaves the rest of the
  // message free to change.
  std::string want;          // the whole Outcome, or for "error: ..." what the message starts with
  const char* warning = "";  // in the warnings, "" for none
};

// Points from codes are cell centres. 53394611 starts at 53 / 1.5 = 35.3333; the 4 adds 20' and
// the next-to-last 1 adds 30", giving 35.675, and half a cell more is 35.67917. Eastward, 139 +
// 45' + 45" + 22.5" is 139.76875. A suffix gives the middle of its 100 m band, so .12 is 1250 m
// and .0 is 50 m. When every code in the column ends in .0, the suffix is taken for number
// formatting and gives no elevation.
TEST(TableCases, ReadRightOrRefusedWithAReason) {
  // The heading decides how far a code is believed. Under the generic "code", 131016 lies outside
  // Japan, so coordinates beside it are used with a warning, and without them the table is
  // refused. Under "KEY_CODE" the same value is read as it stands: at precision 10 its cell starts
  // at 13 / 1.5 + 5' = 8.75 and 110.75, with its centre at 8.7917, 110.8125. An unreadable
  // elevation costs only the elevation: the point stays and the row is counted.
  const Case cases[] = {
      // Darwin Core occurrence tables.
      {"a GBIF download: tab-separated under .csv, Darwin Core coordinates",
       {"gbifID\tspecies\tdecimalLatitude\tdecimalLongitude", "1\tApis cerana\t35.6812\t139.7671"},
       Table(),
       "p1:35.6812,139.7671"},
      {"elevation, else the middle of least and greatest, else the one given, else verbatim",
       {"decimalLatitude,decimalLongitude,elevation,minimumElevationInMeters,"
        "maximumElevationInMeters,verbatimElevation",
        "35.68,139.76,120,,,", "35.68,139.76,,100,300,", "35.68,139.76,,,450,",
        "35.68,139.76,,,,1200", "35.68,139.76,,,,about 1200 m"},
       Table(),
       "p1:35.6800,139.7600,120m p1:35.6800,139.7600,200m p1:35.6800,139.7600,450m "
       "p1:35.6800,139.7600,1200m p1:35.6800,139.7600 | elevation_unread=1"},
      {"a GBIF download is never quoted: a field starting with a quote runs on no further",
       {"gbifID\tlocality\tdecimalLatitude\tdecimalLongitude", "1\t\"Mt. Takao\t35.62\t139.24",
        "2\tx\"\t35.63\t139.25"},
       Table(),
       "p1:35.6200,139.2400 p1:35.6300,139.2500"},
      {"a .txt whose tab-separated header heads no known column is refused, naming them",
       {"species\tlocality", "Apis\tTokyo"},
       Reading(DataFormat::kTableIfHeader),
       "error: t.csv の 1 行目: タブ区切りの見出し行に"},
      {"a tab-separated header heading a known column makes any file a table",
       {"lat\tlon", "35.68\t139.76"},
       Reading(DataFormat::kGrd),
       "p1:35.6800,139.7600"},
      {"a .grd header with a tab that heads nothing stays a group header",
       {"蛾 A\t2020", "53394611"},
       Reading(DataFormat::kGrd),
       "g1:蛾 A\t2020 p1:35.6792,139.7687"},
      {"absent records are not drawn",
       {"decimalLatitude,decimalLongitude,occurrenceStatus", "35.68,139.76,PRESENT",
        "35.69,139.77,absent"},
       Table(),
       "p1:35.6800,139.7600 | absent=1"},
      {"a record less certain than the 1 km cell's shorter side (926 m) is drawn and counted",
       {"decimalLatitude,decimalLongitude,coordinateUncertaintyInMeters", "35.68,139.76,30",
        "35.69,139.77,2000", "35.70,139.78,"},
       Table(1),
       "p1:35.6800,139.7600 p1:35.6900,139.7700 p1:35.7000,139.7800 | coarser=1"},
      {"at precision 0 the cell is the second-order one (9 km)",
       {"decimalLatitude,decimalLongitude,coordinateUncertaintyInMeters", "35.69,139.77,2000"},
       Table(0),
       "p1:35.6900,139.7700"},
      {"--max-uncertainty leaves out the less certain records",
       {"decimalLatitude,decimalLongitude,coordinateUncertaintyInMeters", "35.68,139.76,30",
        "35.69,139.77,2000"},
       MostUncertain(1000),
       "p1:35.6800,139.7600 | beyond_uncertainty=1"},
      {"coordinate columns named by the user, before a code column",
       {"y,x,code", "35.68,139.76,53394611"},
       WithColumns({.lat = "Y", .lon = "x"}),
       "p1:35.6800,139.7600"},
      {"a record without coordinates is counted, not refused",
       {"species,decimalLatitude,decimalLongitude", "Apis,35.68,139.76", "Apis,,"},
       Table(),
       "p1:35.6800,139.7600 | no_position=1"},
      // The column a table means.
      {"municipality codes under \"code\" beside coordinates: the coordinates, with a warning",
       {"code,lat,lon", "131016,35.68,139.76"},
       Table(),
       "p1:35.6800,139.7600",
       "列「code」の最初の値「131016」は日本のまわりのメッシュコードではないため、緯度・経度の"
       "列「lat」「lon」"},
      {"\"code\" alone with a code outside Japan is refused, naming the column and value",
       {"code,name", "131016,千代田区"},
       Table(),
       "error: t.csv の 2 行目: 列「code」の「131016」は日本のまわり"},
      {"\"code\" alone with station numbers that fit no precision is refused",
       {"code", "47662"},
       Table(),
       "error: t.csv の 2 行目: 列「code」の「47662」"},
      {"\"code\" beside coordinates holding mesh codes: the codes",
       {"code,lat,lon", "53394611,0,0"},
       Table(),
       "p1:35.6792,139.7687"},
      {"a specific heading keeps its meaning",
       {"KEY_CODE", "131016"},
       Table(10),
       "p1:8.7917,110.8125"},
      // The first data row is read as any later row is.
      {"a code with N in the first row",
       {"KEY_CODE,n", "N53394611,1"},
       Table(),
       "p1:35.6792,139.7687"},
      {"a full-width code in the first row",
       {"mesh,n", "５３３９４６１１,1"},
       Table(),
       "p1:35.6792,139.7687"},
      {"an empty code in the first row is refused",
       {"KEY_CODE,n", ",5", "53394611,1"},
       Table(),
       "error: t.csv の 2 行目、1 列目「KEY_CODE」の「」を読めません: コードがありません"},
      {"a decimal comma in the first row of a semicolon table",
       {"lat;lon", "35,6812;139,7671"},
       Table(),
       "p1:35.6812,139.7671"},
      {"a quote inside an unquoted field is a character",
       {"lat,lon,note", "35.68,139.76,35d40m52\"N", "35.69,139.77,x"},
       Table(),
       "p1:35.6800,139.7600 p1:35.6900,139.7700"},
      // Codes as spreadsheets write them.
      {"every code ending in .0: a column of numbers, read bare",
       {"mesh,group", "53394611.0,a", "53394622.0,b"},
       Table(),
       "g1:a p1:35.6792,139.7687 g2:b p2:35.6875,139.7812",
       "列「mesh」のコードはどれも「.0」で終わるため"},
      {".0 among other suffixes stays the 0-100 m band",
       {"mesh", "53394611.0", "53394622.12"},
       Table(),
       "p1:35.6792,139.7687,50m p1:35.6875,139.7812,1250m"},
      {"scientific notation is refused, saying to format the column as text",
       {"mesh", "5.3394611E+07"},
       Table(),
       "error: t.csv の 2 行目、1 列目「mesh」の「5.3394611E+07」を読めません: 指数表記"},
      {"a leading apostrophe is dropped on every row",
       {"mesh", "'53394611", "'53394622"},
       Table(),
       "p1:35.6792,139.7687 p1:35.6875,139.7812"},
      // What we write, we read.
      {"the largest elevation",
       {"lat,lon,elevation", "35.68,139.76,-100000"},
       Table(),
       "p1:35.6800,139.7600,-100000m"},
      {"an elevation beyond 100 km is refused naming the line",
       {"lat,lon,elevation", "35.68,139.76,100001"},
       Table(),
       "error: t.csv の 2 行目、3 列目「elevation」の「100001」を読めません: 標高が ±100000 m"},
      {"so is one of a .grd position line",
       {"35.68 139.76 1e308"},
       Reading(DataFormat::kGrd),
       "error: t.csv の 1 行目「35.68 139.76 1e308」を読めません: 標高が"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, since a refusal does not touch it and text from the case
    // before would otherwise remain.
    std::string warnings;
    const std::string got = Outcome(c.lines, c.reading, warnings);
    // No ordinary outcome can start this way: those begin with "g", "p", "overflow" or the bar
    // before the counts, or are empty.
    if (c.want.starts_with("error: ")) {
      EXPECT_TRUE(got.starts_with(c.want)) << c.why << "\n" << got;
    } else {
      // The checks in this loop do not stop the test, so one run reports every case that fails.
      EXPECT_EQ(got, c.want) << c.why;
    }
    if (*c.warning) {
      // Only a part of the warning is looked for, and other warnings may stand beside it.
      EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.why << "\n" << warnings;
    } else {
      // A case that names no warning demands that there be none, so a new warning on ordinary
      // input fails here.
      EXPECT_EQ(warnings, "") << c.why;
    }
  }
}

}  // namespace
}  // namespace zelkov
