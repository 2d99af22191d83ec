#pragma once
#include <string>
#include <vector>

#include "draw/surface.h"
#include "model/board.h"
#include "model/map_state.h"

namespace zelkov {

// "d.mmss": whole degrees without leading zeros, then minutes and seconds as
// two digits each, the seconds rounded half to even and a rounded-up 60
// carried on (35.5 -> "35.3000", 139.7625 -> "139.4545",
// 35.99999 -> "36.0000"). Meant for angles of 0° and more.
std::string DegToDMS(double degrees);

// Axis labels cut from DegToDMS by character position: longitudes with three
// degree digits, latitudes with two. Below 120 minutes of interval the
// minutes follow with the mark '"' ("139°45\"", "35°30\""), otherwise whole
// degrees alone ("124°").
std::string LongitudeLabel(double lon, int wlon_minutes);
std::string LatitudeLabel(double lat, int wlat_minutes);

// Throws the UserError WriteAxisValue would throw, without drawing: a tick
// interval the sheet uses of zero or less (WLon and WLat always, WEle on
// sheets with profiles), named with its value; or bounds that would give
// more than kMaxLinesPerAxis ticks.
void CheckAxisScales(const MapState& state);

// The tick values along an axis: from the truncated lower bound, the interval
// (minutes / 60 degrees) is added at least once and until the value is not
// below the bound; then every value up to the upper bound, each a running
// sum. So a whole-degree bound gets no tick of its own. Throw UserError for
// an interval of zero or less, or when more than kMaxLinesPerAxis ticks
// would follow.
std::vector<double> LongitudeTicks(const MapState& state);
std::vector<double> LatitudeTicks(const MapState& state);

// One step of the elevation scale: z metres, r = z * ScaleZ px from the base.
// On the three-view sheet's south-north panel a step is ticked and labelled
// only more than 50 px from the last labelled one (times LabelRoom).
struct ElevationStep {
  long long z;
  double r;
  bool sn_labelled;
  bool operator==(const ElevationStep&) const = default;
};
// z = 0, WEle, 2 WEle, ... up to GH2.
std::vector<ElevationStep> ElevationSteps(const MapState& state);

// The axis scales on `canvas`: longitude and latitude ticks with their
// labels, or the graticule when MScale4 is checked on the board; on sheets
// with profiles the elevation scale, whose dotted lines are left out when
// MScale0 is checked. Labels are written in LabelFontSize points in the canvas's
// font colour on boxes of LabelBackColor. Ends with the MapLineColor solid
// pen. Throws UserError (see CheckAxisScales) before drawing anything.
void WriteAxisValue(const MapState& state, const Board& board, Surface& canvas);

}  // namespace zelkov
