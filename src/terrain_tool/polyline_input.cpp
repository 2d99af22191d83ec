/*
 * Turns a file of lines into runs of longitude/latitude points, each passed to a callback.
 * ReadPolylineFile looks at the head of the file through IsGmtText and picks one of two readers.
 * The text reader fills one segment buffer and hands it over at each ">" line and at the end. The
 * GDAL reader walks layers and features, and takes each geometry apart recursively until single
 * curves reach EmitCurve, which converts and delivers them. The points handed over live in local
 * buffers, so a consumer must copy what it keeps. A failure throws midway, after earlier polylines
 * have already been delivered.
 */
#include "terrain_tool/polyline_input.h"

#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "basemap/terrain_lines.h"
#include "platform/error.h"
#include "terrain_tool/gdal_support.h"
#include "text/catalogue.h"
#include "text/message_text.h"
#include "text/number_conv.h"
#include "text/text_codec.h"

namespace zelkov {
namespace {

// A run of separators counts as one, so "135.5, 35.2" and "135.5,35.2" give the same two fields.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// The first two fields of a line, separated by blanks, tabs or commas.
bool TwoFields(std::string_view line, std::string_view& a, std::string_view& b) {
  std::string_view fields[2];
  std::size_t i = 0;
  for (auto& f : fields) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    // No character was taken, so the line ended before this field: it has fewer than two.
    if (i == start) return false;
    f = line.substr(start, i - start);
  }
  // The outputs are set only when both fields exist. They are views into `line` and last no longer
  // than its text.
  a = fields[0];
  b = fields[1];
  return true;
}

// A "#" marks a comment only in the first column; with a blank before it the line is treated as
// data. An empty line is covered too, since the search then finds nothing.
bool IsSkipped(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with('#');
}

// The line number is taken from the reader at the moment of the throw, so call this before
// fetching another line.
[[noreturn]] void ThrowAtLine(const LineReader& lines, const std::string& what) {
  throw UserError(LinePlace(lines.Path(), lines.LineNumber()) + ": " + what);
}

// A null `to_lon_lat` means that the coordinates are longitude and latitude already. X is taken as
// longitude and Y as latitude; heights are dropped.
void EmitCurve(const OGRSimpleCurve& curve, OGRCoordinateTransformation* to_lon_lat,
               const std::string& path, const PolylineConsumer& consumer) {
  const int n = curve.getNumPoints();
  if (n == 0) return;
  std::vector<double> xs(n), ys(n);
  for (int i = 0; i < n; ++i) {
    xs[i] = curve.getX(i);
    ys[i] = curve.getY(i);
  }
  // Transform overwrites both arrays in place. One failure ends the reading of the whole file
  // rather than leaving a gap in the line.
  if (to_lon_lat && !to_lon_lat->Transform(n, xs.data(), ys.data())) {
    throw UserError(GdalFailure(path, "coordinates cannot be turned into longitude and latitude"));
  }
  std::vector<GeoPoint> points(n);
  for (int i = 0; i < n; ++i) points[i] = {xs[i], ys[i]};
  consumer(points);
}

// Calls itself for collections and for curved types until only line strings and rings are left, so
// nested collections of any depth are handled.
void EmitGeometry(const OGRGeometry& geometry, OGRCoordinateTransformation* to_lon_lat,
                  const std::string& path, const PolylineConsumer& consumer) {
  // wkbFlatten drops the Z and M variants of a type, so a line string with heights lands in the
  // same case as a flat one.
  switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbLineString:
    case wkbLinearRing:
      EmitCurve(*geometry.toSimpleCurve(), to_lon_lat, path, consumer);
      break;
    case wkbPolygon:
      // The loop gives the outer ring and then the holes; each becomes a polyline of its own.
      for (const OGRLinearRing* ring : *geometry.toPolygon())
        EmitCurve(*ring, to_lon_lat, path, consumer);
      break;
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection:
      // The multi types derive from OGRGeometryCollection, so one cast serves all three.
      for (const OGRGeometry* part : *geometry.toGeometryCollection())
        EmitGeometry(*part, to_lon_lat, path, consumer);
      break;
    case wkbCircularString:
    case wkbCompoundCurve:
    case wkbCurvePolygon:
    case wkbMultiCurve:
    case wkbMultiSurface: {
      // Arcs become chains of short straight pieces. The result is a new geometry owned here, and
      // its type is the straight counterpart (a curve polygon gives a polygon), so the call below
      // ends in one of the cases above.
      std::unique_ptr<OGRGeometry> linear(geometry.getLinearGeometry());
      if (linear) EmitGeometry(*linear, to_lon_lat, path, consumer);
      break;
    }
    default:  // points and surfaces without rings draw no line
      break;
  }
}

}  // namespace

