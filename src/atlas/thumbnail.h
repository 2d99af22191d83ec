#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "draw/raster.h"
#include "model/legend_editor.h"

namespace zelkov {

// The small pictures of the contact sheet are scaled so that a marker of the
// default size (kDefaultMarkerSize, twice that many pixels across) is at
// least kLeastMarkerPixels across in them: a sheet of 1750 px, 657 px.
inline constexpr int kLeastMarkerPixels = 3;

// The width of the small picture of a sheet `sheet_width` pixels wide: as
// above, and never wider than the sheet.
int ThumbnailWidth(int sheet_width);

// The sheet of the two layers (white, base ANDed on, plot ANDed on) scaled
// down to ThumbnailWidth: each pixel the average of the block of sheet
// pixels it covers, made straight from the layers' pixels without the
// merged sheet.
Raster Thumbnail(const Raster& base, const Raster& plot);

// The same where the plot layer is white but in the rows marked in
// `differs` (nonzero, one per row of the sheet): the rows of the small
// picture that take no such row are copied from `base_thumbnail`, the
// Thumbnail of the base layer alone.
Raster Thumbnail(const Raster& base, const Raster& plot, const Raster& base_thumbnail,
                 const std::vector<std::uint8_t>& differs);

// The small picture as the bytes of a PNG file.
std::string ThumbnailPng(const Raster& thumbnail);

}  // namespace zelkov
