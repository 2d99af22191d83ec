/*
 * Counts the distinct values in each column of a table and, from the counts, proposes a column to
 * split the table by. CountColumnValues goes through the rows much as AtlasTable::Read does, so
 * blank rows and a caption row are left out here too. ProposedKeyColumn works on those counts and
 * headings alone, and its result is an index into them.
 */
#include "atlas/key_columns.h"

#include <algorithm>
#include <unordered_set>

#include "data/data_lines.h"
#include "data/table_columns.h"
#include "data/table_rows.h"

namespace zelkov {
namespace {

constexpr std::size_t kLinesBetweenLooks = 4096;

bool AllBlank(const std::vector<std::string>& fields) {
  return std::all_of(fields.begin(), fields.end(),
                     [](const std::string& f) { return TrimBlanks(f).empty(); });
}

}  // namespace

// nullopt means that the meter asked to stop; a table with no header line gives an empty list.
std::optional<std::vector<ColumnValues>> CountColumnValues(const std::string& path,
                                                           const DataReading& reading,
                                                           ProgressMeter* meter) {
  DataFileLines lines(path);
  std::vector<ColumnValues> columns;
  std::vector<std::unordered_set<std::string>> seen;
  TableDialect dialect;
  ColumnPlan plan;
  std::vector<std::string> fields;
  std::string_view line;
  bool header = true, second_row = false;
  std::size_t read = 0;
  while (lines.Next(line)) {
    if (meter && ++read % kLinesBetweenLooks == 0 && !meter->Update(lines.Fraction())) {
      return std::nullopt;
    }
    if (header) {
      if (TrimBlanks(line).empty()) continue;
      dialect = lines.Dialect() ? *lines.Dialect() : DialectOfHeader(line);
      // The headings are moved into `columns`, which is why the plan below splits the line anew.
      for (std::string& heading : Headings(line, dialect)) columns.push_back({std::move(heading)});
      seen.resize(columns.size());
      plan = PlanColumns(Headings(line, dialect), reading.columns);
      header = false;
      second_row = true;
      continue;
    }
    bool complete = SplitRow(line, dialect, fields);
    // A quoted field running on to the end is counted as far as it goes.
    while (!complete && lines.Next(line)) complete = ContinueRow(line, dialect.delimiter, fields);
    if (AllBlank(fields)) continue;
    if (std::exchange(second_row, false) && IsCaptionRow(fields, plan, dialect.delimiter)) continue;
    for (std::size_t c = 0; c < columns.size() && c < fields.size(); ++c) {
      if (columns[c].more) continue;
      const std::string_view value = TrimBlanks(fields[c]);
      if (value.empty() || !seen[c].emplace(value).second) continue;
      // The first value past kMostCountedValues sets `more` and puts the count back to that limit;
      // the set is emptied and the column skipped from then on, which bounds the memory used.
      if (++columns[c].values > kMostCountedValues) {
        columns[c].more = true;
        columns[c].values = kMostCountedValues;
        seen[c] = {};
      }
    }
  }
  return columns;
}

std::optional<std::size_t> ProposedKeyColumn(const std::vector<ColumnValues>& columns,
                                             const DataReading& reading) {
  std::vector<std::string> headings;
  for (const ColumnValues& c : columns) headings.push_back(c.heading);
  const ColumnPlan plan = PlanColumns(headings, reading.columns);
  const TableColumnOffers offers = OfferColumns(headings);
  const auto placing = [&](std::size_t c) {
    const int i = static_cast<int>(c);
    return i == plan.code || i == plan.lat || i == plan.lon || i == plan.elevation ||
           i == plan.min_elevation || i == plan.max_elevation || i == plan.verbatim_elevation ||
           i == plan.uncertainty;
  };
  // Blanks were not counted, so a column of "A" and blanks has 1 value and does not fit.
  const auto fits = [&](std::size_t c) {
    return !columns[c].more && columns[c].values >= 2 && !placing(c);
  };
  // The first group column that fits wins, whatever its count.
  for (const std::size_t c : offers.group.columns) {
    if (fits(c)) return c;
  }
  std::optional<std::size_t> fewest;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // The strict < keeps the leftmost on a tie: counts 5, 3, 3 give index 1.
    if (fits(c) && (!fewest || columns[c].values < columns[*fewest].values)) fewest = c;
  }
  return fewest;
}

}  // namespace zelkov
