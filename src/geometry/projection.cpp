#include "geometry/projection.h"

#include <cmath>
#include <numbers>

namespace zelkov {

double DegToRad(double deg) { return (deg * std::numbers::pi) / 180.0; }
double RadToDeg(double rad) { return (rad / std::numbers::pi) * 180.0; }

double MercY(double lat) {
  const double r = DegToRad(lat);
  return RadToDeg(std::log(std::fabs(1.0 / std::cos(r) + std::tan(r))));
}

double InvMercY(double m) { return RadToDeg(std::atan(std::sinh(DegToRad(m)))); }

double LonToX(const MapState& s, double lon) { return s.MapLeft + (lon - s.GX1) * s.ScaleX; }
double LatToY(const MapState& s, double lat) {
  return s.MapBottom - (MercY(lat) - s.MY1) * s.ScaleY;
}
double XToLon(const MapState& s, int x) { return (x - s.MapLeft) / s.ScaleX + s.GX1; }
double YToLat(const MapState& s, int y) { return InvMercY((s.MapBottom - y) / s.ScaleY + s.MY1); }
double XToLat(const MapState& s, int x) { return InvMercY((x - s.MapLeft) / s.ScaleY + s.MY1); }

}  // namespace zelkov
