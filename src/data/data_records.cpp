#include "data/data_records.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mesh/mesh_code.h"
#include "platform/error.h"
#include "text/ascii_text.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

constexpr std::size_t kMaxGroupCount = 6;
constexpr double kNoElevation = 8888.0;

static_assert(kMaxRowBytes == DataFileLines::kMaxLineBytes,
              "a row spanning lines is held to the longest line");

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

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

namespace {

// Names of what comes through a pipe: standard input and the descriptors a
// shell hands over for <(...).
bool IsPipeName(std::string_view name) {
  return name == "/dev/stdin" || name.starts_with("/dev/fd/") || name.starts_with("/proc/self/fd/");
}

}  // namespace

DataFormat FormatForName(std::string_view name, bool table) {
  if (EndsWithIgnoringCase(name, ".csv") || EndsWithIgnoringCase(name, ".tsv"))
    return DataFormat::kTable;
  if (table) return DataFormat::kTable;
  if (EndsWithIgnoringCase(name, ".txt") || IsPipeName(name)) return DataFormat::kTableIfHeader;
  return DataFormat::kGrd;
}

DataReading ReadingFor(const MainForm& form, std::string_view name) {
  const Board& b = form.board;
  DataReading r;
  r.format = FormatForName(name, b.DataIsTable);
  r.precision = form.state.GridSize;
  r.columns = {b.CodeColumn, b.GroupColumn, b.ElevationColumn, b.LatColumn, b.LonColumn};
  r.snap = b.SnapToCell;
  r.max_uncertainty = b.MaxUncertainty;
  r.double_form = b.Jis2km ? DoubleCodeForm::kJis : DoubleCodeForm::kPlain;
  return r;
}

DataReader::DataReader(LineSource& lines, std::string where, DataReading reading)
    : lines_(lines), where_(std::move(where)), reading_(std::move(reading)) {
  // A source that knows its table's dialect (an archive's) is a table.
  if (!reading_.facts.dialect && lines_.Dialect()) reading_.facts.dialect = *lines_.Dialect();
  if (reading_.facts.dialect) reading_.format = DataFormat::kTable;
  table_ = reading_.format == DataFormat::kTable;
  float_codes_ = reading_.facts.float_codes;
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
  return UserError(CannotReadTextMessage(LinePlace(where, static_cast<long long>(line + 1)), text,
                                         Translated(reason)));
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
  // At precision 0 a code stands for the south-west corner of its
  // second-order cell: a point snaps to that corner, no finer than the cell.
  const int precision = reading.precision == 0 ? 10 : reading.precision;
  if (const auto cell = CellHolding(lon, lat, precision)) {
    event.cell = cell;
    event.lat = reading.precision == 0 ? cell->south : (cell->south + cell->north) / 2;
    event.lon = reading.precision == 0 ? cell->west : (cell->west + cell->east) / 2;
  }
}

std::string ElevationBeyondTheMost() { return Tr("標高が ±{} m の外です", kMostElevation); }

std::string OutsideTheSeas() {
  return Tr("緯度 {}～{} 度、経度 {}～{} 度の外の点です", kSouthmost, kNorthmost, kWestmost,
            kEastmost);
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
    if (elevation != kNoElevation && std::fabs(elevation) > kMostElevation) {
      throw LineError(where, event.line, event.whole, ElevationBeyondTheMost());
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
      Tr("{}、{} 列目「{}」の", LinePlace(where_, static_cast<long long>(line_ + 1)), c + 1,
         MessageExcerpt(heading)),
      text, Translated(reason)));
}

std::vector<std::string> DataReader::Warnings() const {
  std::vector<std::string> out = warnings_;
  if (counts_.beyond_sixth_group > 0) {
    std::string where_first;
    if (!beyond_group_.empty()) {
      where_first = Tr("。7 つ目のグループは {} 行目の「{}」です", beyond_line_ + 1,
                       MessageExcerpt(beyond_group_));
    }
    out.push_back(
        Tr("{}: グループ 7 以降の行 {} 行を描きませんでした (最大 6 グループまで描けます{})",
           where_, counts_.beyond_sixth_group, where_first));
  }
  return out;
}

