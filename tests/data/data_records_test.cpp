#include "data/data_records.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/data_lines.h"
#include "mesh/mesh_code.h"
#include "platform/error.h"
#include "support/expect_throw.h"
#include "support/piece_source.h"
#include "support/temp_dir.h"
#include "text/text_codec.h"

namespace zelkov {
namespace {

using Lines = std::vector<std::string>;
using Kind = DataEvent::Kind;

// An event with its text copied, for comparing whole runs.
struct Got {
  Kind kind;
  int group;
  std::string text;
  double lon, lat, elevation;
  bool has_cell;
};

// The format follows reading.format, not the name: .grd texts are read under t.csv too, and the
// tests look for that name in the error messages.
std::vector<Got> ReadAll(const Lines& lines, const DataReading& reading) {
  EditorLines source(lines);
  DataReader reader(source, "t.csv", reading);
  std::vector<Got> got;
  DataEvent e;
  while (reader.Next(e)) {
    got.push_back(
        {e.kind, e.group, std::string(e.text), e.lon, e.lat, e.elevation, e.cell.has_value()});
  }
  return got;
}

DataReading Table(int precision = 1) {
  DataReading r;
  r.format = DataFormat::kTable;
  r.precision = precision;
  return r;
}

DataReading Grd(int precision = 1) {
  DataReading r;
  r.precision = precision;
  return r;
}

// Gives the text of the UserError that the reading throws, or an empty string when it ends without
// one. An exception of another type is not caught here and fails the test.
std::string Message(const Lines& lines, const DataReading& reading) {
  try {
    ReadAll(lines, reading);
  } catch (const UserError& e) {
    return e.what();
  }
  return "";
}

// The point MeshToLatLon gives a code.
Got CodePoint(const std::string& code, int precision, int group = 1) {
  double lon = 0, lat = 0, elevation = 0;
  EXPECT_TRUE(MeshToLatLon(code, precision, lon, lat, elevation)) << code;
  return {Kind::kPoint, group, code, lon, lat, elevation, true};
}

void ExpectSame(const std::vector<Got>& got, const std::vector<Got>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, want[i].kind) << i;
    EXPECT_EQ(got[i].group, want[i].group) << i;
    EXPECT_EQ(got[i].text, want[i].text) << i;
    // Group events are compared by kind, number and text only, so the zeros the tests write for
    // their place are not looked at.
    if (want[i].kind != Kind::kPoint) continue;
    EXPECT_DOUBLE_EQ(got[i].lon, want[i].lon) << i;
    EXPECT_DOUBLE_EQ(got[i].lat, want[i].lat) << i;
    EXPECT_DOUBLE_EQ(got[i].elevation, want[i].elevation) << i;
    EXPECT_EQ(got[i].has_cell, want[i].has_cell) << i;
  }
}

// The events of a .grd text read from a file with deferred lines, each line
// of a kLines run as a kLine of its own: kind, group, line index and text.
struct Deferred {
  Kind kind;
  int group;
  std::size_t line;
  std::string text;
  bool operator==(const Deferred&) const = default;
};

// From the file at `path`, or from a source handing out up to 7 bytes at a
// time when `path` is empty.
std::vector<Deferred> ReadDeferred(const std::string& bytes, const std::string& path,
                                   std::size_t block, std::size_t run_lines, int& runs) {
  DataFileLines lines =
      path.empty() ? DataFileLines(std::make_unique<PieceSource>(bytes, 7), "runs.grd", block)
                   : DataFileLines(path, block);
  DataReader reader(lines, "runs.grd", Grd());
  // With a run_lines of 1 each line comes as a kLine event; a larger value allows kLines events of
  // up to that many lines.
  reader.DeferLines(run_lines);
  std::vector<Deferred> got;
  runs = 0;
  for (DataEvent e; reader.Next(e);) {
    if (e.kind != Kind::kLines) {
      got.push_back(
          {e.kind, e.group, e.line, std::string(e.kind == Kind::kLine ? e.whole : e.text)});
      continue;
    }
    ++runs;
    EXPECT_LE(e.count, run_lines);
    std::string_view whole = e.whole;
    for (std::size_t k = 0; k < e.count; ++k) {
      const std::size_t lf = whole.find('\n');
      EXPECT_NE(lf, std::string_view::npos);
      got.push_back({Kind::kLine, e.group, e.line + k, std::string(whole.substr(0, lf))});
      whole.remove_prefix(lf + 1);
    }
    EXPECT_EQ(whole, "") << "a run ends with its last line's LF";
  }
  return got;
}

