#pragma once
#include <span>
#include <string>

namespace zelkov {

// `zelkov atlas`: 0 when every sheet was drawn, 1 when any sheet or the job
// failed, 2 for a bad command line.
int RunAtlasCommand(std::span<const std::string> args);

}  // namespace zelkov
