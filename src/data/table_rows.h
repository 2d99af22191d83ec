#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/table_columns.h"
#include "data/table_text.h"

namespace zelkov {

// Where latitude/longitude points and the cells of codes may lie: the seas
// around Japan.
inline constexpr double kSouthmost = 20, kNorthmost = 46, kWestmost = 122, kEastmost = 154;
// The farthest from sea level an elevation may be, metres: every value
// within it is written back as it was read.
inline constexpr double kMostElevation = 100'000;

// The text `s` without the blanks and tabs at its ends. Inline: it runs on
// every field of every row.
inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The mesh code of a table's code field as spreadsheets and people write it:
// blanks and hyphens inside it dropped ("5339-46-11", "5339 4611", ASCII and
// full-width ones), a leading apostrophe that keeps a spreadsheet from
// taking it for a number dropped, full-width digits in ASCII.
std::string TableCode(std::string_view field);
// The same into `code`, whose room is kept from row to row.
void TableCode(std::string_view field, std::string& code);

// A group's name as its field holds it, blanks at its ends off and without
// the apostrophe that a points CSV or a spreadsheet puts before a text
// starting with "=", "+", "-" or "@" to keep it from being taken for a
// formula.
std::string_view GroupName(std::string_view field);

// Whether a code is a number in scientific notation ("5.3394611E+07"), as a
// spreadsheet shows a long number in a column not formatted as text.
bool IsScientificNotation(std::string_view code);

// Whether a code ends in ".0", as a spreadsheet writes a whole number in a
// column formatted with one decimal.
bool EndsInPointZero(std::string_view code);

// A number of a table's field: "." as the decimal mark, or in a table
// separated by semicolons, as the spreadsheets of many locales write them,
// "," as well ("35,6812").
std::optional<double> TableNumber(std::string_view field, char delimiter);

// Whether the row right under the header is a second header row, as a
// statistics table writes one: captions of the columns in words, no number
// in any field and no mesh code in the code column.
bool IsCaptionRow(const std::vector<std::string>& fields, const ColumnPlan& plan, char delimiter);

// Whether the first data row of a table says its code column holds mesh
// codes. A column headed just "code" may hold other numbers: when its first
// value is no cell of the seas around Japan, the table's latitude and
// longitude columns are used instead, with `warning` saying so, and without
// such columns it is an error naming the column and the value. Other code
// columns hold codes.
struct CodeColumnUse {
  bool codes = false;
  std::string warning;
};
CodeColumnUse DecideCodeColumn(const ColumnPlan& plan, const std::vector<std::string>& headings,
                               const std::vector<std::string>& fields, const std::string& where,
                               std::size_t line);

// Why a data row is left out before its group is looked at; kNone for a row
// that is read on.
enum class RowSkip {
  kNone,
  kAbsent,             // occurrenceStatus "absent": a record that the taxon was not found
  kNoPosition,         // no code and neither latitude nor longitude
  kBeyondUncertainty,  // coordinateUncertaintyInMeters above the most asked for
};
RowSkip SkipBeforeGroup(const ColumnPlan& plan, const std::vector<std::string>& fields,
                        bool use_codes, char delimiter, std::optional<double> max_uncertainty);

}  // namespace zelkov
