/*
 * Writes a terrain map file front to back, turning polylines and elevation profiles into text
 * records under section markers. next_section_ carries the order: it is the index of the next
 * marker, so the open section is the one before it, and the public calls check themselves against
 * it. A polyline is broken at non-finite points, clipped, simplified and rounded to millionths,
 * then written at once or, with an index, held in pending_ until the next marker sorts and writes
 * the section. Finish has to be called, as it writes the remaining markers, any pieces still
 * pending and the index.
 */
#include "basemap/terrain_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "basemap/terrain_reader.h"
#include "geometry/segment_clip.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

constexpr double kMicro = 1e6;  // degrees are written in whole millionths
constexpr double kEarthRadiusMetres = 6371008.8;
constexpr double kPi = 3.14159265358979323846;

// Millionths of a degree, moved by one where rounding would carry the value
// out of [lo, hi], so a point inside the bounds reads back inside them.
long long MicroDegrees(double degrees, double lo, double hi) {
  // The step matters when a bound falls between two millionths: with lo = 139.0000004 that same
  // value rounds to 139000000, which would read back below lo, so it becomes 139000001.
  long long m = std::llround(degrees * kMicro);
  if (static_cast<double>(m) / kMicro < lo) ++m;
  if (static_cast<double>(m) / kMicro > hi) --m;
  return m;
}

// A first number must not read back as 0 (a pen lift): 0 becomes one
// millionth on the side of the value's sign, or on the other side when that
// one lies outside [lo, hi].
long long OffPenLift(long long m, double degrees, double lo, double hi) {
  if (m != 0) return m;
  const long long toward = std::signbit(degrees) ? -1 : 1;
  // For example -0.0000002 rounds to 0 and becomes -1, written -0.000001; with lo at -0.0000005
  // that would lie outside, so it becomes 1 instead.
  const double there = static_cast<double>(toward) / kMicro;
  return there >= lo && there <= hi ? toward : -toward;
}

// The sign is written apart because integer division loses it below one degree: -500000 has to
// give "-0.500000". Negating in unsigned arithmetic stays defined even for the smallest long long.
void AppendMicro(std::string& out, long long m) {
  if (m < 0) out += '-';
  const unsigned long long a = m < 0 ? 0ull - static_cast<unsigned long long>(m) : m;
  fmt::format_to(std::back_inserter(out), "{}.{:06}", a / 1000000, a % 1000000);
}

GeoPoint Lerp(GeoPoint a, GeoPoint b, double t) {
  return {a.lon + (b.lon - a.lon) * t, a.lat + (b.lat - a.lat) * t};
}

// A crossing point put exactly into the box: interpolation may land a hair
// outside the edge it is on.
GeoPoint Clamp(GeoPoint p, const GeoBounds& box) {
  return {std::clamp(p.lon, box.west, box.east), std::clamp(p.lat, box.south, box.north)};
}

// False when all points equal the first, as when a line merely touches a corner of the box.
bool HasLength(const std::vector<GeoPoint>& piece) {
  return std::any_of(piece.begin(), piece.end(), [&](GeoPoint p) { return !(p == piece[0]); });
}

struct PlanePoint {
  double x, y;
};

double SegmentDistance(PlanePoint p, PlanePoint a, PlanePoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // Holding t to 0..1 measures a point beyond an end to that end. When a and b coincide, as in a
  // closed ring, the result is the distance to a.
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Indexed by the Section values and by next_section_, so the order must match the enum.
const std::string_view kMarkers[] = {kCoastMarker, kAdminMarker, kWestEastMarker,
                                     kSouthNorthMarker};

// A key that keeps points near each other mostly near each other in order:
// the bits of the two coordinates, in units of about 30 m, interleaved.
std::uint64_t ZOrder(long long lon, long long lat) {
  // Moves bit n to bit 2n, leaving the odd bits for the other coordinate: x = 3 and y = 1 give 5 |
  // 2 = 7.
  auto spread = [](std::uint64_t v) {
    std::uint64_t r = 0;
    for (int bit = 0; bit < 32; ++bit) r |= ((v >> bit) & 1u) << (2 * bit);
    return r;
  };
  // Adding 360 degrees keeps ordinary coordinates from going negative before the cast; the shift
  // makes units of 256 millionths.
  const auto x = static_cast<std::uint64_t>((lon + 360'000'000) >> 8);
  const auto y = static_cast<std::uint64_t>((lat + 360'000'000) >> 8);
  return spread(x) | (spread(y) << 1);
}

}  // namespace

