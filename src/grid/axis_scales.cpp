#include "grid/axis_scales.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "geometry/drawing.h"
#include "geometry/print_size.h"
#include "geometry/projection.h"
#include "grid/loop_guard.h"
#include "model/board.h"
#include "platform/error.h"
#include "text/catalogue.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

constexpr const char* kLonField = kFieldLonInterval;
constexpr const char* kLatField = kFieldLatInterval;
constexpr const char* kEleField = kFieldEleInterval;

// Labels on the three-view sheet's south-north panel stand more than this
// many px apart, as much more as the labels are drawn larger.
constexpr double kSnLabelSpacing = 50;

double Frac(double x) { return x - std::trunc(x); }

std::string TwoDigits(long long v) {
  std::string text = std::to_string(v);
  while (text.size() < 2) text.insert(text.begin(), '0');
  return text;
}

// `count` characters from the 1-based position `first`; fewer, or none,
// where the text is shorter.
std::string Chars(const std::string& text, std::size_t first, std::size_t count) {
  // The test is needed because substr throws when the start lies beyond the end.
  return first - 1 < text.size() ? text.substr(first - 1, count) : std::string();
}

void RequirePositive(int interval, const char* field) {
  if (interval <= 0) {
    throw UserError(
        Tr("{} が {} です: 目盛幅は 1 以上にしてください", Translated(field), interval));
  }
}

bool HasProfiles(const MapState& s) { return ShowsProfiles(s.MapsType); }

void RequireIntervals(const MapState& s) {
  RequirePositive(s.WLon, kLonField);
  RequirePositive(s.WLat, kLatField);
  if (HasProfiles(s)) RequirePositive(s.WEle, kEleField);
}

std::vector<double> Ticks(double lo, double hi, int minutes, const char* field, const char* axis,
                          int pixels) {
  RequirePositive(minutes, field);
  const double step = minutes / 60.0;
  const std::string what = Tr("{}の目盛（{} ～ {}、{} = {}）", Translated(axis), FloatToStr(lo),
                              FloatToStr(hi), Translated(field), minutes);
  double first = std::trunc(lo);
  // At least one step, then on until the bound; capped for values so large
  // that a step no longer changes them.
  const long long catch_up = CountSteps(first, step, lo, what);
  long long n = 0;
  do {
    first += step;
  } while (first < lo && ++n <= catch_up);
  std::vector<double> ticks;
  const long long rounds = CountSteps(first, step, hi, what, 1, AxisLineLimit(pixels));
  ticks.reserve(static_cast<std::size_t>(rounds));
  RunningSum(first, step, hi, rounds, [&](double v) { ticks.push_back(v); });
  return ticks;
}

std::string DegreesLabel(double degrees, int minutes, std::size_t digits) {
  const std::string dms = DegToDMS(degrees);
  // The cut relies on the degrees having exactly `digits` digits. For "139.4545" and 3, it takes
  // "139", skips the point, and takes "45" from position 5.
  std::string label = Chars(dms, 1, digits) + "°";
  // Integer division: 119 / 60 is still 1, so minutes are shown; 120 / 60 is 2 and drops them.
  if (minutes / 60 <= 1) label += Chars(dms, digits + 2, 2) + "\"";
  return label;
}

std::string ElevationLabel(long long z) { return std::to_string(z) + "m"; }

void SolidMaskTick(Surface& c, double x1, double y1, double x2, double y2, Color dotted_col) {
  SetPen(c, kBlack, 1, PenStyle::kSolid, PenMode::kMask);
  LineF(c, x1, y1, x2, y2);
  // Puts the dotted pen back, because the caller's next grid line is drawn without setting one.
  SetPen(c, dotted_col, 1, PenStyle::kDot, PenMode::kMask);
}

// Labels grown to be readable can stand too close to keep them all: each is
// written only clear of the last one written along its axis, by a quarter
// of its height, or left out with its tick kept. Labels of their own size
// are all written.
class LabelSpacing {
 public:
  explicit LabelSpacing(const MapState& s) : on_(LabelsGrow(s)) {}

  // Whether `label`, centred at `at` on an axis across the sheet (its
  // extent there its width) or down it (its height), is written.
  bool Keep(Surface& c, const std::string& label, double at, bool across) {
    if (!on_) return true;
    const double height = c.TextHeight(label);
    const double size = across ? c.TextWidth(label) : height;
    if (any_ && std::fabs(at - last_at_) < (last_size_ + size) / 2 + height / 4) return false;
    any_ = true;
    last_at_ = at;
    last_size_ = size;
    return true;
  }

