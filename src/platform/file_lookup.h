#pragma once
#include <optional>
#include <string>

namespace zelkov {

// A terrain or data file name as a drawing uses it: an absolute name as it
// stands; a relative one looked up against the settings file's folder, the
// current folder and then the bundled data folder. Nothing when the file is
// found nowhere.
std::optional<std::string> ResolveUserFile(const std::string& name, const std::string& ini_path,
                                           const std::string& data_dir);

// The file a drawing opens for `name`: the found file, or the name as it
// stands so that the error of opening it names it.
std::string UserFilePath(const std::string& name, const std::string& ini_path,
                         const std::string& data_dir);

// The folder part of a path, with its final separator ("" when none).
std::string FolderPart(const std::string& path);

}  // namespace zelkov
