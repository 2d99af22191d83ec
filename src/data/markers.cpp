#include "data/markers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "geometry/projection.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

// Null stands for a style number outside the list, and callers then draw nothing. The pointer goes
// into MarkStyles, so it holds only while that vector is unchanged.
const TMarkStyle* StyleOf(const MapState& s, int mk) {
  if (mk < 0 || mk >= static_cast<int>(s.MarkStyles.size())) return nullptr;
  return &s.MarkStyles[static_cast<std::size_t>(mk)];
}

// Canvas positions of the views.
double PlanX(const MapState& s, double lon) { return LonToX(s, lon); }
double PlanY(const MapState& s, double lat) { return LatToY(s, lat); }
// GH1 lies on WEBase and higher elevations have a smaller y, since y grows downwards. With WEBase
// 500, GH1 0 and ScaleZ 0.1, 1000 m lands at 400.
double WestEastY(const MapState& s, double z) { return s.WEBase - (z - s.GH1) * s.ScaleZ; }
double FlatSouthNorthX(const MapState& s, double lat) {
  return (MercY(lat) - s.MY1) * s.ScaleY + s.MapLeft;
}
double FlatSouthNorthY(const MapState& s, double z) { return s.SNBase - (z - s.GH1) * s.ScaleZ; }
// The formula of FlatSouthNorthY used as an x: the profile is turned, so higher elevations lie
// further left of SNBase.
double StandingSouthNorthX(const MapState& s, double z) {
  return s.SNBase - (z - s.GH1) * s.ScaleZ;
}

void Plot(const MapState& s, Surface& image, double x, double y, int mk) {
  if (const TMarkStyle* style = StyleOf(s, mk)) DrawMark(image, *style, x, y);
}

// Which views' frames hold a place: the plan map takes longitude and
// latitude, the west-east profile longitude and elevation, the south-north
// one latitude and elevation; a place on a bound is inside.
struct Inside {
  bool plan, west_east, south_north;
};

Inside InsideOf(const MapState& s, double lon, double lat, double z) {
  // A NaN fails these comparisons, so it keeps the place out of each view that uses that
  // coordinate.
  const bool in_lon = s.GX1 <= lon && lon <= s.GX2;
  const bool in_lat = s.GY1 <= lat && lat <= s.GY2;
  const bool in_z = s.GH1 <= z && z <= s.GH2;
  return {in_lon && in_lat, in_lon && in_z, in_lat && in_z};
}

}  // namespace

// For the handled map types count + left_out equals the number of views, at most three, which is
// what the arrays hold.
MarkPlaces PlacesOf(const MapState& s, double lon, double lat, double z) {
  MarkPlaces p;
  const auto add = [&p](bool inside, double x, double y) {
    if (!inside) {
      ++p.left_out;
      return;
    }
    // Places are packed, so an index is not a view number. On the three-view sheet a point within
    // the map but above GH2 gives count 1 and left_out 2.
    p.x[p.count] = x;
    p.y[p.count] = y;
    ++p.count;
  };
  const Inside in = InsideOf(s, lon, lat, z);
  switch (s.MapsType) {
    case MapType::kPlan:
      add(in.plan, PlanX(s, lon), PlanY(s, lat));
      break;
    case MapType::kProfiles:
      add(in.west_east, PlanX(s, lon), WestEastY(s, z));
      add(in.south_north, FlatSouthNorthX(s, lat), FlatSouthNorthY(s, z));
      break;
    case MapType::kThreeView: {
      // The standing profile shares the plan map's y, the west-east one its x.
      const double x = PlanX(s, lon), y = PlanY(s, lat);
      add(in.plan, x, y);
      add(in.west_east, x, WestEastY(s, z));
      add(in.south_north, StandingSouthNorthX(s, z), y);
      break;
    }
    default:
      break;
  }
  return p;
}

namespace {

// A pixel edge of a cell, held a little outside the raster so that a cell
// far off the sheet costs nothing and overflows nothing.
int Edge(double v, int size) { return std::clamp(RoundHalfEven(v), -2, size + 2); }

// A box between two corners in either order, in sheet pixels.
struct Box {
  double x1, y1, x2, y2;
};

// `box` cut to `frame`: a cell at the edge of a view stops at its frame.
Box CutTo(const Box& box, const Box& frame) {
  const auto cut = [](double v, double a, double b) {
    // clamp needs its lower bound first, but frame corners come in either order: a north edge has
    // a smaller y than a south edge.
    return std::clamp(v, std::min(a, b), std::max(a, b));
  };
  return {cut(box.x1, frame.x1, frame.x2), cut(box.y1, frame.y1, frame.y2),
          cut(box.x2, frame.x1, frame.x2), cut(box.y2, frame.y1, frame.y2)};
}

// The box, at least one pixel each way, as a figure centred in it, on a
// surface of width x height.
void CellBox(int width, int height, const TMarkStyle& style, const Box& box, FigureBatch& batch) {
  const int left = Edge(std::min(box.x1, box.x2), width);
  // A cell narrower than a pixel would vanish: edges 10.2 and 10.4 both round to 10, so right
  // becomes 11.
  const int right = std::max(Edge(std::max(box.x1, box.x2), width), left + 1);
  const int top = Edge(std::min(box.y1, box.y2), height);
  const int bottom = std::max(Edge(std::max(box.y1, box.y2), height), top + 1);
  // The figure's corners are relative to this centre, so the halved rounding cancels out: left 10
  // and right 15 give centre 12 and corners -2 and 3.
  const int cx = left + (right - left) / 2, cy = top + (bottom - top) / 2;
  batch.Add(StyledFigure(Figure::kBox, style, {{left - cx, top - cy}, {right - cx, bottom - cy}}),
            cx, cy);
}

}  // namespace

