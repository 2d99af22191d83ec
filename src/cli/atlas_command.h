#pragma once
#include <span>
#include <string>

#include "atlas/atlas_run.h"
#include "cli/render_options.h"

namespace zelkov {

// What `zelkov atlas`'s options ask for: the settings of every sheet, the
// job, and the output pattern.
struct AtlasOptions {
  RenderOptions render;
  AtlasJob job;
  std::string pattern;
};

// Throws UsageError; `help` tells whether the help was asked for, and then
// nothing else is checked.
AtlasOptions ParseAtlasOptions(std::span<const std::string> args, bool& help);

// `zelkov atlas`: 0 when every sheet was drawn, 1 when any sheet or the job
// failed, 2 for a bad command line.
int RunAtlasCommand(std::span<const std::string> args);

}  // namespace zelkov
