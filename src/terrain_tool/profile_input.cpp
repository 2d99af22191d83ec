/*
 * Makes elevation profiles from either of two sources. ProfilesFromDem checks that a raster is
 * north up and not projected, then feeds its cells row by row to a MeshProfileBuilder, which
 * yields both profiles at once. ReadProfileTable parses a two-column text into parallel vectors
 * and leaves the making of steps to ProfileFromTable, one profile per call. The two share no
 * state, and both refuse bad input with a UserError naming the file, so a caller gets whole
 * profiles or none.
 */
#include "terrain_tool/profile_input.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "basemap/terrain_lines.h"
#include "basemap/terrain_profile.h"
#include "platform/error.h"
#include "terrain_tool/gdal_support.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/number_conv.h"
#include "text/text_codec.h"

namespace zelkov {

DemProfiles ProfilesFromDem(const std::string& path, const std::optional<GeoBounds>& bounds) {
  InitGdal();
  GDALDatasetUniquePtr dataset(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
  if (!dataset) throw UserError(GdalFailure(path, "not an elevation grid that GDAL can read"));
  if (dataset->GetRasterCount() < 1) throw UserError(path + ": the file holds no raster band");
  // GDAL's affine transform: t[0] and t[3] are the grid's corner, t[1] and t[5] the cell width and
  // height, t[2] and t[4] the rotation terms.
  double t[6];
  if (dataset->GetGeoTransform(t) != CE_None)
    throw UserError(path +
                    ": the grid has no georeferencing (no corner coordinates and cell size)");
  // With both terms zero, longitude depends on the column alone and latitude on the row alone,
  // which edge_lon and edge_lat rely on.
  if (t[2] != 0 || t[4] != 0)
    throw UserError(path + ": rotated grids are not supported; warp it north up first");
  // A grid that names no coordinate system passes and is taken as longitude and latitude.
  if (const OGRSpatialReference* srs = dataset->GetSpatialRef(); srs && !srs->IsGeographic())
    throw UserError(path +
                    ": the grid is not in longitude and latitude; reproject it first "
                    "(for example gdalwarp -t_srs EPSG:4326)");

  const int width = dataset->GetRasterXSize(), height = dataset->GetRasterYSize();
  // These give cell edges, not centres. With t[0] = 135 and t[1] = 0.25, column 2 runs from
  // edge_lon(2) = 135.5 to edge_lon(3) = 135.75.
  auto edge_lon = [&](int col) { return t[0] + col * t[1]; };
  auto edge_lat = [&](int row) { return t[3] + row * t[5]; };
  // Row 0 is usually the northern one (t[5] negative), hence the min and max. Latitudes are held
  // to ±90 because a grid whose cell centres lie on the poles reaches half a cell beyond them: 0.5
  // degree cells would end at 90.25.
  GeoBounds extent{std::min(edge_lon(0), edge_lon(width)), std::max(edge_lon(0), edge_lon(width)),
                   std::max(-90.0, std::min(edge_lat(0), edge_lat(height))),
                   std::min(90.0, std::max(edge_lat(0), edge_lat(height)))};
  // Given bounds are used as they are, even where they reach past the grid; they are not cut to
  // its extent.
  const GeoBounds box = bounds.value_or(extent);
  MeshProfileBuilder builder(box);

  GDALRasterBand* band = dataset->GetRasterBand(1);
  // The flag is needed because GetNoDataValue returns a number even when the band defines none.
  int has_nodata = 0;
  const double nodata = band->GetNoDataValue(&has_nodata);
  std::vector<double> row_values(static_cast<std::size_t>(width));
  for (int row = 0; row < height; ++row) {
    const double south = std::min(edge_lat(row), edge_lat(row + 1));
    const double north = std::max(edge_lat(row), edge_lat(row + 1));
    // Skips the read of rows outside the box. A row that only touches it counts as outside: with a
    // box of 35 to 36, the row from 36 to 36.25 is left out.
    if (north <= box.south || south >= box.north) continue;
    // Reads a single row and has GDAL convert it to double whatever the band's own type, so one
    // buffer serves each grid.
    if (band->RasterIO(GF_Read, 0, row, width, 1, row_values.data(), width, 1, GDT_Float64, 0, 0,
                       nullptr) != CE_None)
      throw UserError(GdalFailure(path, "cannot read row " + std::to_string(row)));
    for (int col = 0; col < width; ++col) {
      double z = row_values[static_cast<std::size_t>(col)];
      // NaN equals nothing, itself included, so a NaN no-data value would slip past the comparison
      // without the separate test.
      if ((has_nodata && z == nodata) || std::isnan(z)) z = 0;
      const double a = edge_lon(col), b = edge_lon(col + 1);
      // Columns are not tested against the box here, unlike rows. The min and max keep west below
      // east when the cell width is negative.
      builder.AddCell(std::min(a, b), std::max(a, b), south, north, z);
    }
  }
  // `box` goes back with the profiles so that the caller learns the extent used when it gave no
  // bounds.
  return {builder.WestEast(), builder.SouthNorth(), box};
}

// `lo`, `hi` and `per_degree` are not used in the parsing; they go unchanged to ProfileFromTable.
Profile ReadProfileTable(const std::string& path, int per_degree, double lo, double hi) {
  TerrainLines lines(path);
  std::vector<double> edges, elevations;
  std::string_view line;
  // Does not return, and the code below depends on that: it dereferences `edge` and `z` straight
  // after their checks.
  auto fail = [&](const std::string& what) {
    throw UserError(LinePlace(path, lines.LineNumber()) + ": " + what);
  };
  while (lines.Next(line)) {
    // The four positions mark where each field begins and ends. For "  135.5 20 " they are start
    // 2, gap 7, next 8 and stop 10; a field or blank that is missing gives npos, which is carried
    // along.
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line.starts_with('#')) continue;
    const std::size_t gap = line.find_first_of(" \t", start);
    const std::size_t next =
        gap == std::string_view::npos ? gap : line.find_first_not_of(" \t", gap);
    const std::size_t stop =
        next == std::string_view::npos ? next : line.find_first_of(" \t", next);
    // Exactly two columns are wanted. Blanks after the second are accepted, but a third field is
    // an error here, unlike in the polyline text, and a comma does not separate.
    if (next == std::string_view::npos ||
        (stop != std::string_view::npos &&
         line.find_first_not_of(" \t", stop) != std::string_view::npos))
      fail(Tr("'{}' は「境界 標高」の 2 つの数ではありません", LineExcerpt(line)));
    const std::string_view edge_text = line.substr(start, gap - start);
    // When the second field ends the line, `stop` is npos and serves as the length, which takes
    // the rest.
    const std::string_view z_text =
        line.substr(next, stop == std::string_view::npos ? stop : stop - next);
    const auto edge = ParseFloat(edge_text);
    const auto z = ParseFloat(z_text);
    if (!edge) fail(NotAFloatMessage(DecodeLine(edge_text)));
    if (!z) fail(NotAFloatMessage(DecodeLine(z_text)));
    // Edges are degrees; one far beyond them would not survive the file's
    // millionths of a degree.
    if (!(std::abs(*edge) <= 360))
      fail(Tr("境界 {} は度として読めません（-360 ～ 360 度）", FloatToStr(*edge)));
    // An equal edge is refused as well, as the step between the two would have no width. The first
    // edge has nothing to be compared with.
    if (!edges.empty() && !(*edge > edges.back()))
      fail(Tr("境界 {} が前の境界 {} より大きくありません: 境界は小さい順に書きます",
              FloatToStr(*edge), FloatToStr(edges.back())));
    edges.push_back(*edge);
    elevations.push_back(*z);
  }
  // The vectors have equal length, elevations[i] belonging to edges[i]. A table without data lines
  // passes two empty ones.
  return ProfileFromTable(edges, elevations, per_degree, lo, hi);
}

}  // namespace zelkov