// ClipSegment gives the inside part of each segment as the range t0 to t1 of the way from a to b.
// current grows while the line stays inside and is flushed where it leaves, so no piece bridges a
// gap outside the box.
std::vector<std::vector<GeoPoint>> ClipPolyline(std::span<const GeoPoint> points,
                                                const GeoBounds& box) {
  std::vector<std::vector<GeoPoint>> pieces;
  std::vector<GeoPoint> current;
  auto flush = [&] {
    if (current.size() >= 2 && HasLength(current)) pieces.push_back(std::move(current));
    current.clear();
  };
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const GeoPoint a = points[i], b = points[i + 1];
    double t0, t1;
    if (!ClipSegment(a.lon, a.lat, b.lon, b.lat, {box.west, box.east, box.south, box.north}, t0,
                     t1)) {
      flush();
      continue;
    }
    // With t0 above 0 the segment starts outside, so a new piece begins at the crossing. Otherwise
    // a is added just when current is empty, since the segment before has already added it as its
    // b.
    if (t0 > 0 || current.empty()) {
      flush();
      current.push_back(t0 > 0 ? Clamp(Lerp(a, b, t0), box) : a);
    }
    current.push_back(t1 < 1 ? Clamp(Lerp(a, b, t1), box) : b);
    // For a box from 139 to 140 and longitudes 138.5, 139.5, 140.5 inside its latitudes, the
    // segments give t0 = 0.5 and then t1 = 0.5: one piece 139, 139.5, 140.
    if (t1 < 1) flush();
  }
  flush();
  return pieces;
}

std::vector<GeoPoint> SimplifyPolyline(std::span<const GeoPoint> points, double tolerance_metres) {
  const std::size_t n = points.size();
  if (n <= 2 || !(tolerance_metres > 0)) return {points.begin(), points.end()};
  auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                      [](GeoPoint a, GeoPoint b) { return a.lat < b.lat; });
  const double ky = kEarthRadiusMetres * kPi / 180;
  // A degree of longitude shrinks with the cosine of the latitude, taken at the line's middle: at
  // 35 degrees it is about 91,086 m against 111,195 m for latitude.
  const double kx = ky * std::cos((lo->lat + hi->lat) / 2 * kPi / 180);
  std::vector<PlanePoint> plane(n);
  for (std::size_t i = 0; i < n; ++i) plane[i] = {points[i].lon * kx, points[i].lat * ky};

  std::vector<char> keep(n, 0);
  keep[0] = keep[n - 1] = 1;
  // An explicit stack keeps long lines from exhausting the call stack. The two ends of each span
  // on it are already kept.
  std::vector<std::pair<std::size_t, std::size_t>> stack = {{0, n - 1}};
  while (!stack.empty()) {
    const auto [first, last] = stack.back();
    stack.pop_back();
    // A span without inner points leaves -1, below the positive tolerance, and is done. Otherwise
    // index lies strictly between the ends, so both halves are shorter and the loop ends.
    double farthest = -1;
    std::size_t index = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      const double d = SegmentDistance(plane[i], plane[first], plane[last]);
      if (d > farthest) farthest = d, index = i;
    }
    if (farthest > tolerance_metres) {
      keep[index] = 1;
      stack.push_back({first, index});
      stack.push_back({index, last});
    }
  }
  std::vector<GeoPoint> kept;
  for (std::size_t i = 0; i < n; ++i) {
    if (keep[i]) kept.push_back(points[i]);
  }
  return kept;
}

TerrainWriter::TerrainWriter(std::ostream& out, TerrainWriterOptions options)
    : out_(out), options_(options) {}

void TerrainWriter::Comment(std::string_view text) {
  if (next_section_ != 0)
    throw std::logic_error("terrain file comments belong before the sections");
  std::size_t start = 0;
  for (;;) {
    std::size_t stop = text.find('\n', start);
    std::string_view line =
        text.substr(start, stop == std::string_view::npos ? stop : stop - start);
    // Text with CRLF works too: "a\r\nb" becomes ";a" and ";b". An empty text still writes a line
    // with just ";".
    if (line.ends_with('\r')) line.remove_suffix(1);
    Put(";");
    Put(line);
    Put("\n");
    if (stop == std::string_view::npos) break;
    start = stop + 1;
  }
}

