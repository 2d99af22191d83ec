#pragma once
#include <string>

#include "model/map_state.h"

namespace zelkov {

// Most lines, ticks or labels one axis may get. A sheet is at most 20,000 px
// across, so more would lie many to a pixel; far fewer are ever useful. Odd
// bounds or intervals beyond it are refused before anything is drawn.
inline constexpr double kMaxLinesPerAxis = 200000;

// The most lines or ticks an axis `pixels` long may get: more than one a
// pixel would only smear into each other, and each tick's label costs time
// in proportion to the font. An axis not laid out yet (no pixels) is held to
// kMaxLinesPerAxis alone.
double AxisLineLimit(int pixels);

// The pixels of the three axes of the laid-out sheet.
int LongitudeAxisPixels(const MapState& state);
int LatitudeAxisPixels(const MapState& state);
int ElevationAxisPixels(const MapState& state);

// Throws the UserError of CountSteps when the lines at the multiples of
// `spacing` between `lo` and `hi` are more than `max_lines`.
void CheckLineCount(double lo, double hi, double spacing, const std::string& what,
                    double max_lines);

// How many rounds a loop from `start` in steps of `step` takes until it
// passes `end`: a negative span gives 0. Throws UserError with `what` (which
// names the bounds and the interval) when the rounds times `per_round` lines
// are beyond `max_lines`, or not a number at all.
long long CountSteps(double start, double step, double end, const std::string& what,
                     int per_round = 1, double max_lines = kMaxLinesPerAxis);

// Calls body(value) for value = start, start + step, ... while value <= end,
// each value the running sum of the additions. `rounds` (from CountSteps)
// caps the loop with some slack, so a step lost in the rounding of a huge
// value cannot keep it going.
template <typename Body>
void RunningSum(double start, double step, double end, long long rounds, Body&& body) {
  double value = start;
  for (long long n = 0; n <= rounds + 1 && value <= end; ++n, value += step) body(value);
}

}  // namespace zelkov
