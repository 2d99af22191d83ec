#pragma once
#include <span>
#include <string>

namespace zelkov {

// `zelkov render`: 0 on success, 1 when drawing or writing failed, 2 for a
// bad command line.
int RunRender(std::span<const std::string> args);

}  // namespace zelkov
