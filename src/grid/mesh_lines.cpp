/*
 * Works out the meridians and parallels that bound mesh cells of three nested orders and draws
 * them on the panels of the sheet. A visitor function yields each line as an axis, a value in
 * degrees and a dotted flag; DrawLines turns it into panel segments through MeshLineSegments and
 * strokes them. VisitMesh3 ends by calling VisitMesh2, which ends with VisitMesh1, so coarser
 * lines are painted over finer ones. Each visitor checks its own line counts before its first
 * visit, and a refusal throws UserError.
 */
#include "grid/mesh_lines.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

#include "geometry/drawing.h"
#include "geometry/projection.h"
#include "grid/loop_guard.h"
#include "platform/error.h"
#include "text/catalogue.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

// The steps are the cells of the orders; positions are running sums of them,
// so their rounding accumulates along a loop like the classic loops did.
constexpr const DivisionLinesInfo& kFirst = DivisionLinesOf(DivisionLines::kFirst);
constexpr const DivisionLinesInfo& kSecond = DivisionLinesOf(DivisionLines::kSecond);
constexpr const DivisionLinesInfo& kThird = DivisionLinesOf(DivisionLines::kThird);
constexpr double kRowHeight = kFirst.cell_lat;  // first-order row: 40'
constexpr double kSecondLat = kSecond.cell_lat;
constexpr double kSecondLon = kSecond.cell_lon;
constexpr double kThirdLon = kThird.cell_lon;
// VisitMesh3 sums whole blocks and multiplies out the eight offsets within each, so rounding
// builds up once per block, not once per line.
constexpr double kThirdLonBlock = 8 * kThirdLon;  // eight third-order columns
constexpr double kThirdLatPerDegree = kThird.lat_cells;
// The doubles are compared exactly, so a changed cell size in the orders' table stops the build
// instead of quietly moving lines.
static_assert(kRowHeight == 2.0 / 3.0 && kSecondLat == kRowHeight / 8 && kThirdLonBlock == 0.1,
              "the steps the lines have always been drawn with");

std::string What(const char* order, const char* axis, double from, double to) {
  return Tr("{}の{}（{} ～ {}）", Translated(order), Translated(axis), FloatToStr(from),
            FloatToStr(to));
}

void Longitude(const MeshLineVisitor& visit, double lon, bool dotted) {
  visit({MeshLine::kLongitude, lon, dotted});
}
void Latitude(const MeshLineVisitor& visit, double lat, bool dotted) {
  visit({MeshLine::kLatitude, lat, dotted});
}

// The k of the first and last whole multiples k / 120 within [lo, hi]; the
// product is off by at most one, which the two corrections take back.
struct IndexRange {
  double first, last;
};
// Bounds are tested with the same division VisitMesh3 uses to place a parallel, so rounding cannot
// put one outside [lo, hi]. For lo = 35.51 the product 4261.2 rounds up to 4262, and 4261 / 120 =
// 35.508 lies below lo, so 4262 stays.
IndexRange ThirdLatitudes(double lo, double hi) {
  double first = std::ceil(lo * kThirdLatPerDegree);
  if ((first - 1) / kThirdLatPerDegree >= lo) first -= 1;
  if (first / kThirdLatPerDegree < lo) first += 1;
  double last = std::floor(hi * kThirdLatPerDegree);
  if ((last + 1) / kThirdLatPerDegree <= hi) last += 1;
  if (last / kThirdLatPerDegree > hi) last -= 1;
  return {first, last};
}

template <typename Visit>
void DrawLines(const MapState& s, Surface& canvas, Color linecol, int width, Visit visit_lines) {
  // Empty at first and so unequal to either flag: the first line always sets the pen, later ones
  // only when the style changes.
  std::optional<bool> dotted;
  visit_lines(s, [&](const MeshLine& line) {
    if (dotted != line.dotted) {
      SetPen(canvas, linecol, width, line.dotted ? PenStyle::kDot : PenStyle::kSolid,
             PenMode::kCopy);
      dotted = line.dotted;
    }
    const MeshSegments where = MeshLineSegments(s, line);
    for (int i = 0; i < where.count; ++i) {
      const Segment& g = where.segments[i];
      LineF(canvas, g.x1, g.y1, g.x2, g.y2);
    }
  });
}

// No more lines of an order than its axes have pixels.
void CheckOrderFits(const MapState& s, const char* order, double lon_spacing, double lat_spacing) {
  // At third order, 120 to 140 degrees of longitude hold 20 / 0.0125 + 1 = 1601 lines, which a map
  // 1000 px wide refuses.
  CheckLineCount(s.GX1, s.GX2, lon_spacing, What(order, "経度", s.GX1, s.GX2),
                 AxisLineLimit(LongitudeAxisPixels(s)));
  CheckLineCount(s.GY1, s.GY2, lat_spacing, What(order, "緯度", s.GY1, s.GY2),
                 AxisLineLimit(LatitudeAxisPixels(s)));
}

}  // namespace

void VisitMesh1(const MapState& s, const MeshLineVisitor& visit) {
  CheckOrderFits(s, kFirst.caption, 1, kRowHeight);
  // The order selected in MScale is dotted and the coarser ones drawn with it are solid;
  // VisitMesh2 follows the same rule.
  const bool dotted = s.MScale == CodeOf(DivisionLines::kFirst);
  double lon = std::trunc(s.GX1);
  if (s.GX1 > lon) lon += 1;
  // Rows are 2/3 degree high, hence 1.5 per degree. GY1 = 35.5 gives trunc(53.25) = 53, or 35.333,
  // which lies below the bound, so the first parallel is 36.
  double lat = std::trunc(s.GY1 * 1.5) * kRowHeight;
  if (s.GY1 > lat) lat += kRowHeight;
  const long long lons = CountSteps(lon, 1, s.GX2, What(kFirst.caption, "経度", s.GX1, s.GX2));
  const long long lats =
      CountSteps(lat, kRowHeight, s.GY2, What(kFirst.caption, "緯度", s.GY1, s.GY2));
  RunningSum(lon, 1, s.GX2, lons, [&](double x) { Longitude(visit, x, dotted); });
  RunningSum(lat, kRowHeight, s.GY2, lats, [&](double y) { Latitude(visit, y, dotted); });
}

