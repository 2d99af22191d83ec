#pragma once
#include <optional>
#include <string>

namespace zelkov {

// The name under which standard input is read as a file.
inline constexpr const char* kStandardInputName = "/dev/stdin";

// A terrain or data file name as a drawing uses it (any file but a folder:
// a pipe does): an absolute name as it stands; a relative one looked up
// against the settings file's folder, the current folder and then the
// bundled data folder. Nothing when the file is found nowhere.
std::optional<std::string> ResolveUserFile(const std::string& name, const std::string& ini_path,
                                           const std::string& data_dir);

// A name written on Windows ("C:\\データ\\蝶.grd", "..\\地図\\x.mdt") that does
// not exist as written is looked up by its last component in the same
// folders; only "/" separates folders on Linux, so a backslash in a name
// that exists is a byte of the name. The found file, when this was the way
// it was found: the status bar names it.
std::optional<std::string> FoundByLastComponent(const std::string& name,
                                                const std::string& ini_path,
                                                const std::string& data_dir);

// The file a drawing opens for `name`: the found file, or the name as it
// stands so that the error of opening it names it.
std::string UserFilePath(const std::string& name, const std::string& ini_path,
                         const std::string& data_dir);

}  // namespace zelkov
