#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "draw/surface.h"

namespace zelkov {

class Canvas;

// The largest distance of a figure's points from its centre along x or y.
std::int64_t FigureExtent(const Figure& figure);

// Draws figures on a canvas exactly as Canvas::DrawFigureDirect does, pixel
// for pixel and with the same pen and brush afterwards, but faster when a few
// figures are drawn many times: each figure is drawn once on a patch of its
// own, and its pixels are copied where that gives the same picture: where the
// figure lies inside the raster and the pen is in copy mode. When a pixel of
// the rim colour lies where the fill would go, the rim is copied and the
// canvas fills from the centre. Elsewhere it draws directly.
class FigureStamps {
 public:
  struct Stamp;

  void Draw(Canvas& canvas, const Figure& figure, int cx, int cy);
  // Asks the processor to fetch the pixels a later Draw of the same figure
  // will touch; on a large sheet that hides most of the memory's latency.
  void Prefetch(const Canvas& canvas, const Figure& figure, int cx, int cy);

  // For drawing on several threads: the stamp of a figure, made here on
  // first use, stays as it is while the stamps last, and Draw with it reads
  // nothing else of the stamps, so other threads may draw with it.
  const Stamp& Prepare(const Figure& figure) { return StampFor(figure); }
  static void Draw(Canvas& canvas, const Stamp& stamp, int cx, int cy);
  static void Prefetch(const Canvas& canvas, const Stamp& stamp, int cx, int cy);
  // How far from its centre drawing the figure may change pixels, or -1 when
  // that is not known: its fill might run out past its rim.
  static int Reach(const Stamp& stamp);
  // The pixels a Draw of the stamp at (cx, cy) may read or change, columns
  // x0 .. x1 and rows y0 .. y1: those of the stamp where it is copied, else
  // the square of its reach, or the whole raster when that is not known.
  struct Box {
    std::int64_t x0, y0, x1, y1;
  };
  static Box Touches(const Canvas& canvas, const Stamp& stamp, int cx, int cy);
  // The same on a raster of `width` x `height`, with the pen in copy mode
  // or not: inline, for the loops that share a batch out between threads.
  static Box Touches(const Stamp& stamp, int cx, int cy, int width, int height, bool copying);

  // Pixels dx .. dx + length - 1 of row dy from the centre, of one colour.
  struct Run {
    int dx, dy, length;
    Color color;
  };
  // The same pixels, coloured as the stamp's `colors` from `first` on.
  struct Span {
    int dx, dy, length;
    std::uint32_t first;
  };
  // Whether every pixel within `reach` of (cx, cy) lies on a raster of
  // `width` x `height`. In 64 bits: a centre far off the sheet has been
  // rounded to an end of int.
  static bool Fits(int reach, int cx, int cy, int width, int height) {
    const std::int64_t x = cx, y = cy;
    return x - reach >= 0 && y - reach >= 0 && x + reach < width && y + reach < height;
  }
  struct Stamp {
   private:
    friend class FigureStamps;
    Figure figure;
    bool usable = false;
    int reach = 0;            // every pixel lies within reach of the centre
    std::vector<Run> fixed;   // rim and box inside: painted whatever lies there
    std::vector<Run> filled;  // painted by the fill from the centre
    std::vector<Run> extent;  // per row, from the first to the last pixel of either
    // Both as one picture: each unbroken stretch of a row that either paints.
    std::vector<Span> painted;
    std::vector<Color> colors;
    Box bounds{0, 0, -1, -1};  // of every pixel, from the centre
    bool moves_pen = false;
    Point pen_end;  // pen position afterwards, from the centre
  };

 private:
  const Stamp& StampFor(const Figure& figure);
  static Stamp MakeStamp(const Figure& figure);
  static void AddPixel(std::vector<Run>& runs, int dx, int dy, Color color);

  std::deque<Stamp> stamps_;  // a deque keeps each stamp in place as more are made
  std::size_t last_ = 0;      // index of the stamp used last
};

// A copied stamp changes its own pixels, and a fill that stops short of the
// stamp (see Draw) runs within the stamp's filled pixels and reads only them
// and the rim around them. A figure drawn directly may change any pixel of
// its reach, and one whose reach is not known any pixel of the raster.
inline FigureStamps::Box FigureStamps::Touches(const Stamp& stamp, int cx, int cy, int width,
                                               int height, bool copying) {
  if (!stamp.usable) return {0, 0, width - 1, height - 1};
  const std::int64_t x = cx, y = cy, reach = stamp.reach;
  if (copying && Fits(stamp.reach, cx, cy, width, height)) {
    const Box& b = stamp.bounds;
    return {x + b.x0, y + b.y0, x + b.x1, y + b.y1};
  }
  return {x - reach, y - reach, x + reach, y + reach};
}

}  // namespace zelkov
