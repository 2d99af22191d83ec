#include "platform/file_lookup.h"

#include <filesystem>
#include <system_error>

#include "platform/path_parts.h"

namespace zelkov {
namespace fs = std::filesystem;

namespace {

// A file to read, not a folder: data and terrain may come through a pipe
// ("--data <(...)", /dev/stdin).
bool IsReadableFile(const fs::path& p) {
  std::error_code ec;
  const fs::file_status status = fs::status(p, ec);
  return !ec && fs::exists(status) && !fs::is_directory(status);
}

// The lookup of a name as written.
std::optional<std::string> FindAsWritten(const std::string& name, const std::string& ini_path,
                                         const std::string& data_dir) {
  if (name.empty()) return std::nullopt;
  const fs::path p(name);
  if (p.is_absolute()) {
    if (IsReadableFile(p)) return name;
    return std::nullopt;
  }
  // The settings file's own path is one of this machine: its folder ends at
  // its last "/".
  const fs::path ini_folder = fs::path(ini_path).parent_path();
  if (!ini_folder.empty() && IsReadableFile(ini_folder / p)) return (ini_folder / p).string();
  if (IsReadableFile(p)) return name;
  if (!data_dir.empty() && IsReadableFile(fs::path(data_dir) / p)) {
    return (fs::path(data_dir) / p).string();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FoundByLastComponent(const std::string& name,
                                                const std::string& ini_path,
                                                const std::string& data_dir) {
  const std::string last = NamePart(name);
  if (name.find('\\') == std::string::npos || last.empty()) return std::nullopt;
  if (FindAsWritten(name, ini_path, data_dir)) return std::nullopt;
  return FindAsWritten(last, ini_path, data_dir);
}

std::optional<std::string> ResolveUserFile(const std::string& name, const std::string& ini_path,
                                           const std::string& data_dir) {
  if (auto found = FindAsWritten(name, ini_path, data_dir)) return found;
  return FoundByLastComponent(name, ini_path, data_dir);
}

std::string UserFilePath(const std::string& name, const std::string& ini_path,
                         const std::string& data_dir) {
  return ResolveUserFile(name, ini_path, data_dir).value_or(name);
}

}  // namespace zelkov
