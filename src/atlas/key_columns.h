#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "platform/progress.h"

namespace zelkov {

// How many different values a column of a table holds, to choose the column
// an atlas makes one sheet per value of. Blank fields are no value; past
// kMostCountedValues a column is only said to have more.
inline constexpr std::size_t kMostCountedValues = 500;
struct ColumnValues {
  std::string heading;
  std::size_t values = 0;
  bool more = false;  // more than kMostCountedValues
};

// The columns of the table at `path` in their order, each with its count,
// from one pass over the table (a second header row of captions left out).
// Nothing when `meter` is stopped. UserError when the table cannot be read.
std::optional<std::vector<ColumnValues>> CountColumnValues(const std::string& path,
                                                           const DataReading& reading,
                                                           ProgressMeter* meter = nullptr);

// The column an atlas is best made by: of the columns with 2 to
// kMostCountedValues values that place no point (code, latitude, longitude,
// elevation, as `reading` reads the table), one whose heading offers it as a
// group (species, scientificName, group), else the one of fewest values.
// Nothing when no column has such a count.
std::optional<std::size_t> ProposedKeyColumn(const std::vector<ColumnValues>& columns,
                                             const DataReading& reading);

}  // namespace zelkov
