#pragma once
#include <span>
#include <string>

namespace zelkov {

// `zelkov terrain ...`: runs the converter `zelkov-terrain` that sits beside
// this program (or on PATH), handing it the arguments unchanged. The
// converter alone loads GDAL, so the other commands start fast. Returns its
// exit status, or 1 when it cannot be started.
int RunTerrain(std::span<const std::string> args);

}  // namespace zelkov
