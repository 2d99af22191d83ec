#include "geometry/page_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "geometry/drawing.h"
#include "geometry/print_size.h"
#include "platform/error.h"
#include "text/catalogue.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

// The quantities one layout computes; applied to the state only when valid.
struct Layout {
  // Starts as a copy of the state, so a value the sheet type does not compute, such as ScaleZ on a
  // plan sheet, keeps its earlier value.
  int MapLeft, MapRight, MapTop, MapBottom;
  int ProfileDepth, WEBase, SNBase, SheetHeight;
  double ScaleX, ScaleY, ScaleZ;
};

void RequireSpan(double from, double to, const char* what) {
  if (!(from != to) || !std::isfinite(to - from)) {
    throw UserError(Tr("{}の範囲が空か無効です（{} ～ {}）: 地図を配置できません", Translated(what),
                       FloatToStr(from), FloatToStr(to)));
  }
}

void RequireLongitudes(const MapState& s) { RequireSpan(s.GX1, s.GX2, "経度"); }
void RequireLatitudes(const MapState& s) {
  if (!std::isfinite(s.MY1) || !std::isfinite(s.MY2) || s.MY1 == s.MY2) {
    throw UserError(Tr("緯度の範囲が空か無効です（{} ～ {}）: 地図を配置できません",
                       FloatToStr(s.GY1), FloatToStr(s.GY2)));
  }
}
void RequireElevations(const MapState& s) { RequireSpan(s.GH1, s.GH2, "標高"); }

// Map height in px from the width and the Mercator span, checked before it
// becomes an integer.
int MapHeight(const MapState& s, int width) {
  const double h = width * (s.MY2 - s.MY1) / (s.GX2 - s.GX1);
  if (!std::isfinite(h) || std::fabs(h) > kMaxSheetSide) {
    throw UserError(
        Tr("地図の高さが {} px になり大きすぎます（緯度 {} ～ {}、経度 {} ～ {}、上限 {} px）",
           std::isfinite(h) ? fmt::format("{:.0f}", h) : std::string("∞"), FloatToStr(s.GY1),
           FloatToStr(s.GY2), FloatToStr(s.GX1), FloatToStr(s.GX2), kMaxSheetSide));
  }
  return RoundHalfEven(h);
}

Layout PlanLayout(const MapState& s, Layout l) {
  RequireLongitudes(s);
  RequireLatitudes(s);
  const int w = s.SheetWidth - s.MarginRight - s.MarginLeft;
  l.MapLeft = s.MarginLeft;
  l.MapRight = s.SheetWidth - s.MarginRight;
  const int h = MapHeight(s, w);
  l.MapTop = s.MarginTop;
  l.MapBottom = s.MarginTop + h;
  l.SheetHeight = s.MarginTop + h + s.MarginBottom;
  l.ScaleX = w / (s.GX2 - s.GX1);
  // Divides the rounded height, so that MY2 lands on MapTop.
  l.ScaleY = h / (s.MY2 - s.MY1);
  return l;
}

Layout ProfilesLayout(const MapState& s, Layout l) {
  RequireLongitudes(s);
  RequireLatitudes(s);
  RequireElevations(s);
  l.MapLeft = s.MarginLeft + s.MarginRight;
  l.MapRight = s.SheetWidth - s.MarginRight;
  // In this sheet MapBottom and MapTop are the x of the south and north end
  // of the south-north profile's latitude axis.
  l.MapBottom = l.MapLeft;
  l.MapTop = l.MapRight;
  const int w = l.MapRight - l.MapLeft;
  const int len = l.MapTop - l.MapBottom;
  // With a width of 1000 and margins of 60 left, 40 right and 50 top, the depth is 225, WEBase 275
  // and SNBase 560.
  l.ProfileDepth = (s.SheetWidth - s.MarginLeft - s.MarginRight) / 4;
  l.WEBase = s.MarginTop + l.ProfileDepth;
  l.SNBase = l.WEBase + s.MarginLeft + l.ProfileDepth;
  l.SheetHeight = l.SNBase + s.MarginBottom;
  l.ScaleX = w / (s.GX2 - s.GX1);
  l.ScaleY = len / (s.MY2 - s.MY1);
  l.ScaleZ = l.ProfileDepth / (s.GH2 - s.GH1);
  return l;
}

