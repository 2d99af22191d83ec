/*
 * Interprets single fields and rows of a table once a ColumnPlan says where its columns are.
 * TableCode and TableNumber bring written values to a plain form, and the row checks build on
 * them: IsCaptionRow spots rows of words, DecideCodeColumn settles from one row's fields whether
 * codes or coordinates place the points, and SkipBeforeGroup takes that answer as `use_codes` to
 * sort out rows that give no point. All state is passed in by the caller.
 */
#include "data/table_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "mesh/mesh_code.h"
#include "platform/error.h"
#include "text/ascii_text.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A column of -1 and a row shorter than its header both give an empty text, so callers need not
// check either.
std::string_view Field(const std::vector<std::string>& fields, int column) {
  const auto c = static_cast<std::size_t>(column);
  return column >= 0 && c < fields.size() ? std::string_view(fields[c]) : std::string_view();
}

// Whether a code field holds what reads as a mesh code: a digit first, or
// the "N" a code may start with and then a digit.
bool LooksLikeCode(std::string_view field) {
  const std::string code = TableCode(field);
  return (!code.empty() && IsDigit(code[0])) ||
         (code.size() > 1 && code[0] == 'N' && IsDigit(code[1]));
}

// Whether the code's cell (its second-order cell) lies in the seas around
// Japan; false for a text that is no code.
bool CodeInTheSeas(const std::string& code) {
  double lon = 0, lat = 0, elevation = 0;
  // A number that is no mesh code is an ordinary answer here, so the error becomes false instead
  // of ending the run.
  try {
    if (!MeshToLatLon(code, 0, lon, lat, elevation)) return false;
  } catch (const UserError&) {
    return false;
  }
  // The south and west limits belong to the area, the north and east ones do not.
  return lat >= kSouthmost && lat < kNorthmost && lon >= kWestmost && lon < kEastmost;
}

}  // namespace

std::string TableCode(std::string_view field) {
  std::string code;
  TableCode(field, code);
  return code;
}

// Takes off one leading apostrophe and drops blanks and hyphens anywhere: "'5339-45 25" becomes
// "53394525". Writing into the caller's string lets its memory serve for row after row.
void TableCode(std::string_view field, std::string& code) {
  // The full-width space, the hyphen, the minus sign and the full-width hyphen, dropped like their
  // ASCII counterparts.
  static constexpr std::array<std::string_view, 4> kWide = {"\u3000", "\u2010", "\u2212", "\uFF0D"};
  field = TrimBlanks(field);
  if (field.starts_with('\'')) field.remove_prefix(1);
  // Written in place: the code is never longer than its field.
  code.resize(field.size());
  std::size_t n = 0;
  bool ascii = true;
  for (std::size_t i = 0; i < field.size();) {
    const char c = field[i];
    if (IsBlank(c) || c == '-') {
      ++i;
      continue;
    }
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      const auto wide = std::find_if(kWide.begin(), kWide.end(), [&](std::string_view w) {
        return field.substr(i, w.size()) == w;
      });
      if (wide != kWide.end()) {
        i += wide->size();
        continue;
      }
    }
    // Other characters beyond ASCII are copied byte by byte and so come through whole.
    code[n++] = c;
    ++i;
  }
  code.resize(n);
  // Done last, on the shortened code, and only when a byte beyond ASCII was seen, so plain codes
  // skip the search.
  if (!ascii && HasFullWidthNumber(code)) code = HalfWidthNumber(code);
}

// The apostrophe goes only before a sign that could start a formula: "'=A" gives "=A", while
// "'abc" keeps it.
std::string_view GroupName(std::string_view field) {
  std::string_view name = TrimBlanks(field);
  if (name.size() > 1 && name[0] == '\'' &&
      std::string_view("=+-@").find(name[1]) != std::string_view::npos) {
    name.remove_prefix(1);
  }
  return name;
}

// True for "5.33945E+07": the mantissa has digits around its point and the exponent is digits
// after an optional sign. "5.E7" passes too, but ".5E7" does not, as digits must come before the
// point.
bool IsScientificNotation(std::string_view code) {
  const auto at =
      std::find_if(code.begin(), code.end(), [](char c) { return c == 'e' || c == 'E'; });
  const auto e = static_cast<std::size_t>(at - code.begin());
  if (e == code.size() || e == 0) return false;
  const std::string_view mantissa = code.substr(0, e);
  std::string_view exponent = code.substr(e + 1);
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.remove_prefix(1);
  const auto digits = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
  };
  const std::size_t point = mantissa.find('.');
  const bool mantissa_ok =
      point == std::string_view::npos
          ? digits(mantissa)
          : digits(mantissa.substr(0, point)) &&
                (point + 1 == mantissa.size() || digits(mantissa.substr(point + 1)));
  return mantissa_ok && digits(exponent);
}