void TerrainWriter::Begin(Section section) {
  const int index = static_cast<int>(section);
  // The open section has index next_section_ - 1, so beginning it again passes and writes nothing.
  // Starting with kWestEast writes markers 0, 1 and 2 and leaves next_section_ at 3.
  if (finished_ || index < next_section_ - 1)
    throw std::logic_error("terrain file section " + std::string(kMarkers[index]) +
                           " is already behind");
  for (; next_section_ <= index; ++next_section_) WriteMarker(next_section_);
}

// All output has to pass through here: the index stores bytes_ and lines_ as places to jump to,
// and text sent to out_ directly would shift them.
void TerrainWriter::Put(std::string_view text) {
  out_ << text;
  bytes_ += text.size();
  lines_ += std::count(text.begin(), text.end(), '\n');
}

// A marker closes the section before it, whose pieces an index holds back
// until then.
void TerrainWriter::WriteMarker(int section) {
  // next_section_ still equals section here, so the section being closed is the one
  // WriteIndexedSection names and counts.
  if (options_.index && (section == 1 || section == 2)) WriteIndexedSection();
  Put(kMarkers[section]);
  Put("\n");
}

void TerrainWriter::AddPolyline(std::span<const GeoPoint> points) {
  if (next_section_ != 1 && next_section_ != 2)
    throw std::logic_error("polylines belong in the coastline and boundary sections");
  // A point without finite coordinates breaks the line like a pen lift.
  while (!points.empty()) {
    const auto bad = std::find_if(points.begin(), points.end(), [](GeoPoint p) {
      return !std::isfinite(p.lon) || !std::isfinite(p.lat);
    });
    const std::span<const GeoPoint> run(points.begin(), bad);
    if (options_.bounds) {
      for (const auto& piece : ClipPolyline(run, *options_.bounds)) WritePiece(piece);
    } else {
      WritePiece(run);
    }
    points = bad == points.end() ? std::span<const GeoPoint>()
                                 : std::span<const GeoPoint>(bad + 1, points.end());
  }
}

void TerrainWriter::WritePiece(std::span<const GeoPoint> piece) {
  std::vector<GeoPoint> simplified;
  // simplified has to outlive piece, which then points into it. Clipping came first, so the cut
  // points are end points and survive.
  if (options_.simplify_metres > 0) {
    simplified = SimplifyPolyline(piece, options_.simplify_metres);
    piece = simplified;
  }
  if (piece.size() < 2) return;
  const GeoBounds box = options_.bounds.value_or(GeoBounds{});
  Piece micro;
  micro.reserve(piece.size());
  for (const GeoPoint& p : piece) {
    micro.push_back({OffPenLift(MicroDegrees(p.lon, box.west, box.east), p.lon, box.west, box.east),
                     MicroDegrees(p.lat, box.south, box.north)});
  }
  if (!options_.index) {
    WriteMicroPiece(micro);
    return;
  }
  // Long lines in pieces that share their ends.
  const std::size_t most = std::max<std::size_t>(options_.stretch_points, 2);
  // Stepping by most - 1 repeats the joint: 1000 points with most = 512 give points 0 to 511 and
  // 511 to 999. The minimum of 2 keeps the step from being 0, which would loop forever.
  for (std::size_t first = 0; first + 1 < micro.size(); first += most - 1) {
    const std::size_t last = std::min(first + most, micro.size());
    pending_.emplace_back(micro.begin() + static_cast<std::ptrdiff_t>(first),
                          micro.begin() + static_cast<std::ptrdiff_t>(last));
  }
}

void TerrainWriter::WriteMicroPiece(const Piece& piece) {
  // The leading pen lift also makes the start of a piece a line where a jump of the reader may
  // land.
  std::string text = "0,0\n";
  for (const MicroPoint& p : piece) {
    AppendMicro(text, p.lon);
    text += ',';
    AppendMicro(text, p.lat);
    text += '\n';
  }
  Put(text);
  TerrainSectionCounts& counts = counts_[next_section_ - 1];
  ++counts.polylines;
  counts.points += static_cast<long long>(piece.size());
}

