#pragma once
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>

#include "draw/surface.h"
#include "model/legend_editor.h"
#include "model/map_state.h"

namespace zelkov {

// Where the legend's parts go, in sheet pixels. Row i (1..rows) is centred
// on y = top + i * row_height; the frame, when drawn, runs from (left, top)
// to (right, bottom), one row height above the first row's centre and one
// below the last. Positions beyond int, for a box placed near its ends, are
// held at the ends.
struct LegendLayout {
  int left = 0, top = 0, right = 0, bottom = 0;
  int row_height = 0;  // (text height div 2) * 3
  int marker_x = 0;    // centre of the markers
  int text_x = 0;      // the texts start 2 px right of this
  int RowY(int row) const {
    return static_cast<int>(std::clamp<std::int64_t>(
        std::int64_t{top} + std::int64_t{row} * row_height, INT_MIN, INT_MAX));
  }
};

// The layout for a box at (lx, ly): text_height is the height of the first
// row's text, text_width the widest text. A frame moves the rows right by
// half a row height.
LegendLayout LegendGeometry(int lx, int ly, int text_height, int text_width, int rows, bool frame);

// Where the corner of a legend box placed as `placed` goes when its texts
// grow and the box becomes width x height px: the box keeps its edge on the
// side of the sheet its centre is on (left or right, top or bottom) and grows
// away from it, then moves back onto the sheet as far as it fits.
Point GrownLegendCorner(const LegendLayout& placed, int width, int height, int sheet_width,
                        int sheet_height);

// Draws the legend of rows 1..GroupNo on the plot layer: markers
// MarkStyles[i], texts of the legend rows, a black frame when LegendFrame is
// set. The font size is LegendFontSize (FontSize * ScaleFactorLegend, or
// larger to print at MinTextPt) during the drawing and FontSize afterwards;
// a legend whose texts grew so is placed by GrownLegendCorner. A position
// edit that is not an integer throws UserError before anything is drawn.
void DrawLegend(Surface& image, const MapState& s, const LegendEditor& legend);

// The title centred above (SheetWidth div 2, SheetHeight - 10) in
// TitleFontSize points (FontSize * ScaleFactorHeader, or larger to print at
// MinTextPt); the font size stays so.
void DrawTitle(Surface& image, const MapState& s, std::string_view title);

}  // namespace zelkov
