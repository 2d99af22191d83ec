#include "draw/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "draw/text_render.h"

namespace zelkov {
namespace {

using i64 = std::int64_t;
using i128 = __int128;

constexpr int kDotOn = 2;  // the dot pattern: 2 pixels on, then 2 off
constexpr int kDotPeriod = 4;
constexpr int kMaxPenWidth = 255;

int EffectiveWidth(int width) { return std::clamp(width, 1, kMaxPenWidth); }

// Rounds a / b up, for b > 0.
i128 CeilDiv(i128 a, i128 b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// A segment in the form the walk uses: pixel i (0 <= i < n) lies at
// major0 + major_sign * i along the major axis and at
// minor0 + minor_sign * f(i) along the minor one, where
// f(i) = floor((2 i d_minor + n) / (2 n)): the exact offset rounded to
// nearest, halves away from the start.
struct Segment {
  bool x_major = true;
  i64 major0 = 0, minor0 = 0;
  int major_sign = 1, minor_sign = 1;
  i64 n = 0;  // pixels, the major extent
  i64 d_minor = 0;
};

Segment MakeSegment(i64 x0, i64 y0, i64 x1, i64 y1) {
  const i64 dx = x1 - x0, dy = y1 - y0;
  const i64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  Segment s;
  s.x_major = adx >= ady;
  s.major0 = s.x_major ? x0 : y0;
  s.minor0 = s.x_major ? y0 : x0;
  s.major_sign = (s.x_major ? dx : dy) < 0 ? -1 : 1;
  s.minor_sign = (s.x_major ? dy : dx) < 0 ? -1 : 1;
  s.n = s.x_major ? adx : ady;
  s.d_minor = s.x_major ? ady : adx;
  return s;
}

// The steps [first, last] of a segment that reach the raster, with the walk's
// state at `first`: `minor` = the minor coordinate, `error` = the remainder
// of 2 first d_minor + n modulo 2 n.
struct StepRange {
  i64 first = 0, last = -1;
  i64 minor = 0, error = 0;
};

// Steps whose major coordinate lies in [0, major_size) and whose minor
// coordinate lies in [centre_low, centre_high], found from f(i) directly, so
// clipping costs the same however far away the end points lie and never
// changes the pixels inside.
StepRange ClipSteps(const Segment& s, i64 major_size, i64 centre_low, i64 centre_high) {
  StepRange r;
  r.first = std::max<i64>(s.major_sign > 0 ? -s.major0 : s.major0 - (major_size - 1), 0);
  r.last = std::min<i64>(s.major_sign > 0 ? major_size - 1 - s.major0 : s.major0, s.n - 1);
  if (r.first > r.last) return r;
  // The range of f(i) that keeps the minor coordinate inside.
  const i64 f_low = s.minor_sign > 0 ? centre_low - s.minor0 : s.minor0 - centre_high;
  const i64 f_high = s.minor_sign > 0 ? centre_high - s.minor0 : s.minor0 - centre_low;
  if (s.d_minor == 0) {
    if (f_low > 0 || f_high < 0) r.last = r.first - 1;
  } else {
    // f(i) >= k exactly when i >= (2 n k - n) / (2 d_minor).
    const auto first_step = [&](i64 k) {
      return CeilDiv(i128{2} * s.n * k - s.n, i128{2} * s.d_minor);
    };
    const i128 low = first_step(f_low);
    const i128 high = first_step(f_high + 1) - 1;
    if (low > r.first) r.first = static_cast<i64>(std::min<i128>(low, s.n));
    if (high < r.last) r.last = static_cast<i64>(std::max<i128>(high, -1));
  }
  if (r.first > r.last) return r;
  const i128 numerator = i128{2} * r.first * s.d_minor + s.n;
  r.error = static_cast<i64>(numerator % (2 * s.n));
  r.minor = s.minor0 + s.minor_sign * static_cast<i64>(numerator / (2 * s.n));
  return r;
}

// Everything the pixel loop needs, as raster indexes.
struct Walk {
  Color* pixels = nullptr;
  std::ptrdiff_t index = 0;  // pixel of the first step; off the raster for a wide pen's centre
  std::ptrdiff_t major_step = 0, minor_step = 0;
  i64 count = 0;
  i64 error = 0, increment = 0, limit = 0;  // Bresenham error: a minor step when error >= limit
  Color color = 0;
  int phase = 0;  // dot pattern position of the first step
  // Wide pens only: the run across the minor axis, offsets [run_first,
  // run_last] from the centre, clipped to [0, minor_size).
  i64 minor = 0;
  int minor_sign = 1;
  int run_first = 0, run_last = 0;
  i64 minor_size = 0;
  std::ptrdiff_t across = 0;  // index step of +1 along the minor axis
};

template <bool kMask>
inline void Plot(Color* pixels, std::ptrdiff_t index, Color color) {
  if constexpr (kMask) {
    pixels[index] &= color;
  } else {
    pixels[index] = color;
  }
}

// A one-pixel line whose steps all lie inside the raster.
template <bool kMask, bool kDot>
void WalkThin(const Walk& w) {
  Color* const pixels = w.pixels;
  std::ptrdiff_t index = w.index;
  i64 error = w.error;
  int phase = w.phase;
  for (i64 k = 0; k < w.count; ++k) {
    if (!kDot || phase < kDotOn) Plot<kMask>(pixels, index, w.color);
    if constexpr (kDot) phase = (phase + 1) & (kDotPeriod - 1);
    error += w.increment;
    if (error >= w.limit) {
      error -= w.limit;
      index += w.minor_step;
    }
    index += w.major_step;
  }
}

template <bool kMask, bool kDot>
void WalkWide(const Walk& w) {
  std::ptrdiff_t index = w.index;
  i64 minor = w.minor;
  i64 error = w.error;
  int phase = w.phase;
  for (i64 k = 0; k < w.count; ++k) {
    if (!kDot || phase < kDotOn) {
      const i64 from = std::max<i64>(w.run_first, -minor);
      const i64 to = std::min<i64>(w.run_last, w.minor_size - 1 - minor);
      for (i64 j = from; j <= to; ++j) Plot<kMask>(w.pixels, index + j * w.across, w.color);
    }
    if constexpr (kDot) phase = (phase + 1) & (kDotPeriod - 1);
    error += w.increment;
    if (error >= w.limit) {
      error -= w.limit;
      index += w.minor_step;
      minor += w.minor_sign;
    }
    index += w.major_step;
  }
}

template <bool kMask, bool kDot>
void WalkPen(const Walk& w, bool wide) {
  wide ? WalkWide<kMask, kDot>(w) : WalkThin<kMask, kDot>(w);
}

// Paints [x1, x2] of row y (already clipped) in copy or mask mode.
void PaintRun(Raster& raster, i64 y, i64 x1, i64 x2, Color color, bool mask) {
  if (x1 > x2) return;
  Color* row = raster.Row(static_cast<int>(y));
  if (mask) {
    for (i64 x = x1; x <= x2; ++x) row[x] &= color;
  } else {
    std::fill(row + x1, row + x2 + 1, color);
  }
}

struct Span {
  i64 left = 0;
  i64 right = -1;  // inclusive; left > right is empty
  bool Empty() const { return left > right; }
};

// Row y of the ellipse inscribed in the box [x1, x1 + w) x [y1, y1 + h): the
// pixels whose centres lie inside it. With u and v the offsets of a pixel
// centre from the box centre in half pixels, a pixel is inside when
// u^2 h^2 + v^2 w^2 <= w^2 h^2; the widest u has the parity of w + 1.
Span EllipseRow(i64 x1, i64 w, i64 y1, i64 h, i64 y) {
  const i64 v = 2 * (y - y1) + 1 - h;
  const long double approx =
      static_cast<long double>(w) *
      std::sqrt(static_cast<long double>(h - v) * static_cast<long double>(h + v)) /
      static_cast<long double>(h);
  i64 u = static_cast<i64>(std::floor(approx));
  constexpr i64 kExactLimit = i64{1} << 30;  // keeps the products below within 128 bits
  if (w <= kExactLimit && h <= kExactLimit) {
    const i128 bound =
        static_cast<i128>(w) * w * (static_cast<i128>(h) * h - static_cast<i128>(v) * v);
    const i128 h2 = static_cast<i128>(h) * h;
    while (static_cast<i128>(u + 1) * (u + 1) * h2 <= bound) ++u;
    while (u >= 0 && static_cast<i128>(u) * u * h2 > bound) --u;
  }
  if (((u ^ (w + 1)) & 1) != 0) --u;
  if (u < 0) return {};
  // Pixel x has u = 2 (x - x1) + 1 - w.
  return {x1 + (w - 1 - u) / 2, x1 + (w - 1 + u) / 2};
}

}  // namespace

Canvas::Canvas(int width, int height) { Reset(width, height); }

void Canvas::Reset(int width, int height) {
  Target().Reset(width, height, kWhite, *executor_);
  ResetState();
  dot_phase_ = 0;
  fill_seen_.clear();
  fill_seen_.shrink_to_fit();
}

void Canvas::MoveTo(int x, int y) {
  pos_ = {x, y};
  dot_phase_ = 0;
}

void Canvas::LineTo(int x, int y) {
  DrawSegment(pos_.x, pos_.y, x, y);
  pos_ = {x, y};
}

void Canvas::DrawSegment(i64 x0, i64 y0, i64 x1, i64 y1) {
  const Segment s = MakeSegment(x0, y0, x1, y1);
  const int start_phase = dot_phase_;
  dot_phase_ = static_cast<int>((dot_phase_ + s.n) % kDotPeriod);
  if (s.n == 0 || Target().Empty()) return;

  const i64 major_size = s.x_major ? Target().Width() : Target().Height();
  const i64 minor_size = s.x_major ? Target().Height() : Target().Width();
  const int width = EffectiveWidth(pen_.width);
  const int run_first = -(width - 1) / 2;
  const int run_last = run_first + width - 1;
  // A pen run reaches the raster when its centre lies in [centre_low, centre_high].
  const i64 centre_low = -run_last;
  const i64 centre_high = minor_size - 1 - run_first;
  const auto inside = [&](i64 major, i64 minor) {
    return major >= 0 && major < major_size && minor >= centre_low && minor <= centre_high;
  };
  StepRange steps{0, s.n - 1, s.minor0, s.n};
  if (!inside(s.major0, s.minor0) ||
      !inside(s.major0 + s.major_sign * s.n, s.minor0 + s.minor_sign * s.d_minor)) {
    steps = ClipSteps(s, major_size, centre_low, centre_high);
    if (steps.first > steps.last) return;
  }

  const i64 major = s.major0 + s.major_sign * steps.first;
  const std::ptrdiff_t stride = Target().Width();
  const std::ptrdiff_t x = s.x_major ? major : steps.minor;
  const std::ptrdiff_t y = s.x_major ? steps.minor : major;
  Walk walk;
  walk.pixels = Target().Pixels().data();
  walk.index = y * stride + x;
  walk.major_step = s.x_major ? s.major_sign : s.major_sign * stride;
  walk.minor_step = s.x_major ? s.minor_sign * stride : s.minor_sign;
  walk.count = steps.last - steps.first + 1;
  walk.error = steps.error;
  walk.increment = 2 * s.d_minor;
  walk.limit = 2 * s.n;
  walk.color = pen_.color;
  walk.phase = static_cast<int>((start_phase + steps.first) % kDotPeriod);
  walk.minor = steps.minor;
  walk.minor_sign = s.minor_sign;
  walk.run_first = run_first;
  walk.run_last = run_last;
  walk.minor_size = minor_size;
  walk.across = s.x_major ? stride : 1;

  const bool wide = width > 1;
  const bool dot = pen_.style == PenStyle::kDot;
  if (pen_.mode == PenMode::kMask) {
    dot ? WalkPen<true, true>(walk, wide) : WalkPen<true, false>(walk, wide);
  } else {
    dot ? WalkPen<false, true>(walk, wide) : WalkPen<false, false>(walk, wide);
  }
}

void Canvas::FillRect(int x1, int y1, int x2, int y2) {
  i64 left = std::min(x1, x2), right = std::max(x1, x2);
  i64 top = std::min(y1, y2), bottom = std::max(y1, y2);
  left = std::max<i64>(left, 0);
  top = std::max<i64>(top, 0);
  right = std::min<i64>(right, Target().Width());
  bottom = std::min<i64>(bottom, Target().Height());
  if (left >= right || top >= bottom) return;
  const Color color = brush_.color;
  if (left == 0 && right == Target().Width()) {
    // Whole rows are contiguous: one fill.
    FillPixels(Target().Row(static_cast<int>(top)),
               static_cast<std::size_t>((bottom - top) * right), color, *executor_);
    return;
  }
  for (i64 y = top; y < bottom; ++y) {
    Color* row = Target().Row(static_cast<int>(y));
    std::fill(row + left, row + right, color);
  }
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) { DrawBox(x1, y1, x2, y2, false); }

void Canvas::Ellipse(int x1, int y1, int x2, int y2) { DrawBox(x1, y1, x2, y2, true); }

// The shape is a list of row spans. A pixel of the shape is outline when a
// pixel outside the shape lies within the pen width in 4-connected steps, so
// the interior span of row y is the intersection over |d| <= width of the
// spans of rows y + d narrowed by width - |d| at both ends.
void Canvas::DrawBox(i64 x1, i64 y1, i64 x2, i64 y2, bool ellipse) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const i64 w = x2 - x1;
  const i64 h = y2 - y1;
  const i64 raster_w = Target().Width();
  const i64 raster_h = Target().Height();
  if (w == 0 || h == 0 || x2 <= 0 || y2 <= 0 || x1 >= raster_w || y1 >= raster_h) return;

