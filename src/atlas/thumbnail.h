#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "draw/raster.h"

namespace zelkov {

// Width of the small pictures of the contact sheet, px.
inline constexpr int kThumbnailWidth = 240;

// The sheet of the two layers (white, base ANDed on, plot ANDed on) scaled
// down to kThumbnailWidth, or kept when narrower: each pixel the average of
// the block of sheet pixels it covers, made straight from the layers'
// pixels without the merged sheet.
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
