#include "data/data_records.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/table_text.h"
#include "mesh/mesh_code.h"
#include "platform/error.h"
#include "text/ascii_text.h"
#include "text/message_text.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

constexpr std::size_t kMaxGroupCount = 6;
constexpr double kNoElevation = 8888.0;

// Where latitude/longitude points may lie: the seas around Japan.
constexpr double kSouthmost = 20, kNorthmost = 46, kWestmost = 122, kEastmost = 154;

constexpr std::array<std::string_view, 5> kCodeHeadings = {"key_code", "メッシュコード", "mesh",
                                                           "meshcode", "code"};
constexpr std::array<std::string_view, 3> kLatHeadings = {"lat", "latitude", "緯度"};
constexpr std::array<std::string_view, 4> kLonHeadings = {"lon", "lng", "longitude", "経度"};
constexpr std::array<std::string_view, 2> kGroupHeadings = {"group", "グループ"};
constexpr std::array<std::string_view, 5> kElevationHeadings = {"elevation", "elev", "altitude",
                                                                "alt", "標高"};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The column of the user's heading, or else of the first known one; -1 when
// neither is there.
template <std::size_t N>
int FindColumn(const std::vector<std::string>& headings, const std::string& chosen,
               const std::array<std::string_view, N>& known) {
  for (std::size_t i = 0; i < headings.size(); ++i) {
    if (!chosen.empty() && EqualsIgnoringCase(headings[i], chosen)) return static_cast<int>(i);
  }
  if (!chosen.empty()) return -1;
  for (const std::string_view name : known) {
    for (std::size_t i = 0; i < headings.size(); ++i) {
      if (EqualsIgnoringCase(headings[i], name)) return static_cast<int>(i);
    }
  }
  return -1;
}

std::vector<std::string> Headings(std::string_view header, char delimiter) {
  std::vector<std::string> fields;
  SplitRow(header, delimiter, fields);
  for (std::string& f : fields) f = std::string(Trim(f));
  return fields;
}

bool HeadsTable(std::string_view header, const TableColumns& chosen) {
  const std::vector<std::string> h = Headings(header, DetectDelimiter(header));
  if (FindColumn(h, chosen.code, kCodeHeadings) >= 0) return true;
  return FindColumn(h, "", kLatHeadings) >= 0 && FindColumn(h, "", kLonHeadings) >= 0;
}

// Blanks and hyphens that spreadsheets and people put inside codes
// ("5339-46-11", "5339 4611"): ASCII ones and the full-width space, hyphen,
// minus and full-width hyphen-minus.
void CleanCode(std::string_view field, std::string& code) {
  static constexpr std::array<std::string_view, 4> kWide = {"\u3000", "\u2010", "\u2212", "\uFF0D"};
  code.clear();
  for (std::size_t i = 0; i < field.size();) {
    const char c = field[i];
    if (IsBlank(c) || c == '-') {
      ++i;
      continue;
    }
    const auto wide = std::find_if(kWide.begin(), kWide.end(), [&](std::string_view w) {
      return field.substr(i, w.size()) == w;
    });
    if (wide != kWide.end()) {
      i += wide->size();
      continue;
    }
    code += c;
    ++i;
  }
}

bool StartsWithDigit(std::string_view s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }

std::string_view CutComment(std::string_view line) { return line.substr(0, line.find(';')); }

constexpr std::string_view kIdeographicSpace = "\u3000";

// A line of two characters or fewer that says nothing: ASCII and blanks
// only. Two Japanese characters ("丹沢") are a group name.
bool IsShortFiller(std::string_view utf8) {
  int count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++count) {
    if (count == 2) return false;
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
    } else if (utf8.substr(i).starts_with(kIdeographicSpace)) {
      i += kIdeographicSpace.size();
    } else {
      return false;
    }
  }
  return true;
}

// A line typed with full-width digits ("５３３９４６１１．１２") is a data line
// when, in ASCII, it holds nothing but a mesh code; any other line starting
// with a full-width digit stays a group header.
bool IsFullWidthCode(std::string_view line, std::string& ascii) {
  if (!line.starts_with("\xEF\xBC") || !HasFullWidthNumber(line.substr(0, 3))) return false;
  ascii = HalfWidthNumber(line);
  return std::all_of(ascii.begin(), ascii.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == 'N' || c == '.' || c == ' ';
  });
}

