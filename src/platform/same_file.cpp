/*
 * Keeps a command from writing over a file it reads, by comparing each output with each input
 * until a pair turns out to name one file.
 */
#include "platform/same_file.h"

#include <filesystem>
#include <system_error>

#include "platform/error.h"

namespace zelkov {

namespace fs = std::filesystem;

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec) && !ec) return true;
  // weakly_canonical resolves links in the part of a path that exists and only tidies the rest, so
  // an output not yet made can still match.
  const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec), ec);
  if (ec) return false;
  const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return !ec && pa == pb;
}

void RefuseOutputsOverInputs(const std::vector<CommandFile>& outputs,
                             const std::vector<CommandFile>& inputs) {
  for (const CommandFile& out : outputs) {
    if (out.path.empty()) continue;
    for (const CommandFile& in : inputs) {
      if (in.path.empty() || !SameFile(out.path, in.path)) continue;
      throw UserError(PlatformText(
          "{} {} は{} {} と同じファイルです: 読むファイルを書き換えないよう、書き出しません",
          {out.role, out.path, in.role, in.path}));
    }
  }
}

}  // namespace zelkov
