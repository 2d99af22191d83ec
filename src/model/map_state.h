#pragma once
#include <string>

#include "model/choices.h"
#include "model/mark_style.h"
#include "platform/color.h"

namespace zelkov {

// The variables every drawing shares. Names are those the drawing code and
// the settings file use; units: degrees, metres, pixels (origin top left).
struct MapState {
  // Files.
  std::string IniFileName;
  std::string MapFileName;
  std::string GrdFileName;

  // Map choices.
  MapType MapsType{};
  int GridSize = 0;  // plot precision: a Precision code
  int MScale = 0;    // division lines: a DivisionLines code
  SheetPreset SheetSize{};

  // Sheet size and scales.
  int SheetWidth = 0;
  int SheetHeight = 0;
  double ScaleX = 0;  // px per degree of longitude
  double ScaleY = 0;  // px per degree of Mercator ordinate
  double ScaleZ = 0;  // px per metre

  // Bounds.
  double GX1 = 0, GX2 = 0, GY1 = 0, GY2 = 0;
  double MY1 = 0, MY2 = 0;  // Mercator ordinates of GY1, GY2 in degrees
  double GH1 = 0, GH2 = 0;

  // Tick intervals: minutes, minutes, metres.
  int WLat = 0, WLon = 0, WEle = 0;

  // Layout.
  int MapLeft = 0, MapRight = 0, MapBottom = 0, MapTop = 0;
  int WEBase = 0, SNBase = 0, ProfileDepth = 0;
  int MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;

  // Fonts.
  int FontSize = 0;
  double ScaleFactorLegend = 0;
  double ScaleFactorHeader = 0;
  // Texts smaller than this many points at the printed width are drawn
  // larger; 0 leaves them at their sizes.
  double MinTextPt = 0;

  // The sheet's printed width in millimetres; 0 prints it at 300 dpi.
  double WidthMm = 0;

  // Plotting run counters.
  int PlotCount = 0;
  int GroupNo = 0;

  MarkStyleTable MarkStyles{};

  // Line colours and widths.
  Color MapLineColor = 0;
  Color SubLineColor = 0;
  Color MshLineColor = 0;
  Color LabelBackColor = 0;
  int WcoastL = 0;
  int WadminL = 0;
  int WmeshL = 0;
};

}  // namespace zelkov