bool IsSeparator(char c) { return c == ',' || IsBlank(c); }

// The first separator at or after `from`, or the end of the line.
std::size_t SeparatorAt(std::string_view line, std::size_t from) {
  // A lambda, not the function itself, so that the search is inlined.
  const auto separator = [](char c) { return IsSeparator(c); };
  return static_cast<std::size_t>(std::find_if(line.begin() + from, line.end(), separator) -
                                  line.begin());
}

// A .grd line of two or three decimal numbers separated by a comma or blanks.
// A mesh code has six digits or more before any ".", so a first number with
// fewer cannot be one.
bool ReadPositionLine(std::string_view line, double& lat, double& lon, double& elevation) {
  if (SeparatorAt(line, 0) == line.size()) return false;
  std::array<double, 3> values{};
  std::size_t count = 0;
  std::size_t i = 0;
  bool comma = false;
  while (i < line.size()) {
    if (IsBlank(line[i]) || (line[i] == ',' && !comma)) {
      comma = comma || line[i] == ',';
      ++i;
      continue;
    }
    const std::size_t end = SeparatorAt(line, i);
    const std::string_view token = line.substr(i, end - i);
    if (count == 0 && std::min(token.find('.'), token.size()) >= 6) return false;
    const std::optional<double> v = ParseFloat(token);
    if (!v || count == values.size()) return false;
    values[count++] = *v;
    comma = false;
    i = end;
  }
  if (count < 2) return false;
  lat = values[0];
  lon = values[1];
  elevation = count == 3 ? values[2] : kNoElevation;
  return true;
}

}  // namespace

std::optional<std::string_view> GrdCodeText(std::string_view line, std::string& scratch) {
  if (StartsWithDigit(line)) return line;
  if (IsFullWidthCode(line, scratch)) return std::string_view(scratch);
  return std::nullopt;
}

DataFormat FormatForName(std::string_view name, bool table) {
  if (EndsWithIgnoringCase(name, ".csv") || EndsWithIgnoringCase(name, ".tsv"))
    return DataFormat::kTable;
  if (table) return DataFormat::kTable;
  if (EndsWithIgnoringCase(name, ".txt")) return DataFormat::kTableIfHeader;
  return DataFormat::kGrd;
}

DataReading ReadingFor(const MainForm& form, std::string_view name) {
  const Board& b = form.board;
  DataReading r;
  r.format = FormatForName(name, b.DataIsTable);
  r.precision = form.state.GridSize;
  r.columns = {b.CodeColumn, b.GroupColumn, b.ElevationColumn};
  r.snap = b.SnapToCell;
  r.double_form = b.Jis2km ? DoubleCodeForm::kJis : DoubleCodeForm::kPlain;
  return r;
}

DataReader::DataReader(LineSource& lines, std::string where, DataReading reading)
    : lines_(lines), where_(std::move(where)), reading_(std::move(reading)) {
  table_ = reading_.format == DataFormat::kTable;
}

namespace {

// The first byte of `text` at or after `from` that is an LF, a CR or not
// ASCII; text.size() for none.
std::size_t LineStopAt(std::string_view text, std::size_t from) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  while (from + 16 <= text.size()) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + from));
    // A byte of 0x80 or more has its top bit set already.
    const int stops = _mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), v));
    if (stops != 0) return from + static_cast<std::size_t>(__builtin_ctz(stops));
    from += 16;
  }
#endif
  for (; from < text.size(); ++from) {
    const auto c = static_cast<unsigned char>(text[from]);
    if (c == '\n' || c == '\r' || c >= 0x80) return from;
  }
  return from;
}

// The lines at the start of `ahead` that may go as a run, at most `most`:
// each starts with an ASCII digit, holds ASCII bytes other than CR only, is
// at most LineSource::kMaxAheadLine long and ends with an LF. Returns their
// bytes, and their number in `count`.
std::size_t DigitLinesAhead(std::string_view ahead, std::size_t most, std::size_t& count) {
  std::size_t at = 0;
  count = 0;
  while (count < most && at < ahead.size() && StartsWithDigit(ahead.substr(at))) {
    const std::size_t stop = LineStopAt(ahead, at);
    if (stop >= ahead.size() || ahead[stop] != '\n' || stop - at > LineSource::kMaxAheadLine) {
      break;
    }
    at = stop + 1;
    ++count;
  }
  return at;
}

}  // namespace

