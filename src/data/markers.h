#pragma once
#include "draw/figure_batch.h"
#include "draw/surface.h"
#include "geometry/marker_shapes.h"
#include "mesh/mesh_cell.h"
#include "model/map_state.h"

namespace zelkov {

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
// The same figures added to `batch`, for a surface of width x height.
int PlaceCell(const MapState& s, int width, int height, const MeshCell& cell, double elevation,
              const TMarkStyle& style, FigureBatch& batch);

// The markers of one point in every view of the map type whose frame holds it
// (PlacesOf), in this order:
// 1 plan map; 2 west-east and laid-flat south-north profile; 3 plan map,
// west-east and standing south-north profile. Other types draw nothing.
void PlotPoint(const MapState& s, Surface& image, double lon, double lat, double elevation, int mk);

}  // namespace zelkov
