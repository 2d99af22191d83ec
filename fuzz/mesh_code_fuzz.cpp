// MeshToLatLon on arbitrary text at every precision. Oracles: the outputs are
// finite, the elevation is 8888 or the middle of a 100 m band, and for a
// well-formed eight-digit third-order code LatLonToMesh of the precision-1
// point gives the code back. Every input also yields such a code from its
// first bytes, so the round trip is checked on each run.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "mesh/mesh_code.h"
#include "platform/error.h"

namespace {

using zelkov::fuzz::Fail;

constexpr int kPrecisions[] = {0, 1, 2, 5, 10, 12, 14, 3, -1};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Eight digits whose first-order row and column have two digits (latitudes
// 20/3 to 200/3, longitudes 110 to 200) and whose second-order digits are 0-7.
bool IsWellFormedThirdOrderCode(std::string_view s) {
  if (s.size() != 8) return false;
  for (char c : s)
    if (!IsDigit(c)) return false;
  return s[0] != '0' && s[2] != '0' && s[4] <= '7' && s[5] <= '7';
}

void CheckRoundTrip(const std::string& code) {
  double lon = 0, lat = 0, elevation = 0;
  if (!zelkov::MeshToLatLon(code, 1, lon, lat, elevation)) Fail("an 8-digit code was refused");
  if (zelkov::LatLonToMesh(lat, lon) != code) Fail("LatLonToMesh did not give the code back");
}

void CheckEveryPrecision(std::string_view text) {
  for (int precision : kPrecisions) {
    double lon = NAN, lat = NAN, elevation = NAN;
    try {
      const bool ok = zelkov::MeshToLatLon(text, precision, lon, lat, elevation);
      if (ok && !(std::isfinite(lon) && std::isfinite(lat))) Fail("a point that is not finite");
    } catch (const zelkov::UserError&) {
      continue;
    }
    if (elevation != 8888.0 && std::fmod(elevation - 50.0, 100.0) != 0.0) {
      Fail("an elevation that is not the middle of a band");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = zelkov::fuzz::AsText(data, size);
  CheckEveryPrecision(text);
  if (IsWellFormedThirdOrderCode(text)) CheckRoundTrip(std::string(text));

  if (size >= 8) {
    std::string code(8, '0');
    for (int i = 0; i < 8; ++i) {
      const int range = i == 0 || i == 2 ? 9 : i == 4 || i == 5 ? 8 : 10;
      code[i] = static_cast<char>('0' + data[i] % range + (i == 0 || i == 2 ? 1 : 0));
    }
    CheckRoundTrip(code);
  }
  // Arbitrary coordinates, zero, negative, huge and not-a-number included.
  if (size >= 16) {
    double lat, lon;
    std::memcpy(&lat, data, 8);
    std::memcpy(&lon, data + 8, 8);
    (void)zelkov::LatLonToMesh(lat, lon);
  }
  return 0;
}
