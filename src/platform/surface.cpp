/*
 * Measures text in the surface's current font and puts pen, brush, font and position back to their
 * starting values.
 */
#include "platform/surface.h"

#include "platform/text_render.h"

namespace zelkov {

int Surface::TextWidth(std::string_view utf8) const { return MeasureText(font_, utf8).width; }

int Surface::TextHeight(std::string_view utf8) const { return MeasureText(font_, utf8).height; }

void Surface::ResetState() {
  pen_ = Pen{};
  brush_ = Brush{};
  font_ = DefaultFont();
  pos_ = {};
}

}  // namespace zelkov