 private:
  bool on_;
  bool any_ = false;
  double last_at_ = 0, last_size_ = 0;
};

void DrawLongitudeTick(const MapState& s, Surface& c, bool graticule, double lon,
                       LabelSpacing& spacing) {
  const std::string label = LongitudeLabel(lon, s.WLon);
  const double x = LonToX(s, lon);
  const bool labelled = spacing.Keep(c, label, x, true);
  const bool plan = ShowsPlan(s.MapsType);
  const bool profile = HasProfiles(s);
  if (profile) {
    // The profiles-only sheet's tick reaches one pixel further down.
    const double tick_end = s.WEBase + (s.MapsType == MapType::kProfiles ? 4 : 3);
    LineF(c, x, s.WEBase, x, graticule ? s.WEBase - s.ProfileDepth : tick_end);
  }
  if (plan) LineF(c, x, s.MapBottom, x, graticule ? s.MapTop : s.MapBottom + 3);
  if (!labelled) return;
  if (profile) PutText(c, TextAnchor::kBelow, label, x, s.WEBase + 3);
  if (plan) PutText(c, TextAnchor::kBelow, label, x, s.MapBottom + 3);
}

void DrawLatitudeTick(const MapState& s, Surface& c, bool graticule, double lat,
                      LabelSpacing& spacing) {
  const std::string label = LatitudeLabel(lat, s.WLat);
  switch (s.MapsType) {
    case MapType::kPlan: {
      const double y = LatToY(s, lat);
      LineF(c, s.MapLeft, y, graticule ? s.MapRight : s.MapLeft + 4, y);
      if (spacing.Keep(c, label, y, false)) PutText(c, TextAnchor::kLeft, label, s.MapLeft, y);
      break;
    }
    case MapType::kProfiles: {
      const double x = (MercY(lat) - s.MY1) * s.ScaleY + s.MapBottom;
      LineF(c, x, s.SNBase, x, graticule ? s.SNBase - s.ProfileDepth : s.SNBase + 3);
      if (spacing.Keep(c, label, x, true)) PutText(c, TextAnchor::kBelow, label, x, s.SNBase + 3);
      break;
    }
    case MapType::kThreeView: {
      const double y = LatToY(s, lat);
      if (graticule) {
        LineF(c, s.MapLeft, y, s.MapRight, y);
        LineF(c, s.SNBase, y, s.SNBase - s.ProfileDepth, y);
      } else {
        LineF(c, s.MapLeft, y, s.MapLeft - 3, y);
        LineF(c, s.SNBase, y, s.SNBase + 3, y);
      }
      if (spacing.Keep(c, label, y, false)) PutText(c, TextAnchor::kLeft, label, s.MapLeft - 2, y);
      break;
    }
    default:
      break;
  }
}

void DrawElevationScale(const MapState& s, Surface& c, bool lines,
                        const std::vector<ElevationStep>& steps) {
  const Color dotted = s.MshLineColor;
  SetPen(c, dotted, 1, PenStyle::kDot, PenMode::kMask);
  // The west-east panel, and the lower panel of the profiles-only sheet,
  // both with elevation growing upwards from `base`.
  auto upright = [&](int base, const ElevationStep& e, const std::string& label) {
    const double y = base - e.r;
    if (lines) LineF(c, s.MapLeft, y, s.MapRight, y);
    SolidMaskTick(c, s.MapLeft - 3, y, s.MapLeft, y, dotted);
    PutText(c, TextAnchor::kLeft, label, s.MapLeft - 3, y);
  };
  for (const ElevationStep& e : steps) {
    const std::string label = ElevationLabel(e.z);
    upright(s.WEBase, e, label);
    if (s.MapsType == MapType::kProfiles) upright(s.SNBase, e, label);
    if (s.MapsType == MapType::kThreeView) {
      // Elevation grows leftwards from SNBase in this panel, so the step's r is taken off x
      // instead of y.
      const double x = s.SNBase - e.r;
      if (lines) LineF(c, x, s.MapBottom, x, s.MapTop);
      // Grid lines are drawn for every step, but ticks and labels only where they have room.
      if (e.sn_labelled) {
        SolidMaskTick(c, x, s.MapBottom, x, s.MapBottom + 4, dotted);
        PutText(c, TextAnchor::kBelow, label, x, s.MapBottom + 3);
      }
    }
  }
}

}  // namespace

