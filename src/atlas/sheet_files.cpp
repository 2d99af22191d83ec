/*
 * Replaces files by writing the new content under hidden names in the target's folder and renaming
 * it over. PlaceSheet handles a sheet with its thumbnail, where the order of removal and renames
 * matters; WriteFilesTogether handles a list of finished byte strings. Both resolve symbolic links
 * first, so the staging name lies beside the real file, and both put the user's own path into
 * error messages.
 */
#include "atlas/sheet_files.h"

#include <fmt/format.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "atlas/scratch_names.h"
#include "platform/atomic_file.h"
#include "platform/error.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

// The file a name's new version replaces: a symbolic link's target, so that
// the link stays, as AtomicFile keeps it.
std::string Target(const std::string& path) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec) return resolved.string();
  }
  return path;
}

std::string StagingBeside(const std::string& target) {
  // Staging in the target's own folder keeps both names on one file system, which rename needs. A
  // bare "a.png" has an empty parent, hence ".".
  const fs::path folder = fs::path(target).parent_path();
  return StagingPath(folder.empty() ? fs::path(".") : folder);
}

// A message about the hidden name told of the name the user knows.
std::string Renamed(std::string message, const std::string& from, const std::string& to) {
  // Stepping past the inserted text keeps a replacement that itself contains `from` from being
  // matched again.
  for (std::size_t at = 0; (at = message.find(from, at)) != std::string::npos; at += to.size()) {
    message.replace(at, from.size(), to);
  }
  return message;
}

void Remove(const std::string& path) { ::unlink(path.c_str()); }

void RenameInto(const std::string& from, const std::string& to, const std::string& shown) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    // Saved first because the unlink in Remove may overwrite errno.
    const int error = errno;
    Remove(from);
    throw UserError(CannotWriteMessage(shown) + ": " + std::strerror(error));
  }
}

}  // namespace

FileStamp StampOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, st.st_size};
}

bool PlaceSheet(const std::string& sheet_path,
                const std::function<void(const std::string&)>& write_sheet,
                const std::string& thumbnail_path, const std::string& thumbnail_bytes,
                const std::function<bool()>& stopped, PlacedSheet& placed) {
  // Both checks come before anything is staged, so a throw here leaves nothing to remove.
  RequireReplaceable(sheet_path);
  RequireReplaceable(thumbnail_path);
  const std::string sheet = Target(sheet_path), thumbnail = Target(thumbnail_path);
  const std::string staged_sheet = StagingBeside(sheet);
  try {
    write_sheet(staged_sheet);
  } catch (const UserError& e) {
    Remove(staged_sheet);
    throw UserError(Renamed(e.what(), staged_sheet, sheet_path));
  }
  const std::string staged_thumbnail = StagingBeside(thumbnail);
  try {
    WriteFileAtomically(staged_thumbnail, thumbnail_bytes);
  } catch (const UserError& e) {
    Remove(staged_sheet);
    Remove(staged_thumbnail);
    throw UserError(Renamed(e.what(), staged_thumbnail, thumbnail_path));
  }
  if (stopped && stopped()) {
    Remove(staged_sheet);
    Remove(staged_thumbnail);
    return false;
  }
  // A rename keeps device, inode and size, so stamps taken from the hidden files hold for the
  // final names too.
  placed.sheet = StampOf(staged_sheet);
  placed.thumbnail = StampOf(staged_thumbnail);
  // From here on a kill leaves the old sheet gone or the new one in place,
  // never the new small picture beside the old sheet.
  if (::unlink(sheet.c_str()) != 0 && errno != ENOENT) {
    const int error = errno;
    Remove(staged_sheet);
    Remove(staged_thumbnail);
    throw UserError(CannotWriteMessage(sheet_path) + ": " + std::strerror(error));
  }
  try {
    RenameInto(staged_thumbnail, thumbnail, thumbnail_path);
  } catch (...) {
    // RenameInto has already removed the staged thumbnail when it throws, so only the staged sheet
    // is left to delete.
    Remove(staged_sheet);
    throw;
  }
  // The sheet goes last: until this rename the new thumbnail stands with no sheet beside it.
  RenameInto(staged_sheet, sheet, sheet_path);
  return true;
}

void WriteFilesTogether(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::pair<std::string, std::string>> staged;  // (hidden name, target)
  const auto remove_staged = [&] {
    for (const auto& s : staged) Remove(s.first);
  };
  for (const auto& [path, bytes] : files) {
    std::string hidden;
    try {
      RequireReplaceable(path);
      const std::string target = Target(path);
      hidden = StagingBeside(target);
      // Recorded before the write, so that remove_staged also deletes a partly written file.
      staged.emplace_back(hidden, target);
      WriteFileAtomically(hidden, bytes);
    } catch (const UserError& e) {
      remove_staged();
      // An empty `hidden` means the failure came before a staging name existed. Renamed must not
      // be given it, since an empty search text matches at every position and the loop would not
      // end.
      throw UserError(hidden.empty() ? e.what() : Renamed(e.what(), hidden, path));
    }
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (::rename(staged[i].first.c_str(), staged[i].second.c_str()) != 0) {
      const int error = errno;
      // Entries before i are already in place and stay; entry i and those after it still have
      // their hidden files. Each file added one entry, so staged[i] belongs to files[i].
      for (std::size_t j = i; j < staged.size(); ++j) Remove(staged[j].first);
      throw UserError(CannotWriteMessage(files[i].first) + ": " + std::strerror(error));
    }
  }
}

}  // namespace zelkov