// Sorts the pending pieces by the centre of their bounding boxes, then packs them in that order
// into stretches until the next piece would break a limit.
void TerrainWriter::WriteIndexedSection() {
  struct Placed {
    std::uint64_t key;
    std::size_t piece;
    long long west, east, south, north;
  };
  std::vector<Placed> placed;
  placed.reserve(pending_.size());
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    Placed p{0, i, pending_[i][0].lon, pending_[i][0].lon, pending_[i][0].lat, pending_[i][0].lat};
    for (const MicroPoint& m : pending_[i]) {
      p.west = std::min(p.west, m.lon), p.east = std::max(p.east, m.lon);
      p.south = std::min(p.south, m.lat), p.north = std::max(p.north, m.lat);
    }
    p.key = ZOrder((p.west + p.east) / 2, (p.south + p.north) / 2);
    placed.push_back(p);
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.key < b.key; });

  IndexedSection section{std::string(kMarkers[next_section_ - 1]), {}, 0, 0};
  const auto widest = static_cast<long long>(std::llround(options_.stretch_degrees * kMicro));
  std::size_t points = 0;
  // The place is noted before the pieces are written, so it names the stretch's first line; lines_
  // counts finished lines, hence the + 1.
  auto close = [&](std::size_t from, std::size_t to, const Placed& box) {
    section.stretches.push_back(
        {bytes_, lines_ + 1,
         GeoBounds{box.west / kMicro, box.east / kMicro, box.south / kMicro, box.north / kMicro}});
    for (std::size_t k = from; k < to; ++k) WriteMicroPiece(pending_[placed[k].piece]);
  };
  std::size_t from = 0;
  Placed box{};
  for (std::size_t k = 0; k < placed.size(); ++k) {
    const Placed& p = placed[k];
    const std::size_t size = pending_[p.piece].size();
    Placed grown{0,
                 0,
                 std::min(box.west, p.west),
                 std::max(box.east, p.east),
                 std::min(box.south, p.south),
                 std::max(box.north, p.north)};
    // The limits are tested with p included: 300 points held and 250 more exceed 512, so the
    // stretch closes without p. The test k > from lets a piece too wide by itself still form a
    // stretch.
    if (k > from && (points + size > options_.stretch_points || grown.east - grown.west > widest ||
                     grown.north - grown.south > widest)) {
      close(from, k, box);
      from = k;
      points = 0;
    }
    // box still describes the stretch before, or is all zeros at the start, so a new stretch takes
    // the box of p alone.
    if (k == from) grown = p;
    box = grown;
    points += size;
  }
  if (from < placed.size()) close(from, placed.size(), box);
  // This is where the next marker will start. A section without polylines is recorded too, with no
  // stretches.
  section.end_offset = bytes_;
  section.end_line = lines_ + 1;
  index_.sections.push_back(std::move(section));
  pending_.clear();
}

void TerrainWriter::WriteProfile(const Profile& profile) {
  if (next_section_ != 3 && next_section_ != 4)
    throw std::logic_error("profiles belong in the west-east and south-north sections");
  const std::size_t n = profile.elevations.size();
  if (n == 0) return;
  if (profile.edges.size() != n + 1)
    throw std::invalid_argument("a profile needs one edge more than elevations");
  // Rounding keeps positions inside the bounds; a position off 0 moves
  // towards the inside of the profile.
  const GeoBounds box = options_.bounds.value_or(GeoBounds{});
  const bool west_east = next_section_ == 3;
  const double lo = west_east ? box.west : box.south, hi = west_east ? box.east : box.north;
  const double first = profile.edges.front(), last = profile.edges.back();
  std::string text;
  long long records = 0;
  auto record = [&](double position, int elevation) {
    // The profile's own ends choose the side for 0: in a profile from -10 to 0 the last edge
    // becomes -0.000001.
    AppendMicro(text, OffPenLift(MicroDegrees(position, lo, hi), position, first, last));
    fmt::format_to(std::back_inserter(text), ",{}\n", elevation);
    ++records;
  };
  int previous = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int z = RoundHalfEven(profile.elevations[i]);
    // Elevations 10.2, 10.4, 12 on edges 139.0, 139.1, 139.2, 139.3 give the records 139.0 with
    // 10, 139.2 with 12 and, after the loop, 139.3 with 12.
    if (i == 0 || z != previous) record(profile.edges[i], z);
    previous = z;
  }
  record(profile.edges[n], previous);
  Put(text);
  TerrainSectionCounts& counts = counts_[next_section_ - 1];
  ++counts.polylines;
  counts.points += records;
}

void TerrainWriter::Finish() {
  if (finished_) return;
  // Writing marker 1 or 2 also releases the pieces pending for the section before it.
  for (; next_section_ < 4; ++next_section_) WriteMarker(next_section_);
  Put(kEndMarker);
  Put("\n");
  // bytes_ is read before Put adds to it, so it is the offset just past the "*END" line.
  if (options_.index) Put(TerrainIndexText(index_, bytes_));
  out_.flush();
  finished_ = true;
}

}  // namespace zelkov