// The first point must be the one in the ending: "53394525.0" passes, "5339.45.0" does not.
bool EndsInPointZero(std::string_view code) {
  return code.size() > 2 && code.ends_with(".0") && code.find('.') == code.size() - 2;
}

std::optional<double> TableNumber(std::string_view field, char delimiter) {
  const std::string_view text = TrimBlanks(field);
  if (const std::optional<double> v = ParseFloat(text)) return v;
  const std::size_t comma = text.find(',');
  // A decimal comma is tried only in tables separated by semicolons, and only when it is the sole
  // comma and no point is present: "35,5" is read as 35.5, while "1.234,5" gives nothing.
  if (delimiter != ';' || comma == std::string_view::npos ||
      text.find_first_of(",.", comma + 1) != std::string_view::npos || text.find('.') < comma) {
    return std::nullopt;
  }
  std::string point(text);
  point[comma] = '.';
  return ParseFloat(point);
}

bool IsCaptionRow(const std::vector<std::string>& fields, const ColumnPlan& plan, char delimiter) {
  // Checked first because a code such as "N5339" is data although it is no number.
  if (plan.code >= 0 && LooksLikeCode(Field(fields, plan.code))) return false;
  return std::none_of(fields.begin(), fields.end(), [delimiter](const std::string& f) {
    return TableNumber(f, delimiter).has_value();
  });
}

CodeColumnUse DecideCodeColumn(const ColumnPlan& plan, const std::vector<std::string>& headings,
                               const std::vector<std::string>& fields, const std::string& where,
                               std::size_t line) {
  // Only a column found by the heading "code" has its content checked; one named by the user or
  // headed more specifically is used as it is.
  if (plan.code < 0) return {false, {}};
  if (!plan.generic_code) return {true, {}};
  const std::string_view written = TrimBlanks(Field(fields, plan.code));
  const std::string code = TableCode(written);
  // Codes a spreadsheet wrote as numbers are refused with their own message.
  if ((code.empty() && !plan.HasPosition()) || IsScientificNotation(code) || CodeInTheSeas(code)) {
    return {true, {}};
  }
  const std::string& heading = headings[static_cast<std::size_t>(plan.code)];
  // With coordinates to fall back on, the run goes on and the caller gets a message to show;
  // without them there is no way to place points, so it ends below.
  if (plan.HasPosition()) {
    return {false, Tr("{}: 列「{}」の最初の値「{}」は日本のまわりのメッシュコードではないため、"
                      "緯度・経度の列「{}」「{}」で点を置きました",
                      where, MessageExcerpt(heading), MessageExcerpt(written),
                      MessageExcerpt(headings[static_cast<std::size_t>(plan.lat)]),
                      MessageExcerpt(headings[static_cast<std::size_t>(plan.lon)]))};
  }
  throw UserError(
      Tr("{}: 列「{}」の「{}」は日本のまわり (緯度 {}～{} 度、経度 {}～{} 度) のメッシュコードでは"
         "ありません。市町村コードや地点番号の列なら、メッシュコードの列を --code-column で、"
         "または緯度・経度の列を見出し lat, lon で示してください",
         LinePlace(where, static_cast<long long>(line + 1)), MessageExcerpt(heading),
         MessageExcerpt(written), kSouthmost, kNorthmost, kWestmost, kEastmost));
}

// The first reason that applies is returned, so an absent record counts as absent even if it also
// lacks a position.
RowSkip SkipBeforeGroup(const ColumnPlan& plan, const std::vector<std::string>& fields,
                        bool use_codes, char delimiter, std::optional<double> max_uncertainty) {
  if (plan.status >= 0 && EqualsIgnoringCase(TrimBlanks(Field(fields, plan.status)), "absent")) {
    return RowSkip::kAbsent;
  }
  const bool has_code = use_codes && !TrimBlanks(Field(fields, plan.code)).empty();
  // Both coordinates must be blank; a row with just one of them is not skipped here.
  if (!has_code && plan.HasPosition() && TrimBlanks(Field(fields, plan.lat)).empty() &&
      TrimBlanks(Field(fields, plan.lon)).empty()) {
    return RowSkip::kNoPosition;
  }
  if (max_uncertainty && plan.uncertainty >= 0) {
    const std::optional<double> metres = TableNumber(Field(fields, plan.uncertainty), delimiter);
    // A row whose uncertainty is unreadable or equal to the limit is kept.
    if (metres && *metres > *max_uncertainty) return RowSkip::kBeyondUncertainty;
  }
  return RowSkip::kNone;
}

}  // namespace zelkov
