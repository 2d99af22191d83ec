#include "geometry/projection.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace zelkov {

double DegToRad(double deg) { return (deg * std::numbers::pi) / 180.0; }
double RadToDeg(double rad) { return (rad / std::numbers::pi) * 180.0; }

namespace {

double MercYOf(double lat) {
  const double r = DegToRad(lat);
  return RadToDeg(std::log(std::fabs(1.0 / std::cos(r) + std::tan(r))));
}

}  // namespace

// The points of a sheet lie on few latitudes (the rows of mesh cells), so
// each thread keeps the latest results by the bits of the latitude. Zeroed
// slots hold latitude 0, whose result is 0.
double MercY(double lat) {
  struct Slot {
    std::uint64_t bits;
    double y;
  };
  constexpr int kSlotBits = 12;
  thread_local std::array<Slot, std::size_t{1} << kSlotBits> slots{};
  const auto bits = std::bit_cast<std::uint64_t>(lat);
  Slot& slot = slots[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
  if (slot.bits != bits) slot = {bits, MercYOf(lat)};
  return slot.y;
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