// Lines that start with a digit may come in runs: read so, every line is
// as it is read one by one, through every line end, encoding and block
// boundary; a line that is not plain ASCII, or ends with a CR, or is longer
// than a run takes, goes by itself.
TEST(DataReader, RunsOfDeferredLinesAreTheLinesOneByOne) {
  std::string codes;
  // Each line is 11 bytes, such as "53394600.1" and its LF, so the 600 lines take 6600 bytes and
  // cross the end of a 4096-byte block. The codes repeat only after 97 lines, so a line lost or
  // given twice shows.
  for (int i = 0; i < 600; ++i) codes += "5339" + std::to_string(4600 + i % 97) + ".1" + "\n";
  // 500 characters are 45 whole lines and "53394", which joins the long line after them; 300 are
  // 27 lines and "533", which turns the last code into "53353394613". That last line has no LF.
  const std::string mixed = "高山帯\n" + codes + "53394611.12 高い\n53394611\r\n53394612\r" +
                            "; a comment\n\n５３３９４６１１\n丹沢\n" + codes.substr(0, 500) +
                            "53394611 " + std::string(LineSource::kMaxAheadLine, 'x') + "\n" +
                            codes.substr(0, 300) + "53394613";
  const struct {
    const char* why;
    std::string bytes;
    bool runs;  // when read from a file in blocks of 4 KiB or more
  } cases[] = {
      {"UTF-8 with every kind of line", mixed, true},
      {"a UTF-8 mark", "\xEF\xBB\xBF" + mixed, true},
      {"CP932", EncodeText(mixed, TextEncoding::kCp932), true},
      {"UTF-16", EncodeText(mixed, TextEncoding::kUtf16Le), true},
      {"CR LF only", "高山帯\r\n53394611\r\n53394612\r\n", false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.Write("runs.grd", c.bytes);
    for (const std::size_t block : {16, 17, 4096, 1 << 20}) {
      for (const bool trickled : {false, true}) {
        const std::string why = std::string(c.why) + ", block " + std::to_string(block) +
                                (trickled ? ", short reads" : "");
        const std::string from = trickled ? "" : path;
        int runs = 0;
        const std::vector<Deferred> one_by_one = ReadDeferred(c.bytes, from, block, 1, runs);
        EXPECT_EQ(runs, 0) << why;
        // Two empty results would also be equal, so the base reading must hold something. The CR
        // LF case gives the fewest events: one header and two lines.
        EXPECT_GT(one_by_one.size(), 2u) << why;
        for (const std::size_t run_lines : {2, 256}) {
          EXPECT_TRUE(ReadDeferred(c.bytes, from, block, run_lines, runs) == one_by_one)
              << why << ", runs of " << run_lines;
          if (!trickled && block >= 4096) {
            EXPECT_EQ(runs > 0, c.runs) << why;
          }
        }
      }
    }
  }
}

TEST(FormatForName, TablesByExtensionAndSwitch) {
  const struct {
    const char* name;
    bool table;
    DataFormat want;
  } cases[] = {
      {"a.csv", false, DataFormat::kTable},
      {"A.CSV", false, DataFormat::kTable},
      {"a.tsv", false, DataFormat::kTable},
      {"a.txt", false, DataFormat::kTableIfHeader},
      {"a.grd", false, DataFormat::kGrd},
      {"a.grd", true, DataFormat::kTable},
      {"a.dat", true, DataFormat::kTable},
      {"csv", false, DataFormat::kGrd},
      // What comes through a pipe is sniffed as a .txt is.
      {"/dev/stdin", false, DataFormat::kTableIfHeader},
      {"/dev/fd/63", false, DataFormat::kTableIfHeader},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatForName(c.name, c.table), c.want) << c.name;
}

TEST(DataReader, GrdHeadersAndCodesAsTheRunReadsThem) {
  // A point before the first header already has group 1, and that header keeps the number:
  // 53394611 and 53394622.12 both carry 1, and 蛾 B is the first to raise it. The comment line and
  // the short 12 give no event.
  const Lines lines = {"; comment", "53394611", "蛾 A", "53394622.12", "12", "蛾 B", "533946"};
  std::vector<Got> want = {CodePoint("53394611", 1)};
  want.push_back({Kind::kGroup, 1, "蛾 A", 0, 0, 0, false});
  want.push_back(CodePoint("53394622.12", 1));
  want.push_back({Kind::kGroup, 2, "蛾 B", 0, 0, 0, false});
  ExpectSame(ReadAll(lines, Grd()), want);  // "533946" does not reach 1 km: skipped
}

TEST(DataReader, SeventhGrdHeaderOverflows) {
  const auto got =
      ReadAll({"蛾 1", "蛾 2", "蛾 3", "蛾 4", "蛾 5", "蛾 6", "蛾 7", "53394611"}, Grd());
  // Six groups and the overflow make seven events. The code after the seventh header gives none,
  // so the reading stops there.
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got.back().kind, Kind::kOverflow);
  EXPECT_EQ(got.back().text, "蛾 7");
}

