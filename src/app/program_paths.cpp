/*
 * Locates what the program needs around its own executable: the bundled data, the guide and the
 * settings file. The executable's path found first is the base for the folders looked up beside
 * it, and given to ProgramIniPath it also decides where settings are kept. Lookups report failure
 * as an empty result instead of throwing.
 */
#include "app/program_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/path_parts.h"
#include "text/ascii_text.h"

namespace zelkov {
namespace fs = std::filesystem;

namespace {

bool IsDirectory(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::string ConfigHome() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config";
  return ".config";
}

}  // namespace

ProgramPaths CurrentProgramPaths() {
  ProgramPaths paths;
  std::error_code ec;
  paths.program = fs::read_symlink("/proc/self/exe", ec).string();
  const fs::path dir = fs::path(paths.program).parent_path();
  // The first existing folder wins, so an installed copy goes before the build tree:
  // /opt/z/bin/zelkov_m gives /opt/z/bin/../share/zelkov_m, stored as /opt/z/share/zelkov_m.
  const fs::path candidates[] = {dir / "../share/zelkov_m", fs::path(ZELKOV_SOURCE_DATA_DIR)};
  for (const auto& c : candidates) {
    if (IsDirectory(c)) {
      paths.data_dir = fs::weakly_canonical(c, ec).string();
      break;
    }
  }
  const fs::path doc_candidates[] = {dir / "../share/doc/zelkov_m",
                                     fs::path(ZELKOV_BINARY_DOC_DIR)};
  for (const auto& c : doc_candidates) {
    if (IsDirectory(c)) {
      paths.doc_dir = fs::weakly_canonical(c, ec).string();
      break;
    }
  }
  return paths;
}

std::string ProgramIniPath(const std::string& program) {
  fs::path beside(program);
  beside.replace_extension(".ini");
  const fs::path folder = beside.has_parent_path() ? beside.parent_path() : fs::path(".");
  // Without write access to /usr/bin, a program there gets ~/.config/zelkov_m/zelkov_m.ini; that
  // folder may not exist yet.
  if (!program.empty() && ::access(folder.c_str(), W_OK) == 0) return beside.string();
  return ConfigHome() + "/zelkov_m/zelkov_m.ini";
}

std::optional<std::string> IniFileFromArguments(std::span<const std::string> args) {
  if (args.empty()) return std::nullopt;
  const std::string& first = args[0];
  if (EqualsIgnoringCase(ExtensionOf(first), ".ini")) return first;
  return std::nullopt;
}

}  // namespace zelkov
