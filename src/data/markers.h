#pragma once
#include <optional>

#include "mesh/mesh_cell.h"
#include "model/map_state.h"
#include "platform/surface.h"

namespace zelkov {

// The shape of a marker style around its centre: a circle or square box of
// half extent Size, triangles reaching 1.25 Size to the apex and 0.75 Size
// to the base, a diamond, or the 2 px strokes of a plus, a cross or a
// six-armed asterisk. None for unknown codes and for closed shapes of size 0
// (no rim would bound their fill).
std::optional<Figure> MarkFigure(const TMarkStyle& style);

// Draws one marker centred on (x, y), rounded to pixels halves to even.
// The pen is left solid, width 1, in the style's pen colour; the brush colour
// is restored. Closed shapes are outlined in the pen colour and filled from
// the centre up to pixels of the pen colour, so an earlier marker's outline
// in that colour bounds the fill. A marker too far off the surface to show
// any pixel is not drawn.
void DrawMark(Surface& image, const TMarkStyle& style, double x, double y);
// Tells the surface that DrawMark(image, style, x, y) follows soon.
void WillDrawMark(Surface& image, const TMarkStyle& style, double x, double y);

// One marker of style MarkStyles[mk] in one view of the sheet. px longitude,
// py latitude, pz elevation in metres. An mk outside 0..6 draws nothing.
void PlottingH(const MapState& s, Surface& image, double px, double py, int mk);   // plan map
void PlottingLE(const MapState& s, Surface& image, double px, double pz, int mk);  // west-east
// South-north profile laid flat under the west-east one (profiles sheet).
void PlottingLS(const MapState& s, Surface& image, double py, double pz, int mk);
// South-north profile standing left of the plan map (three-view sheet).
void PlottingPS(const MapState& s, Surface& image, double py, double pz, int mk);

// Where the markers of one point go, in drawing order (see PlotPoint). A
// view draws the marker only when its centre lies inside that view's frame:
// the plan map within the longitude and latitude bounds, a profile within its
// position bounds and the elevations GH1..GH2; left_out counts the views that
// did not.
struct MarkPlaces {
  double x[3] = {0, 0, 0};
  double y[3] = {0, 0, 0};
  int count = 0;
  int left_out = 0;
};
MarkPlaces PlacesOf(const MapState& s, double lon, double lat, double elevation);

// A "区画" point in every view of the map type whose frame holds the cell's
// centre at `elevation` (as PlacesOf tests a point): on the plan map the cell
// at its true extent; on the profiles a bar as wide as the cell along the
// axis and as tall as the 100 m elevation band holding `elevation`; each cut
// to its view's frame. Filled in the style's fill colour and outlined in its
// pen colour, as figures of the surface; pen and brush are left as DrawMark
// leaves them. Returns how many views left the cell out.
int PlotCell(const MapState& s, Surface& image, const MeshCell& cell, double elevation,
             const TMarkStyle& style);

// The markers of one point in every view of the map type whose frame holds it
// (PlacesOf), in this order:
// 1 plan map; 2 west-east and laid-flat south-north profile; 3 plan map,
// west-east and standing south-north profile. Other types draw nothing.
void PlotPoint(const MapState& s, Surface& image, double lon, double lat, double elevation, int mk);

}  // namespace zelkov
