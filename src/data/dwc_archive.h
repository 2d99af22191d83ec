#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/table_text.h"
#include "text/line_reader.h"

namespace zelkov {

// The core file of a Darwin Core Archive, the zip in which biodiversity
// portals hand out occurrence records, as its meta.xml describes it.
struct ArchiveCore {
  std::string location;  // the core file's name in the zip, occurrence.txt as a rule
  TableDialect dialect;
  std::size_t header_lines = 0;  // lines at the file's start that are no records
  // The column headings: the last part of each column's term
  // ("http://rs.tdwg.org/dwc/terms/decimalLatitude" heads decimalLatitude),
  // "id" for the record's identifier, empty for a column without a term.
  std::vector<std::string> headings;
};

// Whether the regular file at `path` is a zip archive (by its first bytes).
// Pipes and other files that are not regular are never looked into.
bool IsZipArchive(const std::string& path);

// The core of meta.xml's text. Throws UserError naming `where` when the text
// is not such a description, its core holds no occurrences, or it asks for
// a separator or quote the reader cannot take (more than one character).
ArchiveCore ReadArchiveMeta(std::string_view xml, const std::string& where);

// The bytes of the core file of the archive at `path`, with what its
// meta.xml says in `core`. Throws UserError naming the archive when it cannot
// be opened, or has no meta.xml or no core file.
std::unique_ptr<ByteSource> OpenArchiveCore(const std::string& path, ArchiveCore& core);

}  // namespace zelkov
