#pragma once
#include <string>
#include <vector>

#include "atlas/atlas_run.h"
#include "platform/same_file.h"

namespace zelkov {

// index.csv (key, records, skipped, groups, file, message and the rows of
// groups 7 and up not drawn; UTF-8 with a byte-order mark, which
// spreadsheet programs need to see Japanese; texts a spreadsheet would take
// for formulas written as text) and index.html (a small picture of every
// sheet linking to its file; failed sheets with their message) in `folder`.
// Control characters of keys are shown as \xNN in both. The small pictures
// are thumbs/<key>.png in that folder, the key made a file name as
// KeyFileName(key, keys_as_is) makes it. Both are written whole before
// either is put in place (WriteFilesTogether).
// The contact sheet shows the small pictures `thumbnail_width` px wide.
void WriteAtlasIndexes(const std::string& folder, const std::vector<AtlasSheet>& sheets,
                       int thumbnail_width, bool keys_as_is = false);

// The index files WriteAtlasIndexes writes in `folder`.
std::vector<CommandFile> IndexFiles(const std::string& folder);

// A key as the indexes show it: control characters as \xNN.
std::string ShownKey(const std::string& key);

// Removes index.csv and index.html from `folder`, so that an atlas that ends
// before it writes its own leaves no index of the sheets of another.
void RemoveAtlasIndexes(const std::string& folder);

// A text for HTML: & < > " written as character references.
std::string HtmlText(const std::string& text);

// A relative URL of a path: bytes other than letters, digits and -._~/ as %XX.
std::string UrlPath(const std::string& path);

}  // namespace zelkov
