#pragma once
#include <functional>
#include <span>
#include <string>

#include "basemap/terrain_writer.h"

namespace zelkov {

using PolylineConsumer = std::function<void(std::span<const GeoPoint>)>;

// Reads the polylines of a file and hands each to `consumer`, in longitude
// and latitude. Two kinds of file:
// - GMT multi-segment text: a line beginning with ">" opens a segment, then
//   one "lon lat" per line (blanks, tabs or a comma between; further columns
//   ignored); lines beginning with "#" and empty lines are skipped;
// - any vector file GDAL reads (Shapefile, GeoJSON, GeoPackage, ...): every
//   line string, and every ring of every polygon, of every layer; other
//   geometries are skipped. Projected data is turned into WGS 84 longitude
//   and latitude.
// Throws UserError naming the file (and the line, for text) on bad input.
void ReadPolylineFile(const std::string& path, const PolylineConsumer& consumer);

// True when the file starts like GMT text: its first line that is neither
// empty nor a "#" comment begins with ">" or holds two numbers.
bool IsGmtText(const std::string& path);

void ReadGmtText(const std::string& path, const PolylineConsumer& consumer);
void ReadOgrVector(const std::string& path, const PolylineConsumer& consumer);

}  // namespace zelkov