TEST(DataReader, GrdLatitudeLongitudeLines) {
  const struct {
    const char* line;
    double lat, lon, elevation;
  } cases[] = {
      {"35.6812,139.7671", 35.6812, 139.7671, 8888},
      {"35.6812 139.7671 1250", 35.6812, 139.7671, 1250},
      {"35.6812, 139.7671", 35.6812, 139.7671, 8888},
      {"35.6812\t139.7671\t80.5", 35.6812, 139.7671, 80.5},
      {"35.6812,139.7671 ; seen 2020", 35.6812, 139.7671, 8888},
  };
  for (const auto& c : cases) {
    const auto got = ReadAll({c.line}, Grd());
    ASSERT_EQ(got.size(), 1u) << c.line;
    EXPECT_EQ(got[0].kind, Kind::kPoint);
    EXPECT_EQ(got[0].text, "") << "no code";
    EXPECT_DOUBLE_EQ(got[0].lat, c.lat) << c.line;
    EXPECT_DOUBLE_EQ(got[0].lon, c.lon) << c.line;
    EXPECT_DOUBLE_EQ(got[0].elevation, c.elevation) << c.line;
    EXPECT_FALSE(got[0].has_cell) << "a position has no cell";
  }
}

TEST(DataReader, SnapMovesAPositionToTheCentreOfItsCell) {
  for (const int precision : {10, 5, 2, 1, 12, 14}) {
    DataReading reading = Grd(precision);
    reading.snap = true;
    const auto got = ReadAll({"35.6812,139.7671"}, reading);
    ASSERT_EQ(got.size(), 1u);
    // The point stays in its third-order cell, and up to that size it is
    // where the point's third-order code is plotted at the precision.
    const std::string code = LatLonToMesh(35.6812, 139.7671);
    EXPECT_EQ(code, "53394611");
    if (precision == 12 || precision == 14) {
      EXPECT_EQ(LatLonToMesh(got[0].lat, got[0].lon), code) << precision;
    } else {
      const Got c = CodePoint(code, precision);
      EXPECT_NEAR(got[0].lat, c.lat, 1e-12) << precision;
      EXPECT_NEAR(got[0].lon, c.lon, 1e-12) << precision;
    }
    EXPECT_TRUE(got[0].has_cell) << precision;
  }
  // Precision 0 places a code at its second-order cell's south-west corner;
  // a snapped point goes there too, no finer than that cell.
  DataReading corner = Grd(0);
  corner.snap = true;
  const auto got = ReadAll({"35.6812,139.7671"}, corner);
  const Got c = CodePoint("533946", 0);
  EXPECT_DOUBLE_EQ(got[0].lat, c.lat);
  EXPECT_DOUBLE_EQ(got[0].lon, c.lon);
  EXPECT_TRUE(got[0].has_cell);
}