std::string DegToDMS(double x) {
  double d = std::trunc(x);
  const double mf = Frac(x) * 60;
  long long m = static_cast<long long>(std::trunc(mf));
  // Rounding can reach 60, hence the two carries. For 35.99999, mf is 59.9994, so m is 59 and s
  // rounds from 59.96 to 60; s becomes 0, m goes to 60 and then 0, and d becomes 36.
  long long s = RoundHalfEven(Frac(mf - static_cast<double>(m)) * 60);
  if (s >= 60) {
    s -= 60;
    m += 1;
  }
  if (m >= 60) {
    m -= 60;
    d += 1;
  }
  // + 0.0 turns a truncated -0 into 0.
  return fmt::format("{:.0f}", d + 0.0) + "." + TwoDigits(m) + TwoDigits(s);
}

std::string LongitudeLabel(double lon, int wlon) { return DegreesLabel(lon, wlon, 3); }
std::string LatitudeLabel(double lat, int wlat) { return DegreesLabel(lat, wlat, 2); }

void CheckAxisScales(const MapState& s) {
  RequireIntervals(s);
  // Called only for their exceptions, in the order WriteAxisValue uses, so both report the same
  // error first.
  LongitudeTicks(s);
  LatitudeTicks(s);
  if (HasProfiles(s)) ElevationSteps(s);
}

std::vector<double> LongitudeTicks(const MapState& s) {
  return Ticks(s.GX1, s.GX2, s.WLon, kLonField, "経度", LongitudeAxisPixels(s));
}

std::vector<double> LatitudeTicks(const MapState& s) {
  return Ticks(s.GY1, s.GY2, s.WLat, kLatField, "緯度", LatitudeAxisPixels(s));
}

std::vector<ElevationStep> ElevationSteps(const MapState& s) {
  RequirePositive(s.WEle, kEleField);
  const long long rounds = CountSteps(
      0, s.WEle, s.GH2,
      Tr("標高の目盛（0 ～ {} m、{} = {}）", FloatToStr(s.GH2), Translated(kEleField), s.WEle), 1,
      AxisLineLimit(ElevationAxisPixels(s)));
  std::vector<ElevationStep> steps;
  steps.reserve(static_cast<std::size_t>(rounds));
  const double spacing = kSnLabelSpacing * LabelRoom(s);
  double last = -std::numeric_limits<double>::infinity();  // the first step is labelled
  for (long long k = 0; k < rounds; ++k) {
    const long long z = k * s.WEle;
    if (static_cast<double>(z) > s.GH2) break;
    const double r = static_cast<double>(z) * s.ScaleZ;
    const bool labelled = r > last + spacing;
    if (labelled) last = r;
    steps.push_back({z, r, labelled});
  }
  return steps;
}

void WriteAxisValue(const MapState& s, const Board& board, Surface& c) {
  // The intervals are checked all three before any tick is made, and every
  // tick is known before the first is drawn, so a refused value leaves the
  // layer as it was.
  RequireIntervals(s);
  const std::vector<double> lons = LongitudeTicks(s);
  const std::vector<double> lats = LatitudeTicks(s);
  const std::vector<ElevationStep> steps =
      HasProfiles(s) ? ElevationSteps(s) : std::vector<ElevationStep>{};

  const bool graticule = board.MScale.IsChecked(CodeOf(DivisionLines::kGraticule));
  if (graticule) {
    SetPen(c, s.MshLineColor, 1, PenStyle::kDot, PenMode::kCopy);
  } else {
    SetPen(c, s.MapLineColor, 1, PenStyle::kSolid, PenMode::kCopy);
  }
  c.font().size = LabelFontSize(s);
  c.brush().color = s.LabelBackColor;

  LabelSpacing lon_spacing(s), lat_spacing(s);
  for (double lon : lons) DrawLongitudeTick(s, c, graticule, lon, lon_spacing);
  for (double lat : lats) DrawLatitudeTick(s, c, graticule, lat, lat_spacing);
  if (HasProfiles(s))
    DrawElevationScale(s, c, !board.MScale.IsChecked(CodeOf(DivisionLines::kNone)), steps);
  SetPen(c, s.MapLineColor, 1, PenStyle::kSolid, PenMode::kCopy);
}

}  // namespace zelkov
