#include "platform/file_lookup.h"

#include <filesystem>
#include <system_error>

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
  const std::string ini_folder = FolderPart(ini_path);
  if (!ini_folder.empty() && IsRegularFile(fs::path(ini_folder) / p)) {
    return (fs::path(ini_folder) / p).string();
  }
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
  const auto cut = name.find_last_of("\\/");
  if (name.find('\\') == std::string::npos || cut + 1 >= name.size()) return std::nullopt;
  if (FindAsWritten(name, ini_path, data_dir)) return std::nullopt;
  return FindAsWritten(name.substr(cut + 1), ini_path, data_dir);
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

std::string FolderPart(const std::string& path) {
  const auto cut = path.rfind('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace zelkov
