#pragma once
#include <optional>
#include <string>
#include <vector>

#include "data/data_lines.h"
#include "data/data_records.h"
#include "mesh/mesh_cell.h"

namespace zelkov {

// One plotted record as the points file writes it.
struct PlottedPoint {
  int group = 1;
  std::string code;                        // as written; empty for a latitude/longitude point
  double lon = 0, lat = 0, elevation = 0;  // elevation 8888: none
  std::optional<MeshCell> cell;
};

struct PlottedPoints {
  std::vector<std::string> legend;  // the legend text of groups 1, 2, ...
  std::vector<PlottedPoint> points;
};

// The points a plotting run of the text plots, with the legend texts it
// gives their groups: the data read the same way, up to a seventh group.
PlottedPoints CollectPoints(LineSource& lines, const std::string& fname,
                            const DataReading& reading);

// A GeoJSON FeatureCollection (RFC 7946, longitude-latitude on WGS 84 /
// JGD2011): one Feature per point, its geometry the cell's polygon (corners
// counter-clockwise from the south-west) or, without a cell, the point.
// Properties: group and legend (with `groups`), code, longitude, latitude
// and elevation (null when the record has none). Degrees are given to ten
// decimals.
std::string PointsGeoJson(const PlottedPoints& points, bool groups = true);

// A CSV table, UTF-8 with a byte-order mark, one row per point: group,
// legend, code, longitude, latitude, elevation and the cell's south, west,
// north and east bounds, empty where the record has none. The code is the
// bare mesh code (the elevation has its column), and a legend a spreadsheet
// would take for a formula is written as text.
std::string PointsCsv(const PlottedPoints& points);

// Writes GeoJSON to a name ending in ".geojson" or ".json", CSV to one
// ending in ".csv"; UserError for any other name or a file that cannot be
// written.
void WritePointsFile(const PlottedPoints& points, const std::string& path);

// Whether WritePointsFile takes the name.
bool IsPointsFileName(const std::string& path);

}  // namespace zelkov
