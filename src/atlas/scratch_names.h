#pragma once
#include <filesystem>
#include <string>

namespace zelkov {

// The scratch of an atlas carries the tag of its process (ProcessTag), so
// that what a killed atlas leaves is known for its own and removed by the
// next atlas once that process has ended; scratch of a process still
// running, or of another host, is left alone.

// The folder of the spooled table, TMPDIR/zelkov_atlas_<tag>_XXXXXX, removed
// with all it holds when this goes. Making one first removes the folders of
// that name whose process has ended.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A hidden name in `folder`, .zelkov_atlas_<tag>_<n>, for a file this
// process writes whole and then renames into place.
std::string StagingPath(const std::filesystem::path& folder);

// Removes from `folder` the files of StagingPath's form whose process has
// ended.
void RemoveEndedStaging(const std::filesystem::path& folder);

}  // namespace zelkov
