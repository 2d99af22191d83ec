#pragma once
#include <string>
#include <vector>

#include "data/table_columns.h"

namespace zelkov {

// The headings of the table at `path`: its first line that is not blank, or
// for a Darwin Core Archive the headings its meta.xml gives. Empty for a
// file without such a line. UserError when the file cannot be read.
std::vector<std::string> TableHeadingsOf(const std::string& path);

// The columns of the table at `path` a user may choose for each role.
TableColumnOffers OfferColumnsOf(const std::string& path);

}  // namespace zelkov
