#pragma once
#include "model/map_state.h"

namespace zelkov {

double DegToRad(double deg);
double RadToDeg(double rad);
// Mercator ordinate ln|sec φ + tan φ| expressed in degrees, like longitude.
double MercY(double lat);
// Its inverse, the Gudermannian in degrees.
double InvMercY(double m);

// Plan map and west-east profile: geographic values to unrounded pixels.
double LonToX(const MapState& s, double lon);
double LatToY(const MapState& s, double lat);
// Pixels back to geographic values.
double XToLon(const MapState& s, int x);
double YToLat(const MapState& s, int y);
// Latitude along x in the profiles-only sheet (its own ScaleY).
double XToLat(const MapState& s, int x);

}  // namespace zelkov
