#pragma once
#include <string>
#include <vector>

#include "atlas/atlas_run.h"
#include "draw/raster.h"

namespace zelkov {

// Width of the small pictures of the contact sheet, px.
inline constexpr int kThumbnailWidth = 240;

// The sheet scaled down to kThumbnailWidth by averaging, as a PNG at `path`.
void WriteThumbnail(const Raster& sheet, const std::string& path);

// index.csv (key, records, skipped, groups, file, message; UTF-8 with a
// byte-order mark, which spreadsheet programs need to see Japanese) and
// index.html (a small picture of every sheet linking to its file; failed
// sheets with their message) in `folder`. The small pictures are
// thumbs/<key>.png in that folder.
void WriteAtlasIndexes(const std::string& folder, const std::vector<AtlasSheet>& sheets);

// A text for HTML: & < > " written as character references.
std::string HtmlText(const std::string& text);

// A relative URL of a path: bytes other than letters, digits and -._~/ as %XX.
std::string UrlPath(const std::string& path);

}  // namespace zelkov
