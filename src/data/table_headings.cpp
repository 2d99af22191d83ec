/*
 * Reads only as far into a data file as it takes to answer for its headings, sample rows, column
 * choices or whether it is a table, opening the file anew on each call.
 */
#include "data/table_headings.h"

#include <optional>

#include "data/data_lines.h"
#include "data/table_rows.h"
#include "text/message_text.h"

namespace zelkov {

std::vector<std::string> TableHeadingsOf(const std::string& path) {
  return TableGlanceOf(path, 0).headings;
}

TableGlance TableGlanceOf(const std::string& path, std::size_t most_rows) {
  DataFileLines lines(path);
  TableGlance glance;
  std::optional<TableDialect> dialect;
  std::string_view line;
  // The header is sought even when `most_rows` is 0; once it is found, the row count stops the
  // loop before another line is read.
  while ((!dialect || glance.rows.size() < most_rows) && lines.Next(line)) {
    if (TrimBlanks(line).empty()) continue;
    if (!dialect) {
      dialect = lines.Dialect() ? *lines.Dialect() : DialectOfHeader(line);
      glance.headings = Headings(line, *dialect);
      continue;
    }
    std::vector<std::string>& row = glance.rows.emplace_back(Headings(line, *dialect));
    for (std::string& field : row) field = MessageExcerpt(field);
  }
  return glance;
}

TableColumnOffers OfferColumnsOf(const std::string& path) {
  return OfferColumns(TableHeadingsOf(path));
}

bool IsTableFile(const std::string& path, const DataReading& reading) {
  DataFileLines lines(path);
  if (lines.Dialect()) return true;
  std::string_view line;
  while (lines.Next(line)) {
    if (TrimBlanks(line).empty()) continue;
    return KindOfFirstLine(line, reading) != FirstLine::kGrd;
  }
  // Reached only when every line is blank, so the requested format decides.
  return reading.format == DataFormat::kTable;
}

}  // namespace zelkov
