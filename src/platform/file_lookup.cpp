#include "platform/file_lookup.h"

#include <filesystem>
#include <system_error>

#include "platform/path_parts.h"

namespace zelkov {
namespace fs = std::filesystem;

namespace {

bool IsRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// The lookup of a name as written.
std::optional<std::string> FindAsWritten(const std::string& name, const std::string& ini_path,
                                         const std::string& data_dir) {
  if (name.empty()) return std::nullopt;
  const fs::path p(name);
  if (p.is_absolute()) {
    if (IsRegularFile(p)) return name;
    return std::nullopt;
  }
  // The settings file's own path is one of this machine: its folder ends at
  // its last "/".
  const fs::path ini_folder = fs::path(ini_path).parent_path();
  if (!ini_folder.empty() && IsRegularFile(ini_folder / p)) return (ini_folder / p).string();
  if (IsRegularFile(p)) return name;
  if (!data_dir.empty() && IsRegularFile(fs::path(data_dir) / p)) {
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
