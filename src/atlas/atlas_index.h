#pragma once
#include <string>
#include <vector>

#include "atlas/atlas_run.h"
#include "draw/raster.h"
#include "platform/same_file.h"

namespace zelkov {

// Width of the small pictures of the contact sheet, px.
inline constexpr int kThumbnailWidth = 240;

// The sheet scaled down to kThumbnailWidth by averaging, as a PNG at `path`.
void WriteThumbnail(const Raster& sheet, const std::string& path);

// index.csv (key, records, skipped, groups, file, message and the rows of
// groups 7 and up not drawn; UTF-8 with a byte-order mark, which
// spreadsheet programs need to see Japanese; texts a spreadsheet would take
// for formulas written as text) and index.html (a small picture of every
// sheet linking to its file; failed sheets with their message) in `folder`.
// Control characters of keys are shown as \xNN in both. The small pictures
// are thumbs/<key>.png in that folder, the key made a file name as
// KeyFileName(key, keys_as_is) makes it.
void WriteAtlasIndexes(const std::string& folder, const std::vector<AtlasSheet>& sheets,
                       bool keys_as_is = false);

// The index files WriteAtlasIndexes writes in `folder`.
std::vector<CommandFile> IndexFiles(const std::string& folder);

// A key as the indexes show it: control characters as \xNN.
std::string ShownKey(const std::string& key);

// A text for HTML: & < > " written as character references.
std::string HtmlText(const std::string& text);

// A relative URL of a path: bytes other than letters, digits and -._~/ as %XX.
std::string UrlPath(const std::string& path);

}  // namespace zelkov