TEST(DataReader, SnapPutsAPointOnAGridLineInTheCellThatStartsThere) {
  // Every longitude and latitude of three decimals as written, 139.000 to
  // 139.999 and 35.000 to 35.999: the cell is the one that holds the decimal
  // number, worked out in integers; on a grid line, the cell east or north
  // of it.
  const struct {
    int precision, lat_cells, lon_cells;  // a degree's cells
  } grids[] = {{10, 12, 8}, {5, 24, 16}, {2, 60, 40}, {1, 120, 80}, {12, 240, 160}, {14, 480, 320}};
  for (const auto& g : grids) {
    Lines lines;
    for (int i = 0; i < 1000; ++i) lines.push_back(fmt::format("35.{:03},139.{:03}", i, i));
    DataReading reading = Grd(g.precision);
    reading.snap = true;
    const auto got = ReadAll(lines, reading);
    ASSERT_EQ(got.size(), 1000u);
    int wrong = 0;
    for (int i = 0; i < 1000; ++i) {
      const long long row = (35000LL + i) * g.lat_cells / 1000;
      const long long column = (139000LL + i) * g.lon_cells / 1000;
      const double lat = (row + 0.5) / g.lat_cells, lon = (column + 0.5) / g.lon_cells;
      wrong += std::fabs(got[i].lat - lat) > 1e-9 || std::fabs(got[i].lon - lon) > 1e-9;
    }
    EXPECT_EQ(wrong, 0) << "precision " << g.precision;
  }
}

TEST(DataReader, AQuotedFieldIsHeldToTheLineLimit) {
  // Two lines of a field opened on line 2: at the limit the row is read,
  // one byte over it is refused, naming the line where the field began.
  const std::string half(kMaxRowBytes / 2, 'x');
  const std::string start = "53394611,\"" + half;
  const std::size_t rest = kMaxRowBytes - start.size() - 1 - 1;  // the LF and the closing quote
  const std::string at_limit_end = std::string(rest, 'y') + "\"";
  EXPECT_EQ(ReadAll({"code,note", start, at_limit_end}, Table()).size(), 1u);
  const std::string message = Message({"code,note", start, "z" + at_limit_end}, Table());
  EXPECT_NE(message.find("t.csv の 2 行目「53394611,\"xxx"), std::string::npos)
      << message.substr(0, 300);
  EXPECT_NE(message.find("閉じないまま 67108864 バイトを超えています"), std::string::npos);
}

// Lines without end, each a megabyte of a field that never closes.
class EndlessField : public LineSource {
 public:
  bool Next(std::string_view& line) override {
    ++handed_;
    if (handed_ == 1) {
      line = "code,note";
    } else if (handed_ == 2) {
      line = "53394611,\"a";
    } else {
      line = block_;
    }
    return true;
  }
  std::size_t handed_ = 0;

 private:
  std::string block_ = std::string(std::size_t{1} << 20, 'x');
};

TEST(DataReader, AnUnclosedQuoteIsFoundAtTheLimitNotAtTheEnd) {
  EndlessField endless;
  DataReader reader(endless, "t.csv", Table());
  DataEvent e;
  EXPECT_THROW_MSG(reader.Next(e), UserError, testing::HasSubstr("t.csv の 2 行目"));
  EXPECT_EQ(endless.handed_, 2 + kMaxRowBytes / (std::size_t{1} << 20));
}

