#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zelkov {

// The field separator of a table: of comma, tab and semicolon, the one the
// header row holds most often outside quotes; a comma when it holds none.
char DetectDelimiter(std::string_view header);

// Splits one row into its fields (RFC 4180: a field in double quotes may hold
// the separator, line ends and doubled quotes, which stand for one). Blanks
// around an unquoted field are kept. Returns false when a quote is still
// open at the end of `row`: the row goes on in the next line.
bool SplitRow(std::string_view row, char delimiter, std::vector<std::string>& fields);
// Goes on with a row that SplitRow (or ContinueRow) left open, with its next
// line: the same fields as SplitRow of the lines joined by "\n", in time of
// the new line alone.
bool ContinueRow(std::string_view more, char delimiter, std::vector<std::string>& fields);

// The field as a CSV file writes it: in double quotes, with doubled quotes
// inside, when it holds a comma, a quote, a line end or blanks at an end.
std::string CsvField(std::string_view text);

}  // namespace zelkov
