#pragma once
#include <optional>
#include <string>

#include "basemap/terrain_writer.h"

namespace zelkov {

struct DemProfiles {
  Profile west_east;
  Profile south_north;
  GeoBounds bounds;  // the bounds the profiles cover
};

// Profiles from an elevation grid that GDAL reads, in longitude and latitude:
// the highest elevation of each mesh column (1/80 degree) and row (1/120
// degree) over the cells inside `bounds`, or inside the grid's own extent
// when no bounds are given. Cells without data count as 0. The grid is read
// one row at a time.
DemProfiles ProfilesFromDem(const std::string& path, const std::optional<GeoBounds>& bounds);

// A profile table: one line "edge elevation" per step, edges increasing,
// blanks or tabs between; empty lines and lines beginning with "#" are
// skipped. See ProfileFromTable for the steps made of it.
Profile ReadProfileTable(const std::string& path, int per_degree, double lo, double hi);

}  // namespace zelkov