  const i64 pen = EffectiveWidth(pen_.width);
  const i64 top = std::max<i64>(y1, 0);
  const i64 bottom = std::min<i64>(y2, raster_h);  // exclusive
  // Spans of rows [top - pen, bottom + pen), the neighbours the interior test reads.
  const i64 first_row = top - pen;
  std::vector<Span> rows(static_cast<std::size_t>(bottom - top + 2 * pen));
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const i64 y = first_row + static_cast<i64>(k);
    if (y < y1 || y >= y2) continue;
    rows[k] = ellipse ? EllipseRow(x1, w, y1, h, y) : Span{x1, x2 - 1};
  }

  const bool mask = pen_.mode == PenMode::kMask;
  const auto clip_left = [](i64 x) { return std::max<i64>(x, 0); };
  const auto clip_right = [raster_w](i64 x) { return std::min<i64>(x, raster_w - 1); };
  for (i64 y = top; y < bottom; ++y) {
    const std::size_t k = static_cast<std::size_t>(y - first_row);
    const Span shape = rows[k];
    if (shape.Empty()) continue;
    Span inner{shape.left + pen, shape.right - pen};
    for (i64 d = -pen; d <= pen && !inner.Empty(); ++d) {
      const Span& other = rows[static_cast<std::size_t>(static_cast<i64>(k) + d)];
      const i64 narrow = pen - (d < 0 ? -d : d);
      inner.left = std::max(inner.left, other.left + narrow);
      inner.right = std::min(inner.right, other.right - narrow);
    }
    if (inner.Empty()) {
      PaintRun(Target(), y, clip_left(shape.left), clip_right(shape.right), pen_.color, mask);
      continue;
    }
    PaintRun(Target(), y, clip_left(shape.left), clip_right(inner.left - 1), pen_.color, mask);
    PaintRun(Target(), y, clip_left(inner.left), clip_right(inner.right), brush_.color, false);
    PaintRun(Target(), y, clip_left(inner.right + 1), clip_right(shape.right), pen_.color, mask);
  }
}

