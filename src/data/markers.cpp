#include "data/markers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "geometry/drawing.h"
#include "geometry/projection.h"
#include "platform/number_conv.h"

namespace zelkov {
namespace {

void Stroke(Canvas& image, int x1, int y1, int x2, int y2) {
  image.MoveTo(x1, y1);
  image.LineTo(x2, y2);
}

// A closed outline through the points, back to the first, then, with
// `fill`, the inside filled from the centre.
template <std::size_t N>
void Outline(Canvas& image, const Point (&points)[N], int cx, int cy, Color border, bool fill) {
  image.MoveTo(points[0].x, points[0].y);
  for (std::size_t i = 1; i < N; ++i) image.LineTo(points[i].x, points[i].y);
  image.LineTo(points[0].x, points[0].y);
  if (fill) image.FloodFill(cx, cy, border);
}

// Beyond this half extent a marker covers any sheet; the limit keeps the
// shape's corners within int.
constexpr int kMaxMarkSize = 1 << 20;

// Every pixel of a marker of half extent s lies within this distance of its
// centre: the triangles reach 1.25 s, width-2 strokes one pixel more.
std::int64_t Reach(std::int64_t s) { return 2 * std::llabs(s) + 2; }

bool MayShow(const Canvas& image, std::int64_t x, std::int64_t y, std::int64_t s) {
  const std::int64_t reach = Reach(s);
  return x + reach >= 0 && y + reach >= 0 && x - reach < image.Width() &&
         y - reach < image.Height();
}

// The shape of the style at (x, y) with the pen and brush already set; the
// border fill only with `fill`.
void DrawShape(Canvas& image, const TMarkStyle& style, int x, int y, bool fill) {
  const int s = std::clamp<int>(style.Size, -kMaxMarkSize, kMaxMarkSize);
  if (!MayShow(image, x, y, s)) return;
  const Color border = style.PenColor;
  // The centre seeds the fill of the closed shapes; at size 0 no outline
  // surrounds it and the fill would run over the whole plot layer.
  const bool closed = (style.Shape >= kShapeCircle && style.Shape <= kShapeTriangleDown) ||
                      style.Shape == kShapeDiamond;
  if (closed && s == 0) return;
  // The triangles reach 1.25 s from the centre at the apex, 0.75 s at the base.
  const int a = RoundHalfEven(s * 1.25);
  const int b = RoundHalfEven(s * 0.75);
  switch (style.Shape) {
    case kShapeCircle:
      image.Ellipse(x - s, y - s, x + s, y + s);
      if (fill) image.FloodFill(x, y, border);
      break;
    case kShapeSquare:
      image.Rectangle(x - s, y - s, x + s, y + s);
      if (fill) image.FloodFill(x, y, border);
      break;
    case kShapeTriangleUp:
      Outline(image, {{x, y - a}, {x + s, y + b}, {x - s, y + b}}, x, y, border, fill);
      break;
    case kShapeTriangleDown:
      Outline(image, {{x, y + a}, {x + s, y - b}, {x - s, y - b}}, x, y, border, fill);
      break;
    case kShapeDiamond:
      Outline(image, {{x, y - s}, {x + s, y}, {x, y + s}, {x - s, y}}, x, y, border, fill);
      break;
    case kShapePlus:
      image.pen().width = 2;
      Stroke(image, x, y - s, x, y + s);
      Stroke(image, x - s, y, x + s, y);
      image.pen().width = 1;
      break;
    case kShapeCross:
      image.pen().width = 2;
      Stroke(image, x - s, y - s, x + s, y + s);
      Stroke(image, x - s, y + s, x + s, y - s);
      image.pen().width = 1;
      break;
    case kShapeAsterisk: {
      // Six arms 60 degrees apart: one upright stroke and two slanted ones.
      const int dx = RoundHalfEven(s * 0.8660254037844386);
      const int dy = RoundHalfEven(s * 0.5);
      image.pen().width = 2;
      Stroke(image, x, y - s, x, y + s);
      Stroke(image, x - dx, y - dy, x + dx, y + dy);
      Stroke(image, x - dx, y + dy, x + dx, y - dy);
      image.pen().width = 1;
      break;
    }
    default:
      break;
  }
}

void DrawMarkAt(Canvas& image, const TMarkStyle& style, int x, int y, bool fill) {
  Pen& pen = image.pen();
  pen.style = PenStyle::kSolid;
  pen.width = 1;
  pen.color = style.PenColor;
  const Color kept_brush = image.brush().color;
  image.brush().color = style.FillColor;
  DrawShape(image, style, x, y, fill);
  image.brush().color = kept_brush;
}

// Stamps are made for the sizes the legend lists offer and a little more.
constexpr int kMaxStampSize = 32;

// Whether every pixel within `reach` of (cx, cy) lies on the raster. In 64
// bits: a centre far off the sheet has been rounded to an end of int.
bool StampFits(const Canvas& image, int reach, int cx, int cy) {
  const std::int64_t x = cx, y = cy;
  return x - reach >= 0 && y - reach >= 0 && x + reach < image.Width() &&
         y + reach < image.Height();
}

}  // namespace

void DrawMark(Canvas& image, const TMarkStyle& style, double x, double y) {
  DrawMarkAt(image, style, RoundHalfEven(x), RoundHalfEven(y), true);
}

// Pixels are added in row order, left to right.
void MarkStamps::AddPixel(std::vector<Run>& runs, int dx, int dy, Color color) {
  if (!runs.empty()) {
    Run& last = runs.back();
    if (last.dy == dy && last.dx + last.length == dx && last.color == color) {
      ++last.length;
      return;
    }
  }
  runs.push_back({dx, dy, 1, color});
}

// The style is drawn twice on a patch of a background colour that is neither
// of its colours: with the fill and without. Pixels that differ from the
// background without the fill are painted whatever lies beneath; those only
// the fill changed are the fill's reach. A fill that reached the patch's edge
// would not be bounded by the outline: such a style is never stamped.
MarkStamps::Stamp MarkStamps::MakeStamp(const TMarkStyle& style) {
  Stamp stamp;
  stamp.style = style;
  if (style.Size > kMaxStampSize || style.Size < -kMaxStampSize) return stamp;
  Color background = 1;
  while (background == style.PenColor || background == style.FillColor) ++background;
  const int reach = static_cast<int>(Reach(style.Size));
  const int side = 2 * reach + 1;
  const Point away{-side, -side};
  Canvas with_fill(side, side), outline_only(side, side);
  for (Canvas* patch : {&with_fill, &outline_only}) {
    patch->Pixels().Fill(background);
    patch->MoveTo(away.x, away.y);
  }
  DrawMarkAt(with_fill, style, reach, reach, true);
  DrawMarkAt(outline_only, style, reach, reach, false);
  for (int y = 0; y < side; ++y) {
    int first = side, last = -1;
    for (int x = 0; x < side; ++x) {
      const Color fixed = outline_only.Pixels().Pixel(x, y);
      const Color final = with_fill.Pixels().Pixel(x, y);
      if (fixed != background) {
        AddPixel(stamp.fixed, x - reach, y - reach, fixed);
      } else if (final != background) {
        const bool edge = x == 0 || y == 0 || x == side - 1 || y == side - 1;
        if (edge) return stamp;
        AddPixel(stamp.filled, x - reach, y - reach, final);
      } else {
        continue;
      }
      first = std::min(first, x);
      last = x;
    }
    if (last >= 0) stamp.extent.push_back({first - reach, y - reach, last - first + 1, 0});
  }
  const Point end = with_fill.PenPos();
  stamp.moves_pen = end != away;
  stamp.pen_end = {end.x - reach, end.y - reach};
  stamp.reach = reach;
  stamp.usable = true;
  return stamp;
}

const MarkStamps::Stamp& MarkStamps::StampFor(const TMarkStyle& style) {
  // Runs of points share a style: the last one is tried first.
  if (last_ < stamps_.size() && stamps_[last_].style == style) return stamps_[last_];
  for (last_ = 0; last_ < stamps_.size(); ++last_) {
    if (stamps_[last_].style == style) return stamps_[last_];
  }
  stamps_.push_back(MakeStamp(style));
  return stamps_.back();
}

void MarkStamps::Draw(Canvas& image, const TMarkStyle& style, double x, double y) {
  const int cx = RoundHalfEven(x);
  const int cy = RoundHalfEven(y);
  const Stamp& stamp = StampFor(style);
  if (!stamp.usable || !StampFits(image, stamp.reach, cx, cy) ||
      image.pen().mode != PenMode::kCopy) {
    DrawMarkAt(image, style, cx, cy, true);
    return;
  }
  Raster& r = image.Pixels();
  // A pixel of the pen colour inside stops the fill short of the stamp: then
  // the canvas fills from the centre after the outline.
  const bool fill_as_stamped =
      std::none_of(stamp.filled.begin(), stamp.filled.end(), [&](const Run& run) {
        const Color* p = r.Row(cy + run.dy) + cx + run.dx;
        return std::find(p, p + run.length, style.PenColor) != p + run.length;
      });
  const auto paint = [&](const Run& run) {
    Color* p = r.Row(cy + run.dy) + cx + run.dx;
    std::fill(p, p + run.length, run.color);
  };
  std::for_each(stamp.fixed.begin(), stamp.fixed.end(), paint);
  if (fill_as_stamped) {
    std::for_each(stamp.filled.begin(), stamp.filled.end(), paint);
  } else {
    const Color kept_brush = image.brush().color;
    image.brush().color = style.FillColor;
    image.FloodFill(cx, cy, style.PenColor);
    image.brush().color = kept_brush;
  }
  Pen& pen = image.pen();
  pen.style = PenStyle::kSolid;
  pen.width = 1;
  pen.color = style.PenColor;
  if (stamp.moves_pen) image.MoveTo(cx + stamp.pen_end.x, cy + stamp.pen_end.y);
}

void MarkStamps::Prefetch(const Canvas& image, const TMarkStyle& style, double x, double y) {
  const Stamp& stamp = StampFor(style);
  if (!stamp.usable) return;
  const int cx = RoundHalfEven(x);
  const int cy = RoundHalfEven(y);
  if (!StampFits(image, stamp.reach, cx, cy)) return;
  // One request per cache line: more would only wait for the earlier ones.
  constexpr std::uintptr_t kLine = 64;
  const Raster& r = image.Pixels();
  for (const Run& run : stamp.extent) {
    const Color* first = r.Row(cy + run.dy) + cx + run.dx;
    const Color* last = first + run.length - 1;
    __builtin_prefetch(first, 1);
    if (reinterpret_cast<std::uintptr_t>(first) / kLine !=
        reinterpret_cast<std::uintptr_t>(last) / kLine) {
      __builtin_prefetch(last, 1);
    }
  }
}

namespace {

const TMarkStyle* StyleOf(const MapState& s, int mk) {
  if (mk < 0 || mk >= static_cast<int>(s.MarkStyles.size())) return nullptr;
  return &s.MarkStyles[static_cast<std::size_t>(mk)];
}

// Canvas positions of the views.
double PlanX(const MapState& s, double lon) { return LonToX(s, lon); }
double PlanY(const MapState& s, double lat) { return LatToY(s, lat); }
double WestEastY(const MapState& s, double z) { return s.WEBase - (z - s.GH1) * s.ScaleZ; }
double FlatSouthNorthX(const MapState& s, double lat) {
  return (MercY(lat) - s.MY1) * s.ScaleY + s.MapLeft;
}
double FlatSouthNorthY(const MapState& s, double z) { return s.SNBase - (z - s.GH1) * s.ScaleZ; }
double StandingSouthNorthX(const MapState& s, double z) {
  return s.SNBase - (z - s.GH1) * s.ScaleZ;
}

void Plot(const MapState& s, Canvas& image, double x, double y, int mk) {
  if (const TMarkStyle* style = StyleOf(s, mk)) DrawMark(image, *style, x, y);
}

}  // namespace

MarkPlaces PlacesOf(const MapState& s, double lon, double lat, double z) {
  MarkPlaces p;
  const auto add = [&p](double x, double y) {
    p.x[p.count] = x;
    p.y[p.count] = y;
    ++p.count;
  };
  switch (s.MapsType) {
    case 1:
      add(PlanX(s, lon), PlanY(s, lat));
      break;
    case 2:
      add(PlanX(s, lon), WestEastY(s, z));
      add(FlatSouthNorthX(s, lat), FlatSouthNorthY(s, z));
      break;
    case 3: {
      // The standing profile shares the plan map's y, the west-east one its x.
      const double x = PlanX(s, lon), y = PlanY(s, lat);
      add(x, y);
      add(x, WestEastY(s, z));
      add(StandingSouthNorthX(s, z), y);
      break;
    }
    default:
      break;
  }
  return p;
}

void PlottingH(const MapState& s, Canvas& image, double px, double py, int mk) {
  Plot(s, image, PlanX(s, px), PlanY(s, py), mk);
}

void PlottingLE(const MapState& s, Canvas& image, double px, double pz, int mk) {
  Plot(s, image, PlanX(s, px), WestEastY(s, pz), mk);
}

void PlottingLS(const MapState& s, Canvas& image, double py, double pz, int mk) {
  Plot(s, image, FlatSouthNorthX(s, py), FlatSouthNorthY(s, pz), mk);
}

void PlottingPS(const MapState& s, Canvas& image, double py, double pz, int mk) {
  Plot(s, image, StandingSouthNorthX(s, pz), PlanY(s, py), mk);
}

void PlotPoint(const MapState& s, Canvas& image, double lon, double lat, double elevation, int mk) {
  const TMarkStyle* style = StyleOf(s, mk);
  if (!style) return;
  const MarkPlaces p = PlacesOf(s, lon, lat, elevation);
  for (int i = 0; i < p.count; ++i) DrawMark(image, *style, p.x[i], p.y[i]);
}

void PlotPoint(const MapState& s, Canvas& image, double lon, double lat, double elevation, int mk,
               MarkStamps& stamps) {
  const TMarkStyle* style = StyleOf(s, mk);
  if (!style) return;
  const MarkPlaces p = PlacesOf(s, lon, lat, elevation);
  for (int i = 0; i < p.count; ++i) stamps.Draw(image, *style, p.x[i], p.y[i]);
}

}  // namespace zelkov
