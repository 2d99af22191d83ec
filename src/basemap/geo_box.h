#pragma once
#include <limits>

namespace zelkov {

struct GeoPoint {
  double lon = 0;
  double lat = 0;
  friend bool operator==(const GeoPoint&, const GeoPoint&) = default;
};

// A longitude and latitude box, bounds included, as the base map tests points.
// The default box holds everything.
struct GeoBounds {
  double west = -std::numeric_limits<double>::infinity();
  double east = std::numeric_limits<double>::infinity();
  double south = -std::numeric_limits<double>::infinity();
  double north = std::numeric_limits<double>::infinity();
  bool Contains(GeoPoint p) const {
    return west <= p.lon && p.lon <= east && south <= p.lat && p.lat <= north;
  }
  bool Meets(const GeoBounds& other) const {
    return west <= other.east && other.west <= east && south <= other.north && other.south <= north;
  }
  friend bool operator==(const GeoBounds&, const GeoBounds&) = default;
};

}  // namespace zelkov
