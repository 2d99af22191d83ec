#include "data/table_headings.h"

#include "data/data_lines.h"
#include "data/table_rows.h"

namespace zelkov {

std::vector<std::string> TableHeadingsOf(const std::string& path) {
  DataFileLines lines(path);
  std::string_view line;
  while (lines.Next(line)) {
    if (TrimBlanks(line).empty()) continue;
    return Headings(line, lines.Dialect() ? *lines.Dialect() : DialectOfHeader(line));
  }
  return {};
}

TableColumnOffers OfferColumnsOf(const std::string& path) {
  return OfferColumns(TableHeadingsOf(path));
}

}  // namespace zelkov
