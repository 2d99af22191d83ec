#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "draw/raster.h"
#include "platform/color.h"
#include "platform/font.h"

namespace zelkov {

class Executor;
class FigureBatch;

// Pen style and mode codes keep the numbers the settings and drawing code use.
enum class PenStyle { kSolid = 0, kDot = 2 };
enum class PenMode { kCopy = 4, kMask = 12 };

struct Pen {
  Color color = kBlack;
  int width = 1;
  PenStyle style = PenStyle::kSolid;
  PenMode mode = PenMode::kCopy;
};

struct Brush {
  Color color = kWhite;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// The most points a Figure holds: as many as the marker shape with the most
// has, which the table of shapes (geometry/marker_shapes.h) checks when
// compiling.
inline constexpr int kFigurePoints = 6;

// A marker as one shape, in whole pixels from its centre:
//  - kEllipse, kBox: the box points[0] up to but not including points[1];
//  - kPolygon: the closed outline through points[0 .. count-1];
//  - kStrokes: count / 2 strokes points[2i] -> points[2i + 1], 2 px wide.
// Closed kinds have a 1 px solid rim of colour `rim` and the inside in
// `fill`; strokes are in `rim`.
struct Figure {
  enum Kind : std::uint8_t { kEllipse, kBox, kPolygon, kStrokes };
  Kind kind = kEllipse;
  int count = 0;
  Color rim = kBlack;
  Color fill = kWhite;
  std::array<Point, kFigurePoints> points{};
  bool operator==(const Figure&) const = default;
};

// What the drawing routines draw on: a raster (Canvas) or a vector drawing
// that keeps shapes, paths and texts. Both keep a pen, a brush, a font and a
// current position between calls, and both measure text alike, so a routine
// lays out the same sheet on either.
class Surface {
 public:
  virtual ~Surface() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // A fresh blank picture of width x height: white, default pen, brush, font
  // and position; everything drawn before is discarded.
  virtual void Reset(int width, int height) = 0;

  Pen& pen() { return pen_; }
  const Pen& pen() const { return pen_; }
  Brush& brush() { return brush_; }
  const Brush& brush() const { return brush_; }
  Font& font() { return font_; }
  const Font& font() const { return font_; }
  Point PenPos() const { return pos_; }

  virtual void MoveTo(int x, int y) = 0;
  // A line from the current position with the pen; the end becomes the
  // current position. On a raster the end pixel itself is not painted.
  virtual void LineTo(int x, int y) = 0;
  // The same to a point given to a fraction of a pixel: a raster goes to the
  // nearest pixel (halves to even); a drawing kept as shapes keeps the point.
  virtual void MoveToExact(double x, double y);
  virtual void LineToExact(double x, double y);
  // Fills [x1, x2) x [y1, y2) with the brush colour.
  virtual void FillRect(int x1, int y1, int x2, int y2) = 0;
  // Text in the current font, opaque on a box of the brush colour whose
  // size is TextWidth x TextHeight, top left at (x, y).
  virtual void TextOut(int x, int y, std::string_view utf8) = 0;
  int TextWidth(std::string_view utf8) const;
  int TextHeight(std::string_view utf8) const;

  // A marker centred on (x, y). The pen is left solid, 1 px wide, in the
  // figure's rim colour; the brush is kept. On a raster the inside of a
  // closed figure is the region around the centre up to pixels of the rim
  // colour, so an earlier marker's rim in that colour bounds it.
  virtual void DrawFigure(const Figure& figure, int x, int y) = 0;
  // Says that DrawFigure(figure, x, y) follows soon; a raster fetches the
  // memory it will touch.
  virtual void WillDrawFigure(const Figure& /*figure*/, int /*x*/, int /*y*/) {}
  // The figures of the batch, as DrawFigure one after another draws them;
  // a surface that can draws them on the executor's threads.
  virtual void DrawFigures(const FigureBatch& batch, Executor& executor);

  // Makes `picture` the whole content: at the top left at its own size, cut
  // at the edges, white elsewhere. Pen, brush and font stay.
  virtual void PutPicture(const Raster& picture) = 0;

  // What is drawn between BeginGroup and EndGroup forms one named part of
  // the drawing ("coastline", "legend"); a raster ignores the names.
  virtual void BeginGroup(std::string_view /*name*/) {}
  virtual void EndGroup() {}
  // Whether the names reach anything: a raster alone drops them.
  virtual bool KeepsGroups() const { return false; }

 protected:
  Surface() = default;
  Surface(const Surface&) = default;
  Surface& operator=(const Surface&) = default;
  // A fresh drawing state: black 1 px solid copy pen, white brush, default
  // font, position (0, 0).
  void ResetState();

  Pen pen_;
  Brush brush_;
  Font font_ = DefaultFont();
  Point pos_;
};

// Names part of the drawing for the lifetime of the guard.
class SurfaceGroup {
 public:
  SurfaceGroup(Surface& surface, std::string_view name) : surface_(surface) {
    surface_.BeginGroup(name);
  }
  ~SurfaceGroup() { surface_.EndGroup(); }
  SurfaceGroup(const SurfaceGroup&) = delete;
  SurfaceGroup& operator=(const SurfaceGroup&) = delete;

 private:
  Surface& surface_;
};

}  // namespace zelkov
