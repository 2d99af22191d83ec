#pragma once
#include <string_view>

#include "draw/surface.h"
#include "model/map_state.h"

namespace zelkov {

// The printed widths a sheet may be given, mm, and the largest smallest
// text size, points.
inline constexpr double kLeastWidthMm = 10;
inline constexpr double kMostWidthMm = 5000;
inline constexpr double kMostMinTextPt = 72;

// The width the sheet is printed at, mm: WidthMm, or without it the sheet at
// 300 dpi (one pixel a 1/300 inch).
double PrintedWidthMm(const MapState& s);

// The size in points (1/72 inch) that a text of `font_size` (points at
// 96 dpi on the sheet, as the fonts are sized) has at the printed width.
double PrintedPoints(int font_size, const MapState& s);

// `font_size`, or, when MinTextPt is set and a text of that size would print
// smaller, the least size that prints at MinTextPt or more.
int ReadableFontSize(int font_size, const MapState& s);

// The sizes the sheet's texts are drawn in: the scale labels and the
// precision note at FontSize, the legend at FontSize * ScaleFactorLegend,
// the title at FontSize * ScaleFactorHeader, each made readable.
int LabelFontSize(const MapState& s);
int LegendFontSize(const MapState& s);
int TitleFontSize(const MapState& s);

// Whether the scale labels are drawn larger than FontSize to be readable.
bool LabelsGrow(const MapState& s);

// How much more room than the sheet's margins and spacings give the scale
// labels and the title they need: 1 unless they grew; else how many times
// the em of the sizes the sheet was laid out for (10 points, the title 15)
// theirs is, and at least 1.
double LabelRoom(const MapState& s);
double TitleRoom(const MapState& s);

// The precision note, in the labels' size, left of the plan map's lower
// right corner.
void PutPrecisionNote(Surface& layer, const MapState& s, std::string_view text);

}  // namespace zelkov