void VisitMesh2(const MapState& s, const MeshLineVisitor& visit) {
  CheckOrderFits(s, kSecond.caption, kSecondLon, kSecondLat);
  const bool dotted = s.MScale != CodeOf(DivisionLines::kThird);
  const double lon0 = std::trunc(s.GX1);
  // Starts at the row containing GY1, not the next one, because its upper lines may be inside. For
  // GY1 = 35.45 the row is 35.333: offset 1 (35.417) is dropped and offset 2 (35.5) kept.
  const double lat0 = std::trunc(s.GY1 * 1.5) * kRowHeight;
  // Each round can visit seven lines, so the limit is applied to seven times the rounds.
  const long long lons = CountSteps(lon0, 1, s.GX2, What(kSecond.caption, "経度", s.GX1, s.GX2), 7);
  const long long lats =
      CountSteps(lat0, kRowHeight, s.GY2, What(kSecond.caption, "緯度", s.GY1, s.GY2), 7);
  // Offset 0 of each degree and row is a first-order line.
  RunningSum(lon0, 1, s.GX2, lons, [&](double d) {
    for (int i = 1; i <= 7; ++i) {
      const double lon = d + i * kSecondLon;
      if (s.GX1 <= lon && lon <= s.GX2) Longitude(visit, lon, dotted);
    }
  });
  RunningSum(lat0, kRowHeight, s.GY2, lats, [&](double row) {
    for (int i = 1; i <= 7; ++i) {
      const double lat = row + i * kSecondLat;
      if (s.GY1 <= lat && lat <= s.GY2) Latitude(visit, lat, dotted);
    }
  });
  VisitMesh1(s, visit);
}

void VisitMesh3(const MapState& s, const MeshLineVisitor& visit) {
  CheckOrderFits(s, kThird.caption, kThirdLon, 1 / kThirdLatPerDegree);
  const double lon0 = std::trunc(s.GX1);
  const long long blocks =
      CountSteps(lon0, kThirdLonBlock, s.GX2, What(kThird.caption, "経度", s.GX1, s.GX2), 8);
  const IndexRange rows = ThirdLatitudes(s.GY1, s.GY2);
  // Bounds lying between two neighbouring parallels give last = first - 1, which counts as 0
  // rounds.
  const long long lats =
      CountSteps(rows.first, 1, rows.last, What(kThird.caption, "緯度", s.GY1, s.GY2));
  RunningSum(lon0, kThirdLonBlock, s.GX2, blocks, [&](double d) {
    // Offset 0 is included here, since a block start is usually no coarser line. Positions shared
    // with the second order are visited again by VisitMesh2 below.
    for (int i = 0; i <= 7; ++i) {
      const double lon = d + i * kThirdLon;
      if (s.GX1 <= lon && lon <= s.GX2) Longitude(visit, lon, true);
    }
  });
  // Each parallel from its own index: no error builds up along the axis.
  for (long long n = 0; n < lats; ++n) {
    Latitude(visit, (rows.first + static_cast<double>(n)) / kThirdLatPerDegree, true);
  }
  VisitMesh2(s, visit);
}

// Yields at most two segments, one per panel the line crosses.
MeshSegments MeshLineSegments(const MapState& s, const MeshLine& line) {
  MeshSegments out;
  auto add = [&out](double x1, double y1, double x2, double y2) {
    out.segments[out.count++] = {x1, y1, x2, y2};
  };
  const bool plan = ShowsPlan(s.MapsType);
  if (line.axis == MeshLine::kLongitude) {
    const double x = LonToX(s, line.degrees);
    if (plan) add(x, s.MapBottom, x, s.MapTop);
    if (ShowsProfiles(s.MapsType)) add(x, s.WEBase, x, s.WEBase - s.ProfileDepth);
    return out;
  }
  if (s.MapsType == MapType::kProfiles) {
    // The south-north panel of the profiles-only sheet runs latitude along x.
    const double x = (MercY(line.degrees) - s.MY1) * s.ScaleY + s.MapBottom;
    add(x, s.SNBase, x, s.SNBase - s.ProfileDepth);
    return out;
  }
  if (plan) {
    const double y = LatToY(s, line.degrees);
    add(s.MapLeft, y, s.MapRight, y);
    // The south-north panel shares the plan map's y axis, so the parallel continues at the same
    // height.
    if (s.MapsType == MapType::kThreeView) add(s.SNBase - s.ProfileDepth, y, s.SNBase, y);
  }
  return out;
}

void DrawMesh1(const MapState& s, Surface& canvas, Color linecol, int width) {
  DrawLines(s, canvas, linecol, width, VisitMesh1);
}
void DrawMesh2(const MapState& s, Surface& canvas, Color linecol, int width) {
  DrawLines(s, canvas, linecol, width, VisitMesh2);
}
void DrawMesh3(const MapState& s, Surface& canvas, Color linecol, int width) {
  DrawLines(s, canvas, linecol, width, VisitMesh3);
}

}  // namespace zelkov
