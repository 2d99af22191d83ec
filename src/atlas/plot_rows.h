#pragma once
#include <cstdint>
#include <vector>

#include "draw/raster.h"

namespace zelkov {

// Which rows of a plot layer hold a pixel other than white (nonzero), one
// per row: a sheet of an atlas is its base map but in those rows, so only
// they need to be encoded, scaled down and cleared again.
void MarkRowsNotWhite(const Raster& plot, std::vector<std::uint8_t>& rows);

}  // namespace zelkov