Layout ThreeViewLayout(const MapState& s, Layout l) {
  RequireLongitudes(s);
  RequireLatitudes(s);
  RequireElevations(s);
  // Five equal parts: one for the profile depth, four for the map. A width of 1000 with margins of
  // 60 left and 40 right gives q = 172, SNBase = 212, MapLeft = 272 and MapRight = 960. SNBase is
  // an x here, not a y.
  const int q = (s.SheetWidth - s.MarginRight - s.MarginLeft - s.MarginRight) / 5;
  const int w = 4 * q;
  l.ProfileDepth = q;
  const int h = MapHeight(s, w);
  l.WEBase = s.MarginTop + l.ProfileDepth;
  l.SNBase = s.MarginRight + l.ProfileDepth;
  l.MapLeft = l.SNBase + s.MarginLeft;
  l.MapRight = l.MapLeft + w;
  l.MapTop = (s.MarginLeft / 2) + l.WEBase;
  l.MapBottom = l.MapTop + h;
  l.SheetHeight = l.MapBottom + s.MarginBottom;
  l.ScaleX = w / (s.GX2 - s.GX1);
  l.ScaleY = h / (s.MY2 - s.MY1);
  l.ScaleZ = l.ProfileDepth / (s.GH2 - s.GH1);
  return l;
}

// The bottom margin holds the scale labels below the map in its first 25 px
// and the title in the rest.
constexpr int kLabelRoomBelow = 25;

// The state with the margins the layout uses: as they stand, or, where the
// texts grow to be readable, each as much wider as the labels it holds need
// more room (the title's part of the bottom margin as the title does).
MapState WithRoomForText(const MapState& s) {
  MapState grown = s;
  const double labels = LabelRoom(s);
  const double title = TitleRoom(s);
  if (labels == 1 && title == 1) return grown;
  const int labels_below = std::min(s.MarginBottom, kLabelRoomBelow);
  grown.MarginLeft = RoundHalfEven(s.MarginLeft * labels);
  grown.MarginRight = RoundHalfEven(s.MarginRight * labels);
  grown.MarginTop = RoundHalfEven(s.MarginTop * labels);
  grown.MarginBottom =
      RoundHalfEven(labels_below * labels) + RoundHalfEven((s.MarginBottom - labels_below) * title);
  // A map as narrow as its own labels has no room left.
  const int most = 2 * grown.MarginRight + grown.MarginLeft;
  if (s.SheetWidth - most < s.SheetWidth / 5) {
    throw UserError(
        Tr("文字を {} pt 以上にすると幅 {} px ({} mm) の用紙に地図の場所が残りません: "
           "文字の下限を下げるか、印刷幅か用紙を大きくしてください",
           FloatToStr(s.MinTextPt), s.SheetWidth, FloatToStr(PrintedWidthMm(s))));
  }
  return grown;
}

}  // namespace

void ReplaceMaps(MapState& s, bool show_title, Layers& layers) {
  if (show_title) s.MarginBottom = 70;
  const MapState m = WithRoomForText(s);
  Layout l{s.MapLeft, s.MapRight,    s.MapTop, s.MapBottom, s.ProfileDepth, s.WEBase,
           s.SNBase,  s.SheetHeight, s.ScaleX, s.ScaleY,    s.ScaleZ};
  switch (s.MapsType) {
    case MapType::kPlan:
      l = PlanLayout(m, l);
      break;
    case MapType::kProfiles:
      l = ProfilesLayout(m, l);
      break;
    case MapType::kThreeView:
      l = ThreeViewLayout(m, l);
      break;
    default:
      break;
  }
  if (l.SheetHeight <= 0 || l.SheetHeight > kMaxSheetSide || s.SheetWidth <= 0 ||
      s.SheetWidth > kMaxSheetSide) {
    throw UserError(Tr("用紙の大きさ {} × {} px は扱えません（緯度 {} ～ {}、経度 {} ～ {}）",
                       s.SheetWidth, l.SheetHeight, FloatToStr(s.GY1), FloatToStr(s.GY2),
                       FloatToStr(s.GX1), FloatToStr(s.GX2)));
  }
  s.MapLeft = l.MapLeft;
  s.MapRight = l.MapRight;
  s.MapTop = l.MapTop;
  s.MapBottom = l.MapBottom;
  s.ProfileDepth = l.ProfileDepth;
  s.WEBase = l.WEBase;
  s.SNBase = l.SNBase;
  s.SheetHeight = l.SheetHeight;
  s.ScaleX = l.ScaleX;
  s.ScaleY = l.ScaleY;
  s.ScaleZ = l.ScaleZ;

  NewImage(layers.CanvasM, s.SheetWidth, s.SheetHeight);
  NewImage(layers.CanvasP, s.SheetWidth, s.SheetHeight);
  FillImage(layers.CanvasM, kWhite);
  FillImage(layers.CanvasP, kWhite);
}

}  // namespace zelkov