bool DataReader::NextRun(DataEvent& event) {
  const std::string_view ahead = lines_.Ahead();
  std::size_t count = 0;
  const std::size_t bytes = DigitLinesAhead(ahead, run_lines_, count);
  if (count == 0) return false;
  event.kind = DataEvent::Kind::kLines;
  event.group = group_;
  event.line = lines_.SourceIndex(index_);
  event.whole = ahead.substr(0, bytes);
  event.count = count;
  lines_.Skip(bytes, count);
  index_ += count;
  line_ = lines_.SourceIndex(index_ - 1);
  return true;
}

bool DataReader::NextLine(std::string_view& line) {
  if (!lines_.Next(line)) return false;
  ++index_;
  return true;
}

namespace {

UserError LineError(const std::string& where, std::size_t line, std::string_view text,
                    const std::string& reason) {
  return UserError(
      CannotReadTextMessage(LinePlace(where, static_cast<long long>(line + 1)), text, reason));
}

}  // namespace

void DataReader::FailLine(std::string_view text, const std::string& reason) const {
  throw LineError(where_, line_, text, reason);
}

namespace {

// The mesh code `event.text` of the line `event.whole` as its point; false
// when it does not reach the precision.
bool ConvertCode(const DataReading& reading, const std::string& where, DataEvent& event) {
  try {
    if (!MeshToLatLon(event.text, reading.precision, event.lon, event.lat, event.elevation,
                      reading.double_form)) {
      return false;
    }
  } catch (const UserError& e) {
    throw LineError(where, event.line, event.whole, e.what());
  }
  event.cell = CellOfPlottedPoint(event.lon, event.lat, reading.precision);
  return true;
}

// A point given by its latitude and longitude, at its cell's centre when the
// reading snaps points.
void ReadPosition(const DataReading& reading, double lat, double lon, double elevation,
                  DataEvent& event) {
  event.lat = lat;
  event.lon = lon;
  event.elevation = elevation;
  event.cell.reset();
  if (!reading.snap) return;
  if (const auto cell = CellHolding(lon, lat, reading.precision)) {
    event.cell = cell;
    event.lat = (cell->south + cell->north) / 2;
    event.lon = (cell->west + cell->east) / 2;
  }
}

std::string OutsideTheSeas() {
  return fmt::format("緯度 {}～{} 度、経度 {}～{} 度の外の点です", kSouthmost, kNorthmost,
                     kWestmost, kEastmost);
}

// The point of the .grd line `event.whole` whose code text, in ASCII, is
// `code`: a position or a mesh code. False when the code does not reach the
// precision.
bool ReadGrdPoint(const DataReading& reading, const std::string& where, std::string_view code,
                  DataEvent& event) {
  event.kind = DataEvent::Kind::kPoint;
  event.text = code;
  double lat = 0, lon = 0, elevation = 0;
  if (ReadPositionLine(code, lat, lon, elevation)) {
    if (lat < kSouthmost || lat > kNorthmost || lon < kWestmost || lon > kEastmost) {
      throw LineError(where, event.line, event.whole, OutsideTheSeas());
    }
    event.text = {};
    ReadPosition(reading, lat, lon, elevation, event);
    return true;
  }
  return ConvertCode(reading, where, event);
}

}  // namespace

GrdLine ReadGrdLine(const DataReading& reading, const std::string& where, DataEvent& event) {
  const std::string_view cut = CutComment(event.whole);
  if (IsShortFiller(cut)) return GrdLine::kNothing;
  return ReadGrdPoint(reading, where, cut, event) ? GrdLine::kPoint : GrdLine::kUnfit;
}

