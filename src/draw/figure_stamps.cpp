#include "draw/figure_stamps.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "draw/canvas.h"

namespace zelkov {
namespace {

// Stamps are made for every marker up to this reach, so the cost of a
// marker follows its area without a step. Beyond it a marker covers most of
// a sheet, and drawing it directly costs its visible area too; the two
// patches a stamp is made on stay at a few megabytes.
constexpr std::int64_t kMaxStampReach = 512;

// Every pixel of the figure lies within this distance of its centre: its
// points bound it, 2 px strokes reach one pixel further.
std::int64_t ReachOf(const Figure& figure) { return FigureExtent(figure) + 2; }

// Whether the stamp's reach lies on the canvas's raster. The raster's size,
// not the canvas's: that is a virtual call, and this runs several times for
// every figure of a batch.
bool StampFits(const Canvas& canvas, int reach, int cx, int cy) {
  const Raster& r = canvas.Pixels();
  return FigureStamps::Fits(reach, cx, cy, r.Width(), r.Height());
}

// Whether any of the n pixels from p on is `color`. Stamps' rows are a few
// pixels long: in blocks of four that overlap at the end rather than pixel
// by pixel, with one branch for the row.
bool HasColor(const Color* p, int n, Color color) {
#if defined(__SSE2__)
  if (n >= 4) {
    const __m128i wanted = _mm_set1_epi32(static_cast<int>(color));
    const auto block = [&](int at) {
      __m128i pixels;
      std::memcpy(&pixels, p + at, sizeof pixels);
      return _mm_cmpeq_epi32(pixels, wanted);
    };
    __m128i found = block(n - 4);
    for (int at = 0; at + 4 < n; at += 4) found = _mm_or_si128(found, block(at));
    return _mm_movemask_epi8(found) != 0;
  }
#endif
  bool found = false;
  for (int i = 0; i < n; ++i) found |= p[i] == color;
  return found;
}

// Copies n pixels, as HasColor reads them: in blocks of four that overlap at
// the end, or in two pairs below four.
void CopyPixels(Color* to, const Color* from, int n) {
  constexpr std::size_t kBlock = 4 * sizeof(Color);
  if (n >= 4) {
    for (int at = 0; at + 4 < n; at += 4) std::memcpy(to + at, from + at, kBlock);
    std::memcpy(to + n - 4, from + n - 4, kBlock);
  } else if (n >= 2) {
    std::memcpy(to, from, 2 * sizeof(Color));
    std::memcpy(to + n - 2, from + n - 2, 2 * sizeof(Color));
  } else if (n == 1) {
    *to = *from;
  }
}

}  // namespace

std::int64_t FigureExtent(const Figure& figure) {
  std::int64_t far = 0;
  for (int i = 0; i < figure.count; ++i) {
    const Point& p = figure.points[static_cast<std::size_t>(i)];
    far = std::max<std::int64_t>({far, std::llabs(p.x), std::llabs(p.y)});
  }
  return far;
}

// Pixels are added in row order, left to right.
void FigureStamps::AddPixel(std::vector<Run>& runs, int dx, int dy, Color color) {
  if (!runs.empty()) {
    Run& last = runs.back();
    if (last.dy == dy && last.dx + last.length == dx && last.color == color) {
      ++last.length;
      return;
    }
  }
  runs.push_back({dx, dy, 1, color});
}

// The figure is drawn twice on a patch of a background colour that is
// neither of its colours: with the fill and without. Pixels that differ from
// the background without the fill are painted whatever lies beneath; those
// only the fill changed are the fill's reach. A fill that reached the patch's
// edge would not be bounded by the rim: such a figure is never stamped.
FigureStamps::Stamp FigureStamps::MakeStamp(const Figure& figure) {
  Stamp stamp;
  stamp.figure = figure;
  const std::int64_t far = ReachOf(figure);
  if (far > kMaxStampReach) return stamp;
  Color background = 1;
  while (background == figure.rim || background == figure.fill) ++background;
  const int reach = static_cast<int>(far);
  const int side = 2 * reach + 1;
  const Point away{-side, -side};
  Canvas with_fill(side, side), outline_only(side, side);
  for (Canvas* patch : {&with_fill, &outline_only}) {
    patch->Pixels().Fill(background);
    patch->MoveTo(away.x, away.y);
  }
  with_fill.DrawFigureDirect(figure, reach, reach, true);
  outline_only.DrawFigureDirect(figure, reach, reach, false);
  for (int y = 0; y < side; ++y) {
    int first = side, last = -1;
    for (int x = 0; x < side; ++x) {
      const Color fixed = outline_only.Pixels().Pixel(x, y);
      const Color final = with_fill.Pixels().Pixel(x, y);
      Color painted = fixed;
      if (fixed != background) {
        AddPixel(stamp.fixed, x - reach, y - reach, fixed);
      } else if (final != background) {
        const bool edge = x == 0 || y == 0 || x == side - 1 || y == side - 1;
        if (edge) return stamp;
        AddPixel(stamp.filled, x - reach, y - reach, final);
        painted = final;
      } else {
        continue;
      }
      if (last >= 0 && last == x - 1) {
        ++stamp.painted.back().length;
      } else {
        stamp.painted.push_back(
            {x - reach, y - reach, 1, static_cast<std::uint32_t>(stamp.colors.size())});
      }
      stamp.colors.push_back(painted);
      first = std::min(first, x);
      last = x;
    }
    if (last >= 0) stamp.extent.push_back({first - reach, y - reach, last - first + 1, 0});
  }
  if (!stamp.extent.empty()) {
    // The rows come in order, each from its first pixel to its last.
    stamp.bounds = {side, stamp.extent.front().dy, -side, stamp.extent.back().dy};
    for (const Run& row : stamp.extent) {
      stamp.bounds.x0 = std::min<std::int64_t>(stamp.bounds.x0, row.dx);
      stamp.bounds.x1 = std::max<std::int64_t>(stamp.bounds.x1, row.dx + row.length - 1);
    }
  }
  const Point end = with_fill.PenPos();
  stamp.moves_pen = end != away;
  stamp.pen_end = {end.x - reach, end.y - reach};
  stamp.reach = reach;
  stamp.usable = true;
  return stamp;
}

const FigureStamps::Stamp& FigureStamps::StampFor(const Figure& figure) {
  // Runs of points share a figure: the last one is tried first.
  if (last_ < stamps_.size() && stamps_[last_].figure == figure) return stamps_[last_];
  for (last_ = 0; last_ < stamps_.size(); ++last_) {
    if (stamps_[last_].figure == figure) return stamps_[last_];
  }
  stamps_.push_back(MakeStamp(figure));
  return stamps_.back();
}

void FigureStamps::Draw(Canvas& canvas, const Figure& figure, int cx, int cy) {
  Draw(canvas, StampFor(figure), cx, cy);
}

void FigureStamps::Prefetch(const Canvas& canvas, const Figure& figure, int cx, int cy) {
  Prefetch(canvas, StampFor(figure), cx, cy);
}

int FigureStamps::Reach(const Stamp& stamp) { return stamp.usable ? stamp.reach : -1; }

FigureStamps::Box FigureStamps::Touches(const Canvas& canvas, const Stamp& stamp, int cx, int cy) {
  const Raster& r = canvas.Pixels();
  return Touches(stamp, cx, cy, r.Width(), r.Height(), canvas.pen().mode == PenMode::kCopy);
}

void FigureStamps::Draw(Canvas& canvas, const Stamp& stamp, int cx, int cy) {
  const Figure& figure = stamp.figure;
  if (!stamp.usable || !StampFits(canvas, stamp.reach, cx, cy) ||
      canvas.pen().mode != PenMode::kCopy) {
    canvas.DrawFigureDirect(figure, cx, cy, true);
    return;
  }
  Raster& r = canvas.Pixels();
  Color* const centre = r.Row(cy) + cx;
  const std::ptrdiff_t width = r.Width();
  const auto at = [&](const auto& run) { return centre + run.dy * width + run.dx; };
  // A pixel of the rim colour inside stops the fill short of the stamp: then
  // the canvas fills from the centre after the rim.
  const bool fill_as_stamped =
      std::none_of(stamp.filled.begin(), stamp.filled.end(),
                   [&](const Run& run) { return HasColor(at(run), run.length, figure.rim); });
  if (fill_as_stamped) {
    for (const Span& span : stamp.painted) {
      CopyPixels(at(span), &stamp.colors[span.first], span.length);
    }
  } else {
    for (const Run& run : stamp.fixed) std::fill(at(run), at(run) + run.length, run.color);
    const Color kept_brush = canvas.brush().color;
    canvas.brush().color = figure.fill;
    // The rim just painted closes the fill in within the stamp's reach.
    canvas.FloodFillNear(cx, cy, figure.rim, stamp.reach);
    canvas.brush().color = kept_brush;
  }
  Pen& pen = canvas.pen();
  pen.style = PenStyle::kSolid;
  pen.width = 1;
  pen.color = figure.rim;
  if (stamp.moves_pen) canvas.Canvas::MoveTo(cx + stamp.pen_end.x, cy + stamp.pen_end.y);
}

void FigureStamps::Prefetch(const Canvas& canvas, const Stamp& stamp, int cx, int cy) {
  if (!stamp.usable || !StampFits(canvas, stamp.reach, cx, cy)) return;
  // One request per cache line: more would only wait for the earlier ones.
  constexpr std::uintptr_t kLine = 64;
  const Raster& r = canvas.Pixels();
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

}  // namespace zelkov