// Scanline fill with an explicit stack of seeds. Painted pixels are marked in
// a bit map, since the brush colour may already be present inside the region
// and cannot tell a painted pixel from an unpainted one.
void Canvas::FloodFill(int x, int y, Color border) {
  FloodFillWithin(x, y, border, 0, 0, Target().Width() - 1, Target().Height() - 1);
}

void Canvas::FloodFillNear(int x, int y, Color border, int reach) {
  const std::int64_t cx = x, cy = y;
  FloodFillWithin(x, y, border, static_cast<int>(std::max<std::int64_t>(cx - reach, 0)),
                  static_cast<int>(std::max<std::int64_t>(cy - reach, 0)),
                  static_cast<int>(std::min<std::int64_t>(cx + reach, Target().Width() - 1)),
                  static_cast<int>(std::min<std::int64_t>(cy + reach, Target().Height() - 1)));
}

// A scanline fill over columns left..right and rows top..bottom; the seen
// bits cover that area only.
void Canvas::FloodFillWithin(int x, int y, Color border, int left_end, int top_end, int right_end,
                             int bottom_end) {
  if (!Target().Contains(x, y) || Target().Pixel(x, y) == border) return;
  const std::size_t words_per_row = (static_cast<std::size_t>(right_end - left_end + 1) + 63) / 64;
  const std::size_t rows = static_cast<std::size_t>(bottom_end - top_end + 1);
  if (fill_seen_.size() < words_per_row * rows) fill_seen_.resize(words_per_row * rows);
  std::uint64_t* seen = fill_seen_.data();
  const auto bit = [&](int px, int py) -> std::pair<std::uint64_t*, std::uint64_t> {
    const auto column = static_cast<std::size_t>(px - left_end);
    return {seen + static_cast<std::size_t>(py - top_end) * words_per_row + column / 64,
            std::uint64_t{1} << (column % 64)};
  };
  const auto fillable = [&](const Color* row, int px, int py) {
    const auto [word, mask] = bit(px, py);
    return row[px] != border && (*word & mask) == 0;
  };
  const Color color = brush_.color;
  int y_min = y, y_max = y;

  std::vector<Point>& stack = fill_seeds_;
  stack.assign(1, {x, y});
  while (!stack.empty()) {
    const Point seed = stack.back();
    stack.pop_back();
    Color* row = Target().Row(seed.y);
    if (!fillable(row, seed.x, seed.y)) continue;
    int left = seed.x, right = seed.x;
    while (left > left_end && fillable(row, left - 1, seed.y)) --left;
    while (right < right_end && fillable(row, right + 1, seed.y)) ++right;
    std::fill(row + left, row + right + 1, color);
    for (int px = left; px <= right; ++px) {
      const auto [word, mask] = bit(px, seed.y);
      *word |= mask;
    }
    y_min = std::min(y_min, seed.y);
    y_max = std::max(y_max, seed.y);
    for (const int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < top_end || ny > bottom_end) continue;
      const Color* next = Target().Row(ny);
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        const bool open = fillable(next, px, ny);
        if (open && !in_run) stack.push_back({px, ny});
        in_run = open;
      }
    }
  }
  std::fill(seen + static_cast<std::size_t>(y_min - top_end) * words_per_row,
            seen + static_cast<std::size_t>(y_max - top_end + 1) * words_per_row, 0);
}