void DataReader::FailField(int column, const std::string& reason) const {
  const auto c = static_cast<std::size_t>(column);
  const std::string heading = c < headings_.size() ? headings_[c] : "";
  const std::string text = c < fields_.size() ? fields_[c] : "";
  throw UserError(CannotReadTextMessage(
      fmt::format("{}、{} 列目「{}」の", LinePlace(where_, static_cast<long long>(line_ + 1)),
                  c + 1, MessageExcerpt(heading)),
      text, reason));
}

bool DataReader::Next(DataEvent& event) {
  if (overflowed_) return false;
  if (point_pending_) {
    point_pending_ = false;
    event = pending_;
    return true;
  }
  // A .grd text's lines in runs, where the source can.
  if (run_lines_ > 1 && reading_.format == DataFormat::kGrd && NextRun(event)) return true;
  std::string_view line;
  while (NextLine(line)) {
    line_ = lines_.SourceIndex(index_ - 1);
    if (reading_.format == DataFormat::kTableIfHeader && !line.empty()) {
      reading_.format = HeadsTable(line, reading_.columns) ? DataFormat::kTable : DataFormat::kGrd;
      table_ = reading_.format == DataFormat::kTable;
    }
    bool got = false;
    if (!table_) {
      got = NextGrd(line, event);
    } else if (!header_seen_) {
      header_seen_ = !Trim(line).empty() && StartTable(line);
    } else {
      got = NextRow(line, event);
    }
    if (got) {
      overflowed_ = event.kind == DataEvent::Kind::kOverflow;
      return true;
    }
  }
  return false;
}

bool DataReader::NextGrd(std::string_view whole, DataEvent& event) {
  event.line = line_;
  event.whole = whole;
  event.group = group_;
  if (StartsWithDigit(whole)) {
    if (defer_lines_) {
      event.kind = DataEvent::Kind::kLine;
      return true;
    }
    switch (ReadGrdLine(reading_, where_, event)) {
      case GrdLine::kNothing:
        return false;
      case GrdLine::kUnfit:
        ++lines_unfit_;
        return false;
      case GrdLine::kPoint:
        return true;
    }
  }
  const std::string_view cut = CutComment(whole);
  if (IsShortFiller(cut)) return false;
  if (IsFullWidthCode(cut, ascii_)) {
    if (ReadGrdPoint(reading_, where_, ascii_, event)) return true;
    ++lines_unfit_;
    return false;
  }
  if (first_header_) {
    group_ = 0;  // the first header names group 1 instead of adding one
    first_header_ = false;
  }
  event.text = cut;
  if (group_ >= static_cast<int>(kMaxGroupCount)) {
    event.kind = DataEvent::Kind::kOverflow;
    return true;
  }
  event.kind = DataEvent::Kind::kGroup;
  event.group = ++group_;
  return true;
}

bool DataReader::StartTable(std::string_view header) {
  delimiter_ = DetectDelimiter(header);
  headings_ = Headings(header, delimiter_);
  const TableColumns& chosen = reading_.columns;
  const auto missing = [&](const std::string& name) {
    std::string list;
    for (const std::string& h : headings_) list += (list.empty() ? "" : ", ") + h;
    throw UserError(fmt::format("{}: 列「{}」がありません (列: {})",
                                LinePlace(where_, static_cast<long long>(line_ + 1)),
                                MessageExcerpt(name), MessageExcerpt(list)));
  };
  columns_.code = FindColumn(headings_, chosen.code, kCodeHeadings);
  if (columns_.code < 0 && !chosen.code.empty()) missing(chosen.code);
  if (columns_.code < 0) {
    columns_.lat = FindColumn(headings_, "", kLatHeadings);
    columns_.lon = FindColumn(headings_, "", kLonHeadings);
    if (columns_.lat < 0 || columns_.lon < 0) {
      throw UserError(
          fmt::format("{}: メッシュコードの列 (KEY_CODE, メッシュコード, mesh, meshcode, code) "
                      "も緯度・経度の列 (lat, lon) もありません",
                      LinePlace(where_, static_cast<long long>(line_ + 1))));
    }
  }
  columns_.group = FindColumn(headings_, chosen.group, kGroupHeadings);
  if (columns_.group < 0 && !chosen.group.empty()) missing(chosen.group);
  columns_.elevation = FindColumn(headings_, chosen.elevation, kElevationHeadings);
  if (columns_.elevation < 0 && !chosen.elevation.empty()) missing(chosen.elevation);
  second_header_possible_ = true;
  return true;
}