// A text of unknown kind takes its kind from its first line that is not
// empty: a header row heading a code or a latitude and longitude column makes
// it a table. Any text whose first line has tabs and heads such columns is
// one; a .txt or piped text whose first line has tabs and heads none is no
// .grd file either.
FirstLine KindOfFirstLine(std::string_view line, const DataReading& reading) {
  if (reading.format == DataFormat::kTable) return FirstLine::kTable;
  std::string ascii;
  if (StartsWithDigit(line) || IsFullWidthCode(CutComment(line), ascii)) return FirstLine::kGrd;
  const bool tabs = line.find('\t') != std::string_view::npos;
  if (reading.format == DataFormat::kGrd && !tabs) return FirstLine::kGrd;
  if (HeadsTable(Headings(line, DialectOfHeader(line)), reading.columns)) return FirstLine::kTable;
  return tabs && reading.format == DataFormat::kTableIfHeader ? FirstLine::kTabsWithoutColumns
                                                              : FirstLine::kGrd;
}

void DataReader::SniffFirstLine(std::string_view line) {
  sniffed_ = true;
  if (reading_.format == DataFormat::kTable) return;
  const FirstLine kind = KindOfFirstLine(line, reading_);
  if (kind == FirstLine::kTabsWithoutColumns) {
    std::string list;
    for (const std::string& h : Headings(line, DialectOfHeader(line))) {
      list += (list.empty() ? "" : ", ") + h;
    }
    throw UserError(
        Tr("{}: タブ区切りの見出し行に、メッシュコードの列 (KEY_CODE, メッシュコード, mesh, "
           "meshcode, code) も緯度・経度の列 (lat, lon, decimalLatitude, decimalLongitude) も"
           "ありません (列: {})",
           LinePlace(where_, static_cast<long long>(line_ + 1)), MessageExcerpt(list)));
  }
  reading_.format = kind == FirstLine::kTable ? DataFormat::kTable : DataFormat::kGrd;
  table_ = reading_.format == DataFormat::kTable;
}

