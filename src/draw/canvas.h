#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "draw/figure_batch.h"
#include "draw/figure_stamps.h"
#include "draw/raster.h"
#include "draw/surface.h"
#include "platform/color.h"
#include "platform/font.h"
#include "platform/parallel.h"

namespace zelkov {

// A raster with a drawing state that persists between calls: pen, brush,
// font and current position. Rules:
//  - LineTo paints from the current position up to but not including the end
//    point, which becomes the current position;
//  - Rectangle and Ellipse cover the box from (x1, y1) up to but not
//    including (x2, y2), filled with the brush and outlined with the pen;
//  - mask mode writes pen colour AND old pixel;
//  - everything outside the raster is clipped silently.
// Choices where several would do:
//  - line pixels follow the exact Bresenham rule: at major step i the minor
//    offset is i * dminor / dmajor rounded to nearest, halves away from the
//    start; clipping never changes the pixels inside the raster;
//  - a pen of width w > 1 paints w pixels across the minor axis at every step,
//    offsets -(w-1)/2 .. w/2 (width 2: the pixel and the one below it on a
//    mostly horizontal line, dx >= dy, or right of it on a mostly vertical
//    line); widths are clamped to 1..255;
//  - the dotted style is 2 pixels on, 2 off, counted along the major axis; the
//    count runs on across LineTo calls and restarts at MoveTo;
//  - Rectangle and Ellipse normalise a reversed box and paint nothing for a
//    box of zero width or height. Their outline is the pen's width of pixels
//    inside the box next to its edge (a pixel is outline when a pixel outside
//    the shape lies within the width in 4-connected steps), always solid, in
//    the pen's colour and mode; the rest of the shape gets the brush. The
//    ellipse holds the pixels whose centres lie inside the ellipse inscribed
//    in the box, so it is symmetric and its outline closed.
//
// Its operations call one another non-virtually, so a derived canvas sees
// only the calls its callers make.
class Canvas : public Surface {
 public:
  Canvas() = default;
  Canvas(int width, int height);

  // A fresh picture: white pixels, default pen, brush and font.
  void Reset(int width, int height) override;

  // The threads that fill large parts of the raster: the process's
  // executor unless its owner says otherwise. Kept by a copy.
  void SetExecutor(Executor& executor) { executor_ = &executor; }
  Executor& executor() const { return *executor_; }

  int Width() const override { return Target().Width(); }
  int Height() const override { return Target().Height(); }
  const Raster& Pixels() const { return Target(); }
  Raster& Pixels() { return Target(); }

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  // Fills [x1, x2) x [y1, y2) with the brush colour; the pen is not used.
  void FillRect(int x1, int y1, int x2, int y2) override;
  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  // Border-mode flood fill: paints with the brush colour the 4-connected
  // region around (x, y) up to pixels of colour `border`. A seed outside the
  // raster or on the border colour paints nothing.
  void FloodFill(int x, int y, Color border);
  // The same fill where the region is known to lie within `reach` of
  // (x, y), as inside a closed figure's rim: only that square is looked at.
  void FloodFillNear(int x, int y, Color border, int reach);

  // Text in the current font, opaque on a box of the brush colour whose size
  // is TextWidth x TextHeight, top left at (x, y).
  void TextOut(int x, int y, std::string_view utf8) override;

  // Figures are drawn through stamps (see FigureStamps), pixel for pixel as
  // DrawFigureDirect draws them.
  void DrawFigure(const Figure& figure, int x, int y) override;
  void WillDrawFigure(const Figure& figure, int x, int y) override;
  // A large batch is drawn on several threads, in row bands: each band's
  // figures in their order, a figure that spans bands once its bands have
  // drawn every figure before it; pixels, pen and brush come out as from
  // DrawFigure one figure after another.
  // The bands are as many as the executor has threads, or fewer when the
  // batch is small.
  void DrawFigures(const FigureBatch& batch, Executor& executor) override;
  // The figure with the canvas's own operations: pen solid, 1 px, the rim
  // colour, brush the fill colour; an ellipse or box by Ellipse or
  // Rectangle, a polygon by MoveTo and LineTo back to its first point, then,
  // with `fill`, a closed figure is flood-filled from (x, y) up to the rim
  // colour; strokes with a 2 px pen. The brush colour is restored and the
  // pen left solid, 1 px, in the rim colour.
  void DrawFigureDirect(const Figure& figure, int x, int y, bool fill);

  void PutPicture(const Raster& picture) override;

  // Copies `source` onto this raster at (0, 0) with AND of each pixel pair,
  // over the overlap of the two sizes.
  void CopyAnd(const Raster& source);

 private:
  void DrawSegment(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
  void DrawBox(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, bool ellipse);
  bool DrawFiguresInBands(const FigureBatch& batch, int threads, Executor& executor);
  // FloodFill over columns left_end .. right_end and rows top_end ..
  // bottom_end only, which hold the seed.
  void FloodFillWithin(int x, int y, Color border, int left_end, int top_end, int right_end,
                       int bottom_end);
  Raster& Target() { return borrowed_ ? *borrowed_ : raster_; }
  const Raster& Target() const { return borrowed_ ? *borrowed_ : raster_; }

  // A canvas of DrawFiguresInBands: the owner's pixels, a drawing state of
  // its own.
  struct Borrowing {};
  Canvas(Borrowing, Raster& pixels) : borrowed_(&pixels) {}

  // The canvases of DrawFiguresInBands, kept between batches for their fill
  // scratch, and its lists; a copy of the canvas starts without them.
  struct Helpers {
    std::vector<std::unique_ptr<Canvas>> list;
    // Per thread and band, the figures of the thread's share of a batch that
    // the band looks at (see canvas_figures.cpp), kept for their memory.
    struct Listed {
      std::uint32_t item;  // index in the batch, and whose figure it is
      FigureBatch::Place place;
    };
    std::vector<std::vector<Listed>> listed;
    // The bands the next batch may take, from how busy the last ones kept
    // their threads (see DrawFigures); 0 for as many as the executor has.
    int bands = 0;
    int batches_on_fewer = 0;  // drawn on fewer bands since the last try of more
    Helpers() = default;
    Helpers(const Helpers&) {}
    Helpers& operator=(const Helpers&) {
      list.clear();
      listed.clear();
      bands = 0;
      batches_on_fewer = 0;
      return *this;
    }
  };

  Raster raster_;
  Raster* borrowed_ = nullptr;
  Executor* executor_ = &ProcessExecutor();
  int dot_phase_ = 0;  // position in the dot pattern, kept across LineTo calls
  // One bit per pixel of the area a fill may reach, kept between calls and
  // cleared after use over the rows the fill touched; the seeds waiting.
  std::vector<std::uint64_t> fill_seen_;
  std::vector<Point> fill_seeds_;
  FigureStamps stamps_;
  Helpers helpers_;
};

}  // namespace zelkov
