#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "data/data_records.h"
#include "data/table_columns.h"
#include "platform/ui_services.h"

namespace zelkov {

// The headings of the table at `path`: its first line that is not blank, or
// for a Darwin Core Archive the headings its meta.xml gives. Empty for a
// file without such a line. UserError when the file cannot be read.
std::vector<std::string> TableHeadingsOf(const std::string& path);

// The headings of the table at `path` and its first `most_rows` rows that
// are not blank, each field as a message quotes a text (MessageExcerpt), to
// show the user what the columns hold.
TableGlance TableGlanceOf(const std::string& path, std::size_t most_rows);

// The columns of the table at `path` a user may choose for each role.
TableColumnOffers OfferColumnsOf(const std::string& path);

// Whether the data file at `path` is read as a table under `reading`: an
// archive, a name that makes it one, or a first line that does
// (KindOfFirstLine).
bool IsTableFile(const std::string& path, const DataReading& reading);

}  // namespace zelkov