void Canvas::TextOut(int x, int y, std::string_view utf8) {
  const TextExtent extent = MeasureText(font_, utf8);
  const i64 right = std::min<i64>(i64{x} + std::max(extent.width, 0), Target().Width());
  const i64 bottom = std::min<i64>(i64{y} + std::max(extent.height, 0), Target().Height());
  Canvas::FillRect(x, y, static_cast<int>(right), static_cast<int>(bottom));
  DrawText(Target(), font_, x, y, utf8);
}

void Canvas::DrawFigure(const Figure& figure, int x, int y) { stamps_.Draw(*this, figure, x, y); }

void Canvas::WillDrawFigure(const Figure& figure, int x, int y) {
  stamps_.Prefetch(*this, figure, x, y);
}

void Canvas::DrawFigureDirect(const Figure& figure, int x, int y, bool fill) {
  pen_.style = PenStyle::kSolid;
  pen_.width = 1;
  pen_.color = figure.rim;
  // A figure that cannot reach the raster is left out; so its corners below
  // stay within int.
  const i64 reach = 2 * FigureExtent(figure) + 2;
  if (i64{x} + reach < 0 || i64{y} + reach < 0 || i64{x} - reach >= Width() ||
      i64{y} - reach >= Height()) {
    return;
  }
  const Color kept_brush = brush_.color;
  brush_.color = figure.fill;
  const auto at = [&](int i) {
    return Point{x + figure.points[static_cast<std::size_t>(i)].x,
                 y + figure.points[static_cast<std::size_t>(i)].y};
  };
  const bool closed = figure.kind != Figure::kStrokes;
  switch (figure.kind) {
    case Figure::kEllipse:
    case Figure::kBox: {
      const Point a = at(0), b = at(1);
      DrawBox(a.x, a.y, b.x, b.y, figure.kind == Figure::kEllipse);
      break;
    }
    case Figure::kPolygon:
      Canvas::MoveTo(at(0).x, at(0).y);
      for (int i = 1; i < figure.count; ++i) Canvas::LineTo(at(i).x, at(i).y);
      Canvas::LineTo(at(0).x, at(0).y);
      break;
    case Figure::kStrokes:
      pen_.width = 2;
      for (int i = 0; i + 1 < figure.count; i += 2) {
        Canvas::MoveTo(at(i).x, at(i).y);
        Canvas::LineTo(at(i + 1).x, at(i + 1).y);
      }
      pen_.width = 1;
      break;
  }
  if (closed && fill) FloodFill(x, y, figure.rim);
  brush_.color = kept_brush;
}

void Canvas::PutPicture(const Raster& picture) {
  Target().Fill(kWhite, *executor_);
  const int w = std::min(Target().Width(), picture.Width());
  const int h = std::min(Target().Height(), picture.Height());
  for (int y = 0; y < h; ++y) std::copy_n(picture.Row(y), w, Target().Row(y));
}

void Canvas::CopyAnd(const Raster& source) {
  const int width = std::min(Width(), source.Width());
  const int height = std::min(Height(), source.Height());
  for (int y = 0; y < height; ++y) {
    Color* to = Target().Row(y);
    const Color* from = source.Row(y);
    for (int x = 0; x < width; ++x) to[x] &= from[x];
  }
}

}  // namespace zelkov
