#pragma once
#include <string>
#include <vector>

namespace zelkov {

// Whether two paths name one file: one file on disk, whatever names and
// links lead to it (std::filesystem::equivalent), or, where a file is not
// there yet, one path once made absolute and normal.
bool SameFile(const std::string& a, const std::string& b);

// A file a command reads or writes, with what it is to the command ("データ
// ファイル", "-o"), for messages.
struct CommandFile {
  std::string role;
  std::string path;
};

// Throws UserError naming both when an output of a command is one of its
// inputs: writing it would destroy what the command reads. Empty paths are
// left out.
void RefuseOutputsOverInputs(const std::vector<CommandFile>& outputs,
                             const std::vector<CommandFile>& inputs);

}  // namespace zelkov
