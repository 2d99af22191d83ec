/*
 * Splits paths as plain text without touching the disk: NameStart finds where the name begins and
 * the other functions build on it, so FolderPart and NamePart joined give the path back.
 */
#include "platform/path_parts.h"

#include <filesystem>

namespace zelkov {
namespace {

std::size_t NameStart(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? 0 : cut + 1;
}

std::filesystem::path NamePath(std::string_view path) { return path.substr(NameStart(path)); }

}  // namespace

std::string NamePart(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string FolderPart(std::string_view path) {
  return std::string(path.substr(0, NameStart(path)));
}

std::string BaseName(std::string_view path) { return NamePath(path).stem().string(); }

std::string ExtensionOf(std::string_view path) { return NamePath(path).extension().string(); }

std::string WithoutExtension(std::string_view path) {
  // Cuts by length from the end; "data.d/Sample" has no extension and stays whole.
  return std::string(path.substr(0, path.size() - ExtensionOf(path).size()));
}

}  // namespace zelkov
