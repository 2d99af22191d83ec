#pragma once
#include <array>
#include <functional>

#include "draw/surface.h"
#include "model/map_state.h"

namespace zelkov {

// One division line of the regional mesh as the loops produce it: a meridian
// (longitude line) or a parallel (latitude line) at `degrees`.
struct MeshLine {
  enum Axis { kLongitude, kLatitude };
  Axis axis;
  double degrees;
  bool dotted;  // drawn with the dotted pen: the finest order on the sheet
};

using MeshLineVisitor = std::function<void(const MeshLine&)>;

// The lines of each order in drawing order. First order: every 1° and 40';
// second order: every 7.5' and 5', then the first-order lines; third order:
// every 45" and 30", then the second- and first-order lines. Which orders are
// dotted follows state.MScale: DrawMesh1 is dotted only at MScale 1,
// DrawMesh2 only when MScale is not 3, DrawMesh3 always. Reversed bounds give
// no line of that direction. Bounds that would give more than
// kMaxLinesPerAxis lines throw UserError before any line is visited.
void VisitMesh1(const MapState& state, const MeshLineVisitor& visit);
void VisitMesh2(const MapState& state, const MeshLineVisitor& visit);
void VisitMesh3(const MapState& state, const MeshLineVisitor& visit);

struct Segment {
  double x1, y1, x2, y2;
  bool operator==(const Segment&) const = default;
};

struct MeshSegments {
  std::array<Segment, 2> segments{};
  int count = 0;
};

// Where a line is drawn on the sheet of state.MapsType: across the plan map
// and/or across the profile that shares its axis. Other map types: nowhere.
MeshSegments MeshLineSegments(const MapState& state, const MeshLine& line);

// Draw the lines of the order and all coarser ones on `canvas` in `linecol`,
// `width` px wide, copy mode: the finest order dotted, the coarser ones solid
// over it.
void DrawMesh1(const MapState& state, Surface& canvas, Color linecol, int width);
void DrawMesh2(const MapState& state, Surface& canvas, Color linecol, int width);
void DrawMesh3(const MapState& state, Surface& canvas, Color linecol, int width);

}  // namespace zelkov
