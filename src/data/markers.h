#pragma once
#include <vector>

#include "model/map_state.h"
#include "platform/canvas.h"

namespace zelkov {

// Marker shape codes; they are the item indexes of the legend's marker lists
// and what the settings file stores.
enum MarkShape {
  kShapeNone = 0,
  kShapeCircle = 1,
  kShapeSquare = 2,
  kShapeTriangleUp = 3,
  kShapeTriangleDown = 4,
  kShapePlus = 5,
  kShapeCross = 6,
  kShapeAsterisk = 7,
  kShapeDiamond = 8,
};

// Draws one marker centred on (x, y), rounded to pixels halves to even.
// The pen is left solid, width 1, in the style's pen colour; the brush colour
// is restored. Closed shapes are outlined in the pen colour and filled from
// the centre up to pixels of the pen colour, so an earlier marker's outline
// in that colour bounds the fill. A size of 0 draws nothing for the closed
// shapes; unknown codes draw nothing.
void DrawMark(Canvas& image, const TMarkStyle& style, double x, double y);

// Draws markers exactly as DrawMark does, pixel for pixel and with the same
// pen and brush afterwards, but faster when a few styles are drawn many
// times: each style is drawn once on a patch of its own, and its pixels are
// copied where that gives the same picture: where the marker lies inside the
// raster and the pen is in copy mode. When a pixel of the pen colour lies
// where the fill would go, the outline is copied and the canvas fills from
// the centre. Elsewhere it draws as DrawMark.
class MarkStamps {
 public:
  void Draw(Canvas& image, const TMarkStyle& style, double x, double y);
  // Asks the processor to fetch the pixels a later Draw of the same marker
  // will touch; on a large sheet that hides most of the memory's latency.
  void Prefetch(const Canvas& image, const TMarkStyle& style, double x, double y);

 private:
  // Pixels dx .. dx + length - 1 of row dy from the centre, of one colour.
  struct Run {
    int dx, dy, length;
    Color color;
  };
  struct Stamp {
    TMarkStyle style;
    bool usable = false;
    int reach = 0;            // every pixel lies within reach of the centre
    std::vector<Run> fixed;   // outline and box inside: painted whatever lies there
    std::vector<Run> filled;  // painted by the fill from the centre
    std::vector<Run> extent;  // per row, from the first to the last pixel of either
    bool moves_pen = false;
    Point pen_end;  // pen position afterwards, from the centre
  };
  const Stamp& StampFor(const TMarkStyle& style);
  static Stamp MakeStamp(const TMarkStyle& style);
  static void AddPixel(std::vector<Run>& runs, int dx, int dy, Color color);

  std::vector<Stamp> stamps_;
  std::size_t last_ = 0;  // index of the stamp used last
};

// One marker of style MarkStyles[mk] in one view of the sheet. px longitude,
// py latitude, pz elevation in metres. An mk outside 0..6 draws nothing.
void PlottingH(const MapState& s, Canvas& image, double px, double py, int mk);   // plan map
void PlottingLE(const MapState& s, Canvas& image, double px, double pz, int mk);  // west-east
// South-north profile laid flat under the west-east one (profiles sheet).
void PlottingLS(const MapState& s, Canvas& image, double py, double pz, int mk);
// South-north profile standing left of the plan map (three-view sheet).
void PlottingPS(const MapState& s, Canvas& image, double py, double pz, int mk);

// Where the markers of one point go, in drawing order (see PlotPoint).
struct MarkPlaces {
  double x[3] = {0, 0, 0};
  double y[3] = {0, 0, 0};
  int count = 0;
};
MarkPlaces PlacesOf(const MapState& s, double lon, double lat, double elevation);

// The markers of one point in every view of the map type, in this order:
// 1 plan map; 2 west-east and laid-flat south-north profile; 3 plan map,
// west-east and standing south-north profile. Other types draw nothing.
void PlotPoint(const MapState& s, Canvas& image, double lon, double lat, double elevation, int mk);
void PlotPoint(const MapState& s, Canvas& image, double lon, double lat, double elevation, int mk,
               MarkStamps& stamps);

}  // namespace zelkov