// Only the first 64 KiB are examined. A file that is empty, or holds nothing but skipped lines in
// that stretch, yields false and so goes to GDAL.
bool IsGmtText(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw UserError(path + ": " + std::strerror(errno));
  std::string head(64 * 1024, '\0');
  // Cut to the bytes really read; otherwise the zero bytes after a short file would be taken for a
  // line of data.
  head.resize(std::fread(head.data(), 1, head.size(), file.get()));
  std::size_t start = 0;
  while (start < head.size()) {
    std::size_t stop = head.find('\n', start);
    // The last line may lack a newline, or be cut by the end of the buffer.
    if (stop == std::string::npos) stop = head.size();
    std::string_view line(head.data() + start, stop - start);
    // With CRLF line ends the '\r' would stick to the second number, or make a blank line look
    // like data.
    if (line.ends_with('\r')) line.remove_suffix(1);
    start = stop + 1;
    if (IsSkipped(line)) continue;
    std::string_view a, b;
    // The first line not skipped decides alone: "135.0 35.0 10" gives true, while a GeoJSON file
    // opening with "{" gives false.
    return line.starts_with('>') || (TwoFields(line, a, b) && ParseFloat(a) && ParseFloat(b));
  }
  return false;
}

// Points before the first ">" form a segment too, so a file without any ">" is one polyline.
void ReadGmtText(const std::string& path, const PolylineConsumer& consumer) {
  TerrainLines lines(path);
  std::vector<GeoPoint> segment;
  // An empty segment is not delivered, so a leading ">" or two in a row do no harm. A segment of a
  // single point is passed on.
  auto flush = [&] {
    if (!segment.empty()) consumer(segment);
    segment.clear();
  };
  std::string_view line;
  while (lines.Next(line)) {
    if (line.starts_with('>')) {
      flush();
      continue;
    }
    if (IsSkipped(line)) continue;
    std::string_view a, b;
    if (!TwoFields(line, a, b))
      ThrowAtLine(lines, Tr("'{}' は「経度 緯度」の 2 つの数ではありません", LineExcerpt(line)));
    const auto lon = ParseFloat(a), lat = ParseFloat(b);
    if (!lon) ThrowAtLine(lines, NotAFloatMessage(DecodeLine(a)));
    if (!lat) ThrowAtLine(lines, NotAFloatMessage(DecodeLine(b)));
    // The tests are negated so that NaN, for which each comparison is false, is refused as well. A
    // pair in the wrong order such as "35.6 139.7" fails because 139.7 is no latitude. Longitudes
    // up to 360 allow for data counted from 0 to 360.
    if (!(std::abs(*lat) <= 90) || !(std::abs(*lon) <= 360))
      ThrowAtLine(lines, Tr("'{}' は経度と緯度として読めません（経度、緯度の順に書きます）",
                            LineExcerpt(line)));
    segment.push_back({*lon, *lat});
  }
  // No ">" follows the last segment, so it is delivered here.
  flush();
}

void ReadOgrVector(const std::string& path, const PolylineConsumer& consumer) {
  // Must come before Open, which finds a format only among the registered drivers.
  InitGdal();
  GDALDatasetUniquePtr dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  if (!dataset) throw UserError(GdalFailure(path, "not a vector file that GDAL can read"));
  OGRSpatialReference wgs84;
  wgs84.SetWellKnownGeogCS("WGS84");
  // Without this GDAL would follow the axis order of the WGS 84 definition and return latitude
  // first, and EmitCurve would swap the two.
  wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  for (OGRLayer* layer : dataset->GetLayers()) {
    // Geographic data is taken as it is stored, longitude first, as vector
    // formats keep it; projected data goes through the transformation.
    std::unique_ptr<OGRCoordinateTransformation> to_lon_lat;
    const OGRSpatialReference* srs = layer->GetSpatialRef();
    // A layer that names no coordinate system is also taken as it stands. The transformation is
    // made anew for each layer, as the layers of one file may differ.
    if (srs && !srs->IsGeographic()) {
      to_lon_lat.reset(OGRCreateCoordinateTransformation(srs, &wgs84));
      if (!to_lon_lat)
        throw UserError(GdalFailure(
            path, "its coordinate system cannot be turned into longitude and latitude"));
    }
    for (const auto& feature : *layer) {
      // A feature may have attributes but no geometry; it is passed over.
      if (const OGRGeometry* geometry = feature->GetGeometryRef())
        EmitGeometry(*geometry, to_lon_lat.get(), path, consumer);
    }
  }
}

// The file is opened twice, once to look at its head and once to read it. One that cannot be
// opened is reported by IsGmtText before GDAL is tried.
void ReadPolylineFile(const std::string& path, const PolylineConsumer& consumer) {
  if (IsGmtText(path)) {
    ReadGmtText(path, consumer);
  } else {
    ReadOgrVector(path, consumer);
  }
}

}  // namespace zelkov