TEST(DataReader, BadPositionsNameTheLine) {
  // Each want is a part of the message. Lines count from 1, and the quoted text is the line as
  // written, with the comment after ";" still on it.
  const struct {
    Lines lines;
    const char* want;
  } cases[] = {
      {{"53394611", "19.9,139.0"}, "t.csv の 2 行目「19.9,139.0」を読めません: 緯度"},
      {{"35.0,154.5"}, "t.csv の 1 行目「35.0,154.5」を読めません"},
      {{"35.0,121.9 ; west of the sheet"}, "1 行目「35.0,121.9 ; west of the sheet」"},
  };
  for (const auto& c : cases)
    EXPECT_NE(Message(c.lines, Grd()).find(c.want), std::string::npos) << Message(c.lines, Grd());
}

TEST(DataReader, LinesThatAreNotPositionsStayCodes) {
  // A code with six digits or more before its "." is never a position, so
  // these read as codes, as they always have.
  EXPECT_EQ(ReadAll({"53394611.12 1250"}, Grd())[0].text, "53394611.12 1250");
  EXPECT_NE(Message({"53394611 1250"}, Grd()), "") << "a blank inside a code is an error";
}

TEST(DataReader, SpreadsheetTableWithQuotesGroupsAndElevation) {
  // The quoted field that begins with "two" spans two lines of text, so both make one row. 欅 comes
  // back there with its first number and without a new group event, the empty 標高 of row 2 keeps
  // the elevation of the code, and the row of bare commas gives nothing: two groups and three
  // points in all.
  const Lines lines = {
      "\"No.\",\"種名\",\"Mesh\",\"group\",\"標高\"",
      "1,\"Zelkova serrata, 大木\",5339-46-11,\"欅\",1250",
      "2,\"\"\"ケヤキ\"\"\",\"5339 4622\",\"楡\",",
      "3,\"two",
      "lines\",53394633,欅,30.5",
      ",,,,",
  };
  std::vector<Got> want;
  want.push_back({Kind::kGroup, 1, "欅", 0, 0, 0, false});
  Got a = CodePoint("53394611", 1);
  a.text = "5339-46-11";  // the code as written
  a.elevation = 1250;
  want.push_back(a);
  want.push_back({Kind::kGroup, 2, "楡", 0, 0, 0, false});
  Got b = CodePoint("53394622", 1, 2);
  b.text = "5339 4622";
  want.push_back(b);
  Got c = CodePoint("53394633", 1);
  c.elevation = 30.5;
  want.push_back(c);
  ExpectSame(ReadAll(lines, Table()), want);
}

TEST(DataReader, SeparatorsFromTheHeaderRow) {
  for (const char* sep : {",", "\t", ";"}) {
    const std::string s = sep;
    const Lines lines = {"id" + s + "meshcode", "1" + s + "53394611"};
    ExpectSame(ReadAll(lines, Table()), {CodePoint("53394611", 1)});
  }
}

TEST(DataReader, StatisticsTableSkipsItsSecondHeaderRow) {
  // The second row has an empty KEY_CODE and is passed over without an error. The codes of 9 and
  // 10 digits are longer than precision 1 needs and are still read.
  const Lines lines = {
      "KEY_CODE,HTKSYORI,HTKSAKI,GASSAN,T000847001",
      ",秘匿処理,秘匿先情報,合算地域,人口（総数）",
      "53394611,0,,,64",
      "533946113,0,,,12",
      "5339461134,0,,,3",
  };
  ExpectSame(ReadAll(lines, Table(1)),
             {CodePoint("53394611", 1), CodePoint("533946113", 1), CodePoint("5339461134", 1)});
}

TEST(DataReader, ColumnsTheUserNames) {
  DataReading reading = Table();
  // The three names are for the code, the group and the elevation. A named column wins over the
  // known heading code, so 99999999 is not read, and "Species" finds species whatever the case of
  // its letters.
  reading.columns = {"地点", "Species", "Alt"};
  const Lines lines = {"code,地点,species,alt", "99999999,53394611,A,100"};
  Got want = CodePoint("53394611", 1);
  want.elevation = 100;
  ExpectSame(ReadAll(lines, reading), {{Kind::kGroup, 1, "A", 0, 0, 0, false}, want});
}

