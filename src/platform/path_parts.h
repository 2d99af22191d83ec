#pragma once
#include <string>
#include <string_view>

namespace zelkov {

// The parts of a file path, by one rule: the name part follows the last '/'
// or '\' (names written on Windows reach us through settings files), the
// folder part is everything before it, separator included. The extension is
// the name part's, as std::filesystem takes it: from its last dot, unless
// that dot starts the name.
//   "data/Sample.grd": folder "data/", name "Sample.grd", base name
//   "Sample", extension ".grd".
std::string NamePart(std::string_view path);
std::string FolderPart(std::string_view path);
std::string BaseName(std::string_view path);
std::string ExtensionOf(std::string_view path);
// The path with its name part's extension removed.
std::string WithoutExtension(std::string_view path);

}  // namespace zelkov