int PlotCell(const MapState& s, Surface& image, const MeshCell& cell, double elevation,
             const TMarkStyle& style) {
  FigureBatch batch;
  const int left_out = PlaceCell(s, image.Width(), image.Height(), cell, elevation, style, batch);
  image.DrawFigures(batch, OneThread());  // three figures at most
  return left_out;
}

// Only adds to the batch, never clears or draws it, so a caller can gather many cells before one
// DrawFigures.
int PlaceCell(const MapState& s, int width, int height, const MeshCell& cell, double elevation,
              const TMarkStyle& style, FigureBatch& batch) {
  // The centre alone decides. A cell from 139.0 to 139.2 is drawn and cut when GX2 is 139.15, but
  // left out when GX2 is 139.05.
  const Inside in =
      InsideOf(s, (cell.west + cell.east) / 2, (cell.south + cell.north) / 2, elevation);
  int left_out = 0;
  const auto draw = [&](bool inside, const Box& box, const Box& frame) {
    if (inside) {
      CellBox(width, height, style, CutTo(box, frame), batch);
    } else {
      ++left_out;
    }
  };
  // floor keeps bands below zero right: 250 gives 200 to 300, -30 gives -100 to 0. An elevation
  // equal to a GH2 of 300 gives 300 to 400, which the frame cuts to no height and CellBox widens
  // to one pixel.
  const double low = std::floor(elevation / 100) * 100, high = low + 100;
  const double west = PlanX(s, cell.west), east = PlanX(s, cell.east);
  const double north = PlanY(s, cell.north), south = PlanY(s, cell.south);
  const double frame_west = PlanX(s, s.GX1), frame_east = PlanX(s, s.GX2);
  const double frame_north = PlanY(s, s.GY2), frame_south = PlanY(s, s.GY1);
  const Box plan_frame{frame_west, frame_north, frame_east, frame_south};
  const Box west_east_frame{frame_west, WestEastY(s, s.GH2), frame_east, WestEastY(s, s.GH1)};
  switch (s.MapsType) {
    case MapType::kPlan:
      draw(in.plan, {west, north, east, south}, plan_frame);
      break;
    case MapType::kProfiles:
      draw(in.west_east, {west, WestEastY(s, high), east, WestEastY(s, low)}, west_east_frame);
      draw(in.south_north,
           {FlatSouthNorthX(s, cell.south), FlatSouthNorthY(s, high),
            FlatSouthNorthX(s, cell.north), FlatSouthNorthY(s, low)},
           {FlatSouthNorthX(s, s.GY1), FlatSouthNorthY(s, s.GH2), FlatSouthNorthX(s, s.GY2),
            FlatSouthNorthY(s, s.GH1)});
      break;
    case MapType::kThreeView:
      draw(in.plan, {west, north, east, south}, plan_frame);
      draw(in.west_east, {west, WestEastY(s, high), east, WestEastY(s, low)}, west_east_frame);
      // Elevation gives the x and latitude the y here, so the bar shares its north and south edges
      // with the cell on the plan map.
      draw(
          in.south_north, {StandingSouthNorthX(s, high), north, StandingSouthNorthX(s, low), south},
          {StandingSouthNorthX(s, s.GH2), frame_north, StandingSouthNorthX(s, s.GH1), frame_south});
      break;
    default:
      break;
  }
  return left_out;
}

// This and the three functions below test no frame: a place outside the bounds is still passed to
// DrawMark, so a caller that wants the test uses PlotPoint.
void PlottingH(const MapState& s, Surface& image, double px, double py, int mk) {
  Plot(s, image, PlanX(s, px), PlanY(s, py), mk);
}

void PlottingLE(const MapState& s, Surface& image, double px, double pz, int mk) {
  Plot(s, image, PlanX(s, px), WestEastY(s, pz), mk);
}

void PlottingLS(const MapState& s, Surface& image, double py, double pz, int mk) {
  Plot(s, image, FlatSouthNorthX(s, py), FlatSouthNorthY(s, pz), mk);
}

void PlottingPS(const MapState& s, Surface& image, double py, double pz, int mk) {
  Plot(s, image, StandingSouthNorthX(s, pz), PlanY(s, py), mk);
}

void PlotPoint(const MapState& s, Surface& image, double lon, double lat, double elevation,
               int mk) {
  // One style serves all views, so an unknown mk returns before any projection. The count of views
  // left out is dropped here; a caller that needs it calls PlacesOf.
  const TMarkStyle* style = StyleOf(s, mk);
  if (!style) return;
  const MarkPlaces p = PlacesOf(s, lon, lat, elevation);
  for (int i = 0; i < p.count; ++i) DrawMark(image, *style, p.x[i], p.y[i]);
}

}  // namespace zelkov