bool DataReader::NextRow(std::string_view first, DataEvent& event) {
  // The next line may take the place `first` points into: a message quotes
  // the row's own copy.
  row_.assign(first);
  bool complete = SplitRow(row_, delimiter_, fields_);
  while (!complete) {
    std::string_view more;
    if (!NextLine(more)) FailLine(row_, "「\"」で始めた欄が閉じていません");
    complete = ContinueRow(more, delimiter_, fields_);
  }
  const bool second_header = second_header_possible_;
  second_header_possible_ = false;
  if (std::all_of(fields_.begin(), fields_.end(),
                  [](const std::string& f) { return Trim(f).empty(); })) {
    return false;
  }
  // A statistics table names its columns once more in words under the keys.
  if (second_header) {
    const int key = columns_.code >= 0 ? columns_.code : columns_.lat;
    const std::string_view field = Field(key);
    CleanCode(field, code_);
    const bool words =
        columns_.code >= 0 ? !StartsWithDigit(code_) : !ParseFloat(Trim(field)).has_value();
    if (words) return false;
  }
  event.line = line_;
  int group = 1;
  bool is_new = false;
  if (columns_.group >= 0) {
    group = GroupOf(std::string(Trim(Field(columns_.group))), event, is_new);
    if (group < 0) return true;  // the overflow event
  }
  const bool has_point = RowPoint(event);
  event.group = group;
  if (!is_new) return has_point;
  if (has_point) {
    pending_ = event;
    point_pending_ = true;
  }
  event.kind = DataEvent::Kind::kGroup;
  event.text = group_names_.back();
  return true;
}

int DataReader::GroupOf(const std::string& name, DataEvent& event, bool& is_new) {
  const auto found = std::find(group_names_.begin(), group_names_.end(), name);
  if (found != group_names_.end()) return static_cast<int>(found - group_names_.begin()) + 1;
  if (group_names_.size() >= kMaxGroupCount) {
    row_ = name;
    event.kind = DataEvent::Kind::kOverflow;
    event.text = row_;
    return -1;
  }
  group_names_.push_back(name);
  is_new = true;
  return static_cast<int>(group_names_.size());
}

std::string_view DataReader::Field(int column) const {
  const auto c = static_cast<std::size_t>(column);
  return c < fields_.size() ? std::string_view(fields_[c]) : std::string_view();
}

// The point of the row in fields_; false when its code does not reach the
// precision.
bool DataReader::RowPoint(DataEvent& event) {
  event.kind = DataEvent::Kind::kPoint;
  if (columns_.code >= 0) {
    CleanCode(Field(columns_.code), code_);
    if (code_.empty()) FailField(columns_.code, "コードがありません");
    try {
      if (!MeshToLatLon(code_, reading_.precision, event.lon, event.lat, event.elevation,
                        reading_.double_form)) {
        ++lines_unfit_;
        return false;
      }
    } catch (const UserError& e) {
      FailField(columns_.code, e.what());
    }
    event.cell = CellOfPlottedPoint(event.lon, event.lat, reading_.precision);
    event.text = Trim(Field(columns_.code));
  } else {
    const auto number = [&](int column) {
      const std::optional<double> v = ParseFloat(Trim(Field(column)));
      if (!v) FailField(column, "数ではありません");
      return *v;
    };
    const double lat = number(columns_.lat), lon = number(columns_.lon);
    if (lat < kSouthmost || lat > kNorthmost || lon < kWestmost || lon > kEastmost) {
      FailField(columns_.lat, OutsideTheSeas());
    }
    code_.clear();
    event.text = {};
    ReadPosition(reading_, lat, lon, kNoElevation, event);
  }
  if (columns_.elevation >= 0) {
    const std::string_view text = Trim(Field(columns_.elevation));
    if (!text.empty()) {
      const std::optional<double> metres = ParseFloat(text);
      if (!metres) FailField(columns_.elevation, "標高 (m) の数ではありません");
      event.elevation = *metres;
    }
  }
  return true;
}

}  // namespace zelkov
