#pragma once
#include <string>
#include <string_view>

namespace zelkov {

// Reads a regional mesh code text ("53394611", "N53394611.12", ...) and gives the
// point to plot at `precision`, a GridSize value: 10 second-order, 5 five-fold,
// 2 double, 1 third-order, 12 half, 14 quarter cell centre; 0 and any other
// value the south-west corner of the second-order cell.
//
// The first capital "N" is dropped. A "." at position 2 or later starts the
// elevation suffix: the integer of the (at most) two characters after it,
// times 100 plus 50 metres. Without one, elevation is 8888. Elevation is
// written even when the result is false.
//
// Returns false when the code is shorter than 6 characters or does not reach
// the precision; lon and lat may then hold partial values. Throws UserError
// when positions 1-10 of the code (padded with "0000") or the elevation suffix
// do not read as integers.
bool MeshToLatLon(std::string_view text, int precision, double& lon, double& lat,
                  double& elevation);

// The eight-digit third-order code of a point; "**", "*", "*" stand for the
// parts of a coordinate that is zero or negative. Outside latitudes 20/3 to
// 200/3 and longitudes 110 to 200 the parts come out with other widths.
std::string LatLonToMesh(double lat, double lon);

}  // namespace zelkov
