#include "platform/text_render.h"

// Placeholder until the FreeType renderer lands.
namespace zelkov {
TextExtent MeasureText(const Font&, std::string_view) { return {}; }
void DrawText(Raster&, const Font&, int, int, std::string_view) {}
std::string ResolvedFontFile(const Font&) { return {}; }
}  // namespace zelkov