bool DataReader::Next(DataEvent& event) {
  if (overflowed_) return false;
  if (point_pending_) {
    point_pending_ = false;
    event = pending_;
    return true;
  }
  // The groups a reader of the whole table numbered, named before any row.
  if (header_seen_ && reading_.facts.groups &&
      fixed_groups_named_ < std::min(reading_.facts.groups->size(), kMaxGroupCount)) {
    event = {};
    event.kind = DataEvent::Kind::kGroup;
    event.group = static_cast<int>(++fixed_groups_named_);
    event.text = (*reading_.facts.groups)[fixed_groups_named_ - 1];
    event.line = line_;
    return true;
  }
  // A .grd text's lines in runs, where the source can.
  if (run_lines_ > 1 && reading_.format == DataFormat::kGrd && NextRun(event)) {
    sniffed_ = true;
    return true;
  }
  for (;;) {
    if (!replay_.empty()) {
      HeldRow held = std::move(replay_.back());
      replay_.pop_back();
      line_ = held.line;
      row_ = std::move(held.text);
      SplitRow(row_, dialect_, fields_);
      if (ReadRow(event)) return true;
      continue;
    }
    std::string_view line;
    if (!NextLine(line)) {
      // Every code held back ended in ".0".
      if (!held_.empty()) {
        DecideFloatCodes(true);
        continue;
      }
      return false;
    }
    line_ = lines_.SourceIndex(index_ - 1);
    if (!sniffed_ && !line.empty() && reading_.format != DataFormat::kTable) SniffFirstLine(line);
    bool got = false;
    if (!table_) {
      got = NextGrd(line, event);
    } else if (!header_seen_) {
      header_seen_ = !TrimBlanks(line).empty() && StartTable(line);
      if (header_seen_ && reading_.facts.groups) return Next(event);
    } else {
      GatherRow(line);
      got = ReadRow(event);
    }
    if (got) {
      overflowed_ = event.kind == DataEvent::Kind::kOverflow;
      return true;
    }
  }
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
        ++counts_.unfit;
        return false;
      case GrdLine::kPoint:
        return true;
    }
  }
  const std::string_view cut = CutComment(whole);
  if (IsShortFiller(cut)) return false;
  if (IsFullWidthCode(cut, ascii_)) {
    if (ReadGrdPoint(reading_, where_, ascii_, event)) return true;
    ++counts_.unfit;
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
  dialect_ = reading_.facts.dialect ? *reading_.facts.dialect : DialectOfHeader(header);
  headings_ = Headings(header, dialect_);
  const auto list = [&] {
    std::string text;
    for (const std::string& h : headings_) text += (text.empty() ? "" : ", ") + h;
    return MessageExcerpt(text);
  };
  std::string missing;
  columns_ = PlanColumns(headings_, reading_.columns, &missing);
  if (!missing.empty()) {
    throw UserError(Tr("{}: 列「{}」がありません (列: {})",
                       LinePlace(where_, static_cast<long long>(line_ + 1)),
                       MessageExcerpt(missing), list()));
  }
  if (columns_.code < 0 && !columns_.HasPosition()) {
    throw UserError(
        Tr("{}: メッシュコードの列 (KEY_CODE, メッシュコード, mesh, meshcode, code) "
           "も緯度・経度の列 (lat, lon) もありません (列: {})",
           LinePlace(where_, static_cast<long long>(line_ + 1)), list()));
  }
  second_header_possible_ = true;
  return true;
}

// The row that starts with `first` into row_ and fields_, with the lines a
// quoted field runs on over; line_ names the row's first line.
void DataReader::GatherRow(std::string_view first) {
  // The next line may take the place `first` points into: a message quotes
  // the row's own copy.
  row_.assign(first);
  bool complete = SplitRow(row_, dialect_, fields_);
  while (!complete) {
    std::string_view more;
    if (!NextLine(more)) FailLine(row_, "「\"」で始めた欄が閉じていません");
    if (row_.size() + 1 + more.size() > kMaxRowBytes) {
      FailLine(row_, Tr("「\"」で始めた欄が閉じないまま {} バイトを超えています", kMaxRowBytes));
    }
    row_ += '\n';
    row_ += more;
    complete = ContinueRow(more, dialect_.delimiter, fields_);
  }
}

