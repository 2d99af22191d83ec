#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "basemap/geo_box.h"
#include "basemap/terrain_index.h"

namespace zelkov {

// An elevation profile as consecutive steps: step i holds elevations[i] from
// edges[i] to edges[i + 1], so there is one edge more than elevations. Edges
// increase: longitudes for the west-east profile, latitudes for the
// south-north one.
struct Profile {
  std::vector<double> edges;
  std::vector<double> elevations;
};

// The part of a polyline inside the box, as separate pieces: where the line
// leaves the box it is cut at the edge, at the interpolated crossing point, and
// where it comes back a new piece starts at the edge. Pieces of fewer than two
// points are dropped.
std::vector<std::vector<GeoPoint>> ClipPolyline(std::span<const GeoPoint> points,
                                                const GeoBounds& box);

// Douglas-Peucker: keeps the end points and every point that lies more than
// `tolerance_metres` from the simplified line, distances measured on a local
// equirectangular plane of the earth. A tolerance of 0 or less keeps all.
std::vector<GeoPoint> SimplifyPolyline(std::span<const GeoPoint> points, double tolerance_metres);

struct TerrainWriterOptions {
  std::optional<GeoBounds> bounds;  // polylines are clipped to it
  double simplify_metres = 0;       // 0: no simplification
  // Writes the index of terrain_index.h after "*END". The polylines of each
  // section are then cut into pieces of at most `stretch_points` points
  // (each piece repeating the last point of the one before, so the line
  // drawn is the same), put in an order that keeps neighbours together,
  // and written in stretches of at most that many points and
  // `stretch_degrees` across.
  bool index = false;
  std::size_t stretch_points = 512;
  double stretch_degrees = 0.5;
};

struct TerrainSectionCounts {
  long long polylines = 0;
  long long points = 0;  // records written, pen lifts not counted
};

// Writes a terrain map file: comment lines, then the sections "*H-MAP",
// "*G-MAP", "*WE-PROF", "*SN-PROF" in that order, then "*END", and with
// options.index the index behind it. Degrees are written with 6 decimals,
// elevations in whole metres.
//
// A first number of 0 reads back as a pen lift. Polyline longitudes and
// profile positions that would be written as 0 are therefore moved by one
// millionth of a degree (about 0.1 m), towards the inside of the bounds or of
// the profile. Japan's data never comes near 0 degrees; the guard keeps the
// file faithful elsewhere too.
class TerrainWriter {
 public:
  enum class Section { kCoast, kAdmin, kWestEast, kSouthNorth };

  TerrainWriter(std::ostream& out, TerrainWriterOptions options);

  // ";" and the text; allowed only before the first section. Line breaks in
  // the text start further comment lines.
  void Comment(std::string_view text);

  // Opens `section`, first writing the markers of any sections skipped on the
  // way so that the file keeps the order. Throws std::logic_error when
  // `section` is already behind.
  void Begin(Section section);

  // Coastline or boundary section: clips, simplifies and writes each piece as
  // a pen lift "0,0" followed by its points.
  void AddPolyline(std::span<const GeoPoint> points);

  // Profile section: one record where the elevation changes, at the step's
  // starting edge, and a last record at the far edge of the last step with its
  // elevation, so that the last step keeps its width when drawn as a
  // staircase. Elevations are compared after rounding to whole metres.
  void WriteProfile(const Profile& profile);

  // Writes the markers still missing and "*END".
  void Finish();

  const TerrainSectionCounts& Counts(Section section) const {
    return counts_[static_cast<int>(section)];
  }

 private:
  struct MicroPoint {
    long long lon, lat;  // millionths of a degree, as written
  };
  using Piece = std::vector<MicroPoint>;

  void WritePiece(std::span<const GeoPoint> piece);
  void WriteMicroPiece(const Piece& piece);
  void WriteMarker(int section);
  void WriteIndexedSection();
  void Put(std::string_view text);

  std::ostream& out_;
  TerrainWriterOptions options_;
  int next_section_ = 0;  // index of the next marker to write
  bool finished_ = false;
  TerrainSectionCounts counts_[4];
  std::uint64_t bytes_ = 0;  // written so far
  long long lines_ = 0;
  std::vector<Piece> pending_;  // the open section's pieces, with an index
  TerrainIndex index_;
};

}  // namespace zelkov
