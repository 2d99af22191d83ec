#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelkov {

// How the fields of a table's rows are written: the separator, and whether a
// field may be set in double quotes (RFC 4180), or a quote is a character
// like any other, as in the tables of biodiversity portals.
struct TableDialect {
  char delimiter = ',';
  bool quoted = true;
  bool operator==(const TableDialect&) const = default;
};

// The longest row of a table: a row whose quoted field runs over several
// lines is held to the longest line of a data file.
inline constexpr std::size_t kMaxRowBytes = std::size_t{64} << 20;

// The field separator of a table: of comma, tab and semicolon, the one the
// header row holds most often outside quotes; a comma when it holds none.
char DetectDelimiter(std::string_view header);

// Splits one row into its fields. In a quoted dialect a field that starts
// with a double quote (after blanks) is quoted: it may hold the separator,
// line ends and doubled quotes, which stand for one, and text after its
// closing quote is kept; a quote anywhere else is a character of the field,
// as spreadsheets read 35d40m52"N. Blanks around an unquoted field are kept.
// Returns false when a quote is still open at the end of `row`: the row goes
// on in the next line.
bool SplitRow(std::string_view row, char delimiter, std::vector<std::string>& fields);
bool SplitRow(std::string_view row, const TableDialect& dialect, std::vector<std::string>& fields);
// Goes on with a row that SplitRow (or ContinueRow) left open, with its next
// line: the same fields as SplitRow of the lines joined by "\n", in time of
// the new line alone.
bool ContinueRow(std::string_view more, char delimiter, std::vector<std::string>& fields);

// The field as a CSV file writes it: in double quotes, with doubled quotes
// inside, when it holds a comma, a quote, a line end or blanks at an end.
std::string CsvField(std::string_view text);

// A text field of a CSV file that spreadsheets open: as CsvField, but a text
// that starts with "=", "+", "-" or "@", which a spreadsheet would take for a
// formula, gets an apostrophe before it, inside double quotes.
std::string SpreadsheetTextField(std::string_view text);

}  // namespace zelkov
