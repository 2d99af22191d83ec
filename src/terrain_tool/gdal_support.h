#pragma once
#include <string>

namespace zelkov {

// Registers GDAL's drivers once and keeps GDAL from printing its own error
// reports; they reach the user through our messages instead.
void InitGdal();

// "<path>: <what GDAL reported>", or "<path>: <fallback>" when it reported
// nothing.
std::string GdalFailure(const std::string& path, const std::string& fallback);

}  // namespace zelkov
