#pragma once
#include <string_view>

namespace zelkov {

// Which form 9-digit 2 km (double) codes take. kPlain: digits 7 and 8 are
// the double cell's row and column 0-4, the ninth digit 5. kJis: the
// standard form, digits 7 and 8 the even row and column 0-8 of the
// third-order grid at the cell's south-west corner, the ninth digit 5
// ("533946225" is the plain "533946115").
enum class DoubleCodeForm { kPlain, kJis };

// MeshToLatLon for codes whose 2 km codes take `form`. Where the precision
// reads digits 7 and 8 of a 2 km code (2 km and 5 km), a code of the other
// form throws UserError naming the code and the switch: with kJis an odd
// digit, with kPlain a digit above 4.
bool MeshToLatLon(std::string_view text, int precision, double& lon, double& lat, double& elevation,
                  DoubleCodeForm form);

}  // namespace zelkov
