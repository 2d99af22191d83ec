#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zelkov {

// Which file a name held when it was put in place, to tell later whether it
// still holds that one.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of the file at `path` now; size -1 when there is none.
FileStamp StampOf(const std::string& path);

// The files of one sheet as this run put them in place.
struct PlacedSheet {
  FileStamp sheet, thumbnail;
};

// Puts a sheet and its small picture in place so that the folder never
// shows a small picture beside a sheet it is not of, whenever the process
// is killed: `write_sheet(path)` writes the whole sheet to a hidden name
// beside it, then the small picture's bytes go to one beside it; only when
// both are complete is the old sheet removed, the small picture renamed
// into place and then the sheet. A failure (a full disk) leaves the old
// files as they were, removes the hidden ones and throws UserError naming
// the sheet's own path. When `stopped()` once both are written, nothing is
// put in place and it returns false; otherwise true, with the stamps of the
// two files in `placed`.
bool PlaceSheet(const std::string& sheet_path,
                const std::function<void(const std::string&)>& write_sheet,
                const std::string& thumbnail_path, const std::string& thumbnail_bytes,
                const std::function<bool()>& stopped, PlacedSheet& placed);

// Writes each (path, bytes) whole to a hidden name beside it, then renames
// them all into place one after another, so that a kill leaves either the
// new file or none of this call at each name, and a failure before the
// renames leaves every old file as it was. Throws UserError naming the file.
void WriteFilesTogether(const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace zelkov