TEST(DataReader, LatitudeLongitudeTable) {
  const Lines lines = {"Latitude,Longitude,Elev", "35.6812,139.7671,20", "35.36,138.73,3776"};
  const auto got = ReadAll(lines, Table());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_DOUBLE_EQ(got[1].lat, 35.36);
  EXPECT_DOUBLE_EQ(got[1].lon, 138.73);
  EXPECT_DOUBLE_EQ(got[1].elevation, 3776);
  EXPECT_FALSE(got[1].has_cell);
  DataReading snapped = Table(1);
  snapped.snap = true;
  const auto moved = ReadAll(lines, snapped);
  EXPECT_EQ(LatLonToMesh(moved[1].lat, moved[1].lon), LatLonToMesh(35.36, 138.73));
  // Equal codes alone would not show a move, since the position as read lies in the same cell.
  EXPECT_NE(moved[1].lat, 35.36);
}

TEST(DataReader, TxtIsATableOnlyWhenItsFirstLineHeadsOne) {
  DataReading reading = Grd();
  reading.format = DataFormat::kTableIfHeader;
  ExpectSame(ReadAll({"mesh,n", "53394611,3"}, reading), {CodePoint("53394611", 1)});
  ExpectSame(ReadAll({"53394611"}, reading), {CodePoint("53394611", 1)});
}

TEST(DataReader, RowsOfASeventhGroupOfATableAreLeftOutAndCounted) {
  // Groups of a table interleave: the rows of groups 1-6 after the first row
  // of a seventh group are drawn, those of the seventh and later are not.
  Lines lines = {"code,group"};
  for (const char* g : {"a", "b", "c", "d", "e", "f", "g", "a", "h", "g", "f"}) {
    lines.push_back(std::string("53394611,") + g);
  }
  EditorLines source(lines);
  DataReader reader(source, "t.csv", Table());
  std::vector<int> groups;
  for (DataEvent e; reader.Next(e);) {
    EXPECT_NE(e.kind, Kind::kOverflow);
    if (e.kind == Kind::kPoint) groups.push_back(e.group);
  }
  EXPECT_EQ(groups, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 6}));
  EXPECT_EQ(reader.Counts().beyond_sixth_group, 3);
  ASSERT_EQ(reader.Warnings().size(), 1u);
  EXPECT_EQ(reader.Warnings()[0],
            "t.csv: グループ 7 以降の行 3 行を描きませんでした (最大 6 グループまで描けます。"
            "7 つ目のグループは 8 行目の「g」です)");
}

TEST(DataReader, TableErrorsNameLineColumnAndText) {
  DataReading named = Table();
  named.columns.group = "species";
  const struct {
    Lines lines;
    DataReading reading;
    const char* want;
  } cases[] = {
      {{"KEY_CODE,n", "53394611,1", "5339x611,2"},
       Table(),
       "t.csv の 3 行目、1 列目「KEY_CODE」の「5339x611」を読めません"},
      {{"code", "53394611", ""}, Table(), ""},
      {{"lat,lon", "35.1,abc"}, Table(), "2 行目、2 列目「lon」の「abc」を読めません"},
      {{"lat,lon", "35.1,139", "60,139"}, Table(), "3 行目、1 列目「lat」の「60」"},
      {{"code,elev", "53394611,high"}, Table(), "2 列目「elev」の「high」"},
      {{"name,n", "53394611,1"}, Table(), "t.csv の 1 行目: メッシュコードの列"},
      {{"code,n", "53394611,1"}, named, "t.csv の 1 行目: 列「species」がありません (列: code, n)"},
      {{"code,note", "53394611,\"open"}, Table(), "2 行目「53394611,\"open」を読めません"},
  };
  for (const auto& c : cases) {
    const std::string message = Message(c.lines, c.reading);
    // A search for an empty string succeeds in any message, so a case that expects no error needs
    // a check of its own.
    if (std::string(c.want).empty()) {
      EXPECT_EQ(message, "") << "an empty last line is no row";
    } else {
      EXPECT_NE(message.find(c.want), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace zelkov
