/*
 * Names scratch entries after the running process and clears away those left by ended ones. The
 * temporary folder and the staging files share one cleanup routine and differ only in the prefix
 * they pass to it. That routine takes the tag back out of each name and asks whether its process
 * has ended before removing anything.
 */
#include "atlas/scratch_names.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/error.h"
#include "platform/process_tag.h"
#include "text/catalogue.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderPrefix = "zelkov_atlas_";
constexpr std::string_view kStagingPrefix = ".zelkov_atlas_";

// Removes the entries of `folder` named prefix + tag + "_" + anything whose
// tag names an ended process.
void RemoveEnded(const fs::path& folder, std::string_view prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // The tag ends at the last underscore, so it may hold underscores itself. In
    // "zelkov_atlas_123_Ab12Cd" the prefix fills 13 characters and the cut is at 16, giving "123";
    // a cut inside the prefix or an empty tag is skipped.
    const std::size_t cut = name.rfind('_');
    if (cut == std::string::npos || cut <= prefix.size()) continue;
    if (!IsTagOfEndedProcess(std::string_view(name).substr(prefix.size(), cut - prefix.size()))) {
      continue;
    }
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

}  // namespace

ScratchFolder::ScratchFolder() {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) throw UserError(Tr("一時フォルダがありません: {}", ec.message()));
  RemoveEnded(temp, kFolderPrefix);
  // mkdtemp overwrites the six X's in this buffer, so it must be a writable string.
  std::string templ = (temp / fmt::format("{}{}_XXXXXX", kFolderPrefix, ProcessTag())).string();
  if (!::mkdtemp(templ.data())) {
    throw UserError(Tr("一時フォルダを作れません: {}", std::strerror(errno)));
  }
  path_ = templ;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string StagingPath(const fs::path& folder) {
  // Atomic, so that threads staging at the same time get different numbers.
  static std::atomic<unsigned long long> counter{0};
  return (folder / fmt::format("{}{}_{}", kStagingPrefix, ProcessTag(), counter++)).string();
}

void RemoveEndedStaging(const fs::path& folder) { RemoveEnded(folder, kStagingPrefix); }

}  // namespace zelkov
