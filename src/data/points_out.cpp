#include "data/points_out.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "data/table_rows.h"
#include "data/table_text.h"
#include "platform/atomic_file.h"
#include "platform/error.h"
#include "platform/path_parts.h"
#include "text/ascii_text.h"
#include "text/catalogue.h"

namespace zelkov {
namespace {

// Compared exactly, so 8887.9 still counts as an elevation.
constexpr double kNoElevation = 8888.0;

using Json = nlohmann::ordered_json;

// Degrees to ten decimals (about 10 micrometres): cell corners made as the
// centre plus or minus half a cell come out as 139.8, not
// 139.79999999999998. A value of 1e5 or more has no ten decimals to round
// to, and would overflow on the way.
double Degrees(double v) { return std::fabs(v) < 1e5 ? std::round(v * 1e10) / 1e10 : v; }

// The mesh code of a record without what a spreadsheet could change: no
// "N", no elevation suffix, no blanks or hyphens. The elevation has its own
// column.
std::string BareCode(std::string_view written) {
  std::string code = TableCode(written);
  if (const std::size_t n = code.find('N'); n != std::string::npos) code.erase(n, 1);
  if (const std::size_t dot = code.find('.'); dot != std::string::npos && dot >= 1) {
    code.resize(dot);
  }
  return code;
}

Json Geometry(const PlottedPoint& p) {
  if (!p.cell) {
    return Json{{"type", "Point"}, {"coordinates", {Degrees(p.lon), Degrees(p.lat)}}};
  }
  const double w = Degrees(p.cell->west), e = Degrees(p.cell->east);
  const double s = Degrees(p.cell->south), n = Degrees(p.cell->north);
  // The exterior ring runs counter-clockwise and closes on its first corner.
  Json ring = Json::array({{w, s}, {e, s}, {e, n}, {w, n}, {w, s}});
  // A polygon's coordinates are a list of rings, so the single ring is wrapped in one more array.
  return Json{{"type", "Polygon"}, {"coordinates", Json::array({ring})}};
}

// The reference points into `points` or at a static empty text, so it must not outlive `points`.
// Group 3 with two legends gives the empty text, as does a group below 1.
const std::string& LegendOf(const PlottedPoints& points, int group) {
  static const std::string kNone;
  const auto i = static_cast<std::size_t>(group - 1);
  return group >= 1 && i < points.legend.size() ? points.legend[i] : kNone;
}

std::string Number(double v) { return fmt::format("{}", Degrees(v)); }

}  // namespace

PlottedPoints CollectPoints(LineSource& lines, const std::string& fname,
                            const DataReading& reading) {
  PlottedPoints out;
  // Group 1 goes by the file's base name unless a kGroup event for it overwrites the entry.
  out.legend.push_back(BaseName(fname));
  DataReader reader(lines, fname, reading);
  DataEvent e;
  while (reader.Next(e)) {
    if (e.kind == DataEvent::Kind::kOverflow) break;
    if (e.kind == DataEvent::Kind::kGroup) {
      // Only ever grows: if group 3 is named while one legend exists, the list becomes three long
      // and group 2's text stays empty. Groups count from 1, as the index below subtracts one.
      out.legend.resize(std::max<std::size_t>(out.legend.size(), e.group));
      out.legend[static_cast<std::size_t>(e.group - 1)] = std::string(e.text);
      continue;
    }
    // The text is copied because the next call of Next reuses `e`.
    out.points.push_back({e.group, std::string(e.text), e.lon, e.lat, e.elevation, e.cell});
  }
  return out;
}

std::string PointsGeoJson(const PlottedPoints& points, bool groups) {
  Json features = Json::array();
  for (const PlottedPoint& p : points.points) {
    Json properties = Json::object();
    if (groups) {
      properties["group"] = p.group;
      properties["legend"] = LegendOf(points, p.group);
    }
    properties["code"] = p.code.empty() ? Json(nullptr) : Json(p.code);
    properties["longitude"] = Degrees(p.lon);
    properties["latitude"] = Degrees(p.lat);
    properties["elevation"] = p.elevation == kNoElevation ? Json(nullptr) : Json(p.elevation);
    features.push_back(
        Json{{"type", "Feature"}, {"geometry", Geometry(p)}, {"properties", properties}});
  }
  // An ordered_json writes members in the order they were added, so this order and that of the
  // properties above is the order in the file.
  const Json collection{{"type", "FeatureCollection"}, {"features", features}};
  // Texts that are not valid UTF-8 are replaced rather than refused.
  return collection.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

std::string PointsCsv(const PlottedPoints& points) {
  // The byte-order mark makes spreadsheets read the legends as UTF-8.
  std::string out =
      "\xEF\xBB\xBFgroup,legend,code,longitude,latitude,elevation,south,west,north,east\r\n";
  for (const PlottedPoint& p : points.points) {
    out +=
        fmt::format("{},{},{},{},{},{}", p.group, SpreadsheetTextField(LegendOf(points, p.group)),
                    SpreadsheetTextField(BareCode(p.code)), Number(p.lon), Number(p.lat),
                    p.elevation == kNoElevation ? "" : Number(p.elevation));
    if (p.cell) {
      out += fmt::format(",{},{},{},{}", Number(p.cell->south), Number(p.cell->west),
                         Number(p.cell->north), Number(p.cell->east));
    } else {
      out += ",,,,";
    }
    out += "\r\n";
  }
  return out;
}

bool IsPointsFileName(const std::string& path) {
  return EndsWithIgnoringCase(path, ".geojson") || EndsWithIgnoringCase(path, ".json") ||
         EndsWithIgnoringCase(path, ".csv");
}

void WritePointsFile(const PlottedPoints& points, const std::string& path) {
  if (!IsPointsFileName(path)) {
    throw UserError(
        Tr("打点データの書き出し先 {} は .geojson、.json または .csv で終わる名前にしてください",
           path));
  }
  const bool csv = EndsWithIgnoringCase(path, ".csv");
  WriteFileAtomically(path, csv ? PointsCsv(points) : PointsGeoJson(points));
}

}  // namespace zelkov