// What the row in fields_ gives: a group's name first when its group is new,
// then its point. False for a row that gives nothing (blank, a second header
// row, left out, held back).
bool DataReader::ReadRow(DataEvent& event) {
  // Only the row right under the header may be captions; a blank row there
  // (as an atlas sheet has) says the rows after it are data.
  const bool second_header = std::exchange(second_header_possible_, false);
  if (std::all_of(fields_.begin(), fields_.end(),
                  [](const std::string& f) { return TrimBlanks(f).empty(); })) {
    return false;
  }
  if (second_header && IsCaptionRow(fields_, columns_, dialect_.delimiter)) return false;
  if (std::exchange(first_row_, false)) {
    if (reading_.facts.use_codes) {
      use_codes_ = *reading_.facts.use_codes && columns_.code >= 0;
    } else {
      CodeColumnUse use = DecideCodeColumn(columns_, headings_, fields_, where_, line_);
      use_codes_ = use.codes;
      if (!use.warning.empty()) warnings_.push_back(std::move(use.warning));
    }
    if (!float_codes_ && !(use_codes_ && EndsInPointZero(TableCode(Field(columns_.code))))) {
      float_codes_ = false;
    }
  }
  if (!float_codes_ && HoldRow()) return false;
  switch (SkipBeforeGroup(columns_, fields_, use_codes_, dialect_.delimiter,
                          reading_.max_uncertainty)) {
    case RowSkip::kNone:
      break;
    case RowSkip::kAbsent:
      ++counts_.absent;
      return false;
    case RowSkip::kNoPosition:
      ++counts_.no_position;
      return false;
    case RowSkip::kBeyondUncertainty:
      ++counts_.beyond_uncertainty;
      return false;
  }
  event = {};
  event.line = line_;
  int group = 1;
  bool is_new = false;
  if (columns_.group >= 0) {
    group = GroupOf(GroupName(Field(columns_.group)), is_new);
    if (group < 0) return false;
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

// While it is not known whether every code of the column ends in ".0", rows
// whose codes do are held back, up to kMaxRowBytes of them; the first code
// that does not, the end of the text or a full hold tells. True when the
// row in hand was held.
bool DataReader::HoldRow() {
  const std::string code = TableCode(Field(columns_.code));
  held_.push_back({line_, row_});
  held_bytes_ += row_.size();
  if (!code.empty() && !EndsInPointZero(code)) {
    DecideFloatCodes(false);
  } else if (held_bytes_ > kMaxRowBytes) {
    DecideFloatCodes(true);
  }
  return true;
}

void DataReader::DecideFloatCodes(bool float_codes) {
  float_codes_ = float_codes;
  if (float_codes) {
    warnings_.push_back(
        Tr("{}: 列「{}」のコードはどれも「.0」で終わるため、表計算ソフトが数として書いた列とみて"
           "「.0」を除いて読みました (標高 0～100 m の帯とはみていません)",
           where_, MessageExcerpt(headings_[static_cast<std::size_t>(columns_.code)])));
  }
  replay_.assign(std::make_move_iterator(held_.rbegin()), std::make_move_iterator(held_.rend()));
  held_.clear();
  held_bytes_ = 0;
}

// The group number of a row's group; -1 for a row left out as a group
// beyond the sixth (or beyond those a reader of the whole table named).
int DataReader::GroupOf(std::string_view name, bool& is_new) {
  const auto beyond = [&] {
    if (counts_.beyond_sixth_group++ == 0 && !reading_.facts.groups) {
      beyond_line_ = line_;
      beyond_group_ = std::string(name);
    }
    return -1;
  };
  if (reading_.facts.groups) {
    const std::vector<std::string>& fixed = *reading_.facts.groups;
    const auto found = std::find(fixed.begin(), fixed.end(), name);
    const auto index = static_cast<std::size_t>(found - fixed.begin());
    return index < std::min(fixed.size(), kMaxGroupCount) ? static_cast<int>(index) + 1 : beyond();
  }
  const auto found = std::find(group_names_.begin(), group_names_.end(), name);
  if (found != group_names_.end()) return static_cast<int>(found - group_names_.begin()) + 1;
  if (group_names_.size() >= kMaxGroupCount) return beyond();
  group_names_.emplace_back(name);
  is_new = true;
  return static_cast<int>(group_names_.size());
}

std::string_view DataReader::Field(int column) const {
  const auto c = static_cast<std::size_t>(column);
  return column >= 0 && c < fields_.size() ? std::string_view(fields_[c]) : std::string_view();
}

double DataReader::Number(int column, const char* what) const {
  const std::optional<double> v = TableNumber(Field(column), dialect_.delimiter);
  if (!v) FailField(column, what);
  return *v;
}

// The point of the row in fields_; false when its code does not reach the
// precision.
bool DataReader::RowPoint(DataEvent& event) {
  event.kind = DataEvent::Kind::kPoint;
  const bool code =
      use_codes_ && !(TrimBlanks(Field(columns_.code)).empty() && columns_.HasPosition());
  if (code) {
    if (!ReadRowCode(event)) return false;
  } else {
    ReadRowPosition(event);
  }
  ReadRowElevation(event);
  CountUncertainty(event);
  return true;
}

bool DataReader::ReadRowCode(DataEvent& event) {
  TableCode(Field(columns_.code), code_);
  if (code_.empty()) FailField(columns_.code, "コードがありません");
  if (*float_codes_ && EndsInPointZero(code_)) code_.resize(code_.size() - 2);
  // A number a spreadsheet wrote in scientific notation ("5.3394611E+07")
  // reads as a code too short or not a code at all: looked for only then.
  const auto scientific = [&] {
    if (!IsScientificNotation(code_)) return;
    FailField(columns_.code,
              "指数表記の数です。表計算ソフトでこの列の書式を「文字列」にして、コードを"
              "元の桁のまま保存し直してください");
  };
  try {
    if (!MeshToLatLon(code_, reading_.precision, event.lon, event.lat, event.elevation,
                      reading_.double_form)) {
      scientific();
      ++counts_.unfit;
      return false;
    }
  } catch (const UserError& e) {
    scientific();
    FailField(columns_.code, e.what());
  }
  event.cell = CellOfPlottedPoint(event.lon, event.lat, reading_.precision);
  event.text = TrimBlanks(Field(columns_.code));
  return true;
}

void DataReader::ReadRowPosition(DataEvent& event) {
  const double lat = Number(columns_.lat, "数ではありません");
  const double lon = Number(columns_.lon, "数ではありません");
  if (lat < kSouthmost || lat > kNorthmost || lon < kWestmost || lon > kEastmost) {
    FailField(columns_.lat, OutsideTheSeas());
  }
  code_.clear();
  event.text = {};
  ReadPosition(reading_, lat, lon, kNoElevation, event);
}

// The elevation column's value, where a row gives one; else the middle of
// the Darwin Core least and greatest elevations (or the one given); else
// the verbatim elevation when it is a number, counted when it is not.
void DataReader::ReadRowElevation(DataEvent& event) {
  const auto given = [&](int column) { return !TrimBlanks(Field(column)).empty(); };
  const auto metres = [&](int column) {
    const double v = Number(column, "標高 (m) の数ではありません");
    if (std::fabs(v) > kMostElevation) FailField(column, ElevationBeyondTheMost());
    return v;
  };
  if (given(columns_.elevation)) {
    event.elevation = metres(columns_.elevation);
  } else if (given(columns_.min_elevation) && given(columns_.max_elevation)) {
    event.elevation = (metres(columns_.min_elevation) + metres(columns_.max_elevation)) / 2;
  } else if (given(columns_.min_elevation) || given(columns_.max_elevation)) {
    event.elevation =
        metres(given(columns_.min_elevation) ? columns_.min_elevation : columns_.max_elevation);
  } else if (given(columns_.verbatim_elevation)) {
    const std::optional<double> v =
        TableNumber(Field(columns_.verbatim_elevation), dialect_.delimiter);
    if (v && std::fabs(*v) <= kMostElevation) {
      event.elevation = *v;
    } else {
      ++counts_.elevation_unread;
    }
  }
}

// A record less certain than its cell's shorter side is plotted, as the
// real record it is, and counted as coarser than the sheet.
void DataReader::CountUncertainty(const DataEvent& event) {
  if (TrimBlanks(Field(columns_.uncertainty)).empty()) return;
  const double metres = Number(columns_.uncertainty, "位置の不確かさ (m) の数ではありません");
  const std::optional<CellExtent> cell =
      CellSizeOf(reading_.precision == 0 ? 10 : reading_.precision);
  if (!cell) return;
  // Metres of a degree on the sphere of the Earth's mean radius.
  constexpr double kRadians = 3.14159265358979323846 / 180;
  constexpr double kMetresPerDegree = 6371008.8 * kRadians;
  const double south_north = cell->lat * kMetresPerDegree;
  const double west_east = cell->lon * kMetresPerDegree * std::cos(event.lat * kRadians);
  if (metres > std::min(south_north, west_east)) ++counts_.coarser;
}

}  // namespace zelkov
