#pragma once
#include <array>

#include "model/choices.h"

namespace zelkov {

// The paper a vector picture's page can be: none, the page being the sheet
// itself, or a sheet of paper (portrait) with the sheet centred on it.
enum class PaperSize : int { kNone = 0, kA4 = 1, kA5 = 2, kLetter = 3 };
struct PaperSizeInfo {
  PaperSize code;
  const char* name;  // the word --paper takes: "A4"
  double width_mm, height_mm;
};
inline constexpr std::array kPaperSizes{
    PaperSizeInfo{PaperSize::kA4, "A4", 210, 297},
    PaperSizeInfo{PaperSize::kA5, "A5", 148, 210},
    PaperSizeInfo{PaperSize::kLetter, "letter", 215.9, 279.4},
};
constexpr const PaperSizeInfo* FindPaperSize(int code) { return FindChoice(kPaperSizes, code); }

// The least margin left round a sheet on paper, mm.
inline constexpr double kPaperMarginMm = 10;

}  // namespace zelkov
