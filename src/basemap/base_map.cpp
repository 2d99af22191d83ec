#include "basemap/base_map.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "basemap/terrain_index.h"
#include "basemap/terrain_lines.h"
#include "basemap/terrain_reader.h"
#include "geometry/drawing.h"
#include "geometry/projection.h"
#include "geometry/segment_clip.h"
#include "grid/axis_scales.h"
#include "grid/mesh_lines.h"
#include "text/catalogue.h"

namespace zelkov {
namespace {

// A section's drawing. It begins at the section's first event, a record or
// its end, so an empty section still gets its fixed lines; every section
// starts with the pen lifted. A first number of 0 lifts the pen.
class SectionDrawing : public TerrainSink {
 public:
  SectionDrawing(Surface& canvas, const char* name) : canvas_(canvas), name_(name) {}

  void Record(double first, double second) final {
    Begin();
    if (first == 0) {
      lifted_ = true;
      return;
    }
    Point(first, second);
  }
  void SectionEnd() final {
    Begin();
    End();
    canvas_.EndGroup();
    started_ = false;
  }

 protected:
  virtual void Start() = 0;
  virtual void Point(double first, double second) = 0;
  virtual void End() {}

  Surface& canvas_;
  bool lifted_ = true;

 private:
  void Begin() {
    if (started_) return;
    started_ = true;
    lifted_ = true;
    canvas_.BeginGroup(name_);
    Start();
  }
  const char* name_;
  bool started_ = false;
};

// Coastline or boundaries: (longitude, latitude) polylines on the plan map.
// A polyline is drawn only inside the bounds: a segment that leaves them is
// cut at the frame, and the line starts again where a later segment comes
// back in. Crossings are found in pixels, where the segments are straight.
class PlanSection : public SectionDrawing {
 public:
  PlanSection(const MapState& s, Surface& canvas, const char* name, Color color, int width,
              PenMode mode)
      : SectionDrawing(canvas, name),
        s_(s),
        color_(color),
        width_(width),
        mode_(mode),
        frame_{LonToX(s, s.GX1), LonToX(s, s.GX2), LatToY(s, s.GY2), LatToY(s, s.GY1)} {}

 private:
  void Start() override { SetPen(canvas_, color_, width_, PenStyle::kSolid, mode_); }
  void Point(double lon, double lat) override {
    const bool inside = s_.GX1 <= lon && lon <= s_.GX2 && s_.GY1 <= lat && lat <= s_.GY2;
    const double x = LonToX(s_, lon), y = LatToY(s_, lat);
    if (lifted_) {
      if (inside) MoveToF(canvas_, x, y);
    } else if (inside && last_inside_) {
      LineToF(canvas_, x, y);
    } else {
      DrawCrossing(x, y, inside);
    }
    lifted_ = false;
    last_x_ = x;
    last_y_ = y;
    last_inside_ = inside;
  }

  // The part inside the frame of a segment with at least one end outside.
  // An inside end is where the pen already stands or the segment ends.
  void DrawCrossing(double x, double y, bool inside) {
    double t0, t1;
    if (!ClipSegment(last_x_, last_y_, x, y, frame_, t0, t1)) return;
    const double dx = x - last_x_, dy = y - last_y_;
    if (!last_inside_) MoveToF(canvas_, OnFrameX(last_x_ + t0 * dx), OnFrameY(last_y_ + t0 * dy));
    if (inside) {
      LineToF(canvas_, x, y);
    } else {
      LineToF(canvas_, OnFrameX(last_x_ + t1 * dx), OnFrameY(last_y_ + t1 * dy));
    }
  }
  // Interpolation may land a hair beyond the edge a crossing lies on.
  double OnFrameX(double x) const { return std::min(std::max(x, frame_.left), frame_.right); }
  double OnFrameY(double y) const { return std::min(std::max(y, frame_.low), frame_.high); }

  const MapState& s_;
  Color color_;
  int width_;
  PenMode mode_;
  ClipRect frame_;
  double last_x_ = 0, last_y_ = 0;
  bool last_inside_ = false;
};

// A profile whose position runs along x and whose elevation grows upwards
// from `base`: the west-east profile, and the south-north one of the
// profiles-only sheet. Each point's elevation holds until the next point's
// position, and the outline drops to sea level after its last point.
class UprightProfile : public SectionDrawing {
 public:
  UprightProfile(const MapState& s, Surface& canvas, const char* name, int base, double lo,
                 double hi, std::function<double(double)> to_x)
      : SectionDrawing(canvas, name),
        s_(s),
        base_(base),
        lo_(lo),
        hi_(hi),
        to_x_(std::move(to_x)) {}

 private:
  void Start() override {
    SetPen(canvas_, s_.MapLineColor, s_.WcoastL, PenStyle::kSolid, PenMode::kCopy);
    // Sea level twice, one pixel below the panel, then the left edge.
    MoveToF(canvas_, s_.MapLeft, base_ + 1);
    LineToF(canvas_, s_.MapRight, base_ + 1);
    MoveToF(canvas_, s_.MapRight, base_);
    LineToF(canvas_, s_.MapLeft, base_);
    LineToF(canvas_, s_.MapLeft, base_ - s_.GH2 * s_.ScaleZ);
    MoveToF(canvas_, s_.MapLeft, base_);
    drew_ = false;
  }
  void Point(double position, double z) override {
    if (!(lo_ <= position && position <= hi_)) return;
    const double x = to_x_(position);
    const double y = base_ - z * s_.ScaleZ;
    if (lifted_) {
      MoveToF(canvas_, x, y);
      lifted_ = false;
    } else {
      if (y != last_y_) LineToF(canvas_, x, last_y_);
      LineToF(canvas_, x, y);
    }
    last_x_ = x;
    last_y_ = y;
    drew_ = true;
  }
  void End() override {
    if (drew_) LineToF(canvas_, last_x_, base_);
  }

  const MapState& s_;
  int base_;
  double lo_, hi_;
  std::function<double(double)> to_x_;
  bool drew_ = false;
  double last_x_ = 0;
  double last_y_ = 0;
};

// The three-view sheet's south-north profile: latitude down the page on the
// plan map's rows, elevation growing leftwards from SNBase. It does not drop
// back to sea level at its end.
class SideProfile : public SectionDrawing {
 public:
  SideProfile(const MapState& s, Surface& canvas)
      : SectionDrawing(canvas, "south-north-profile"), s_(s) {}

 private:
  void Start() override {
    SetPen(canvas_, s_.MapLineColor, s_.WcoastL, PenStyle::kSolid, PenMode::kCopy);
    // Sea level one pixel inside the panel, then the bottom edge.
    MoveToF(canvas_, s_.SNBase - 1, s_.MapTop);
    LineToF(canvas_, s_.SNBase - 1, s_.MapBottom);
    LineToF(canvas_, s_.SNBase - s_.ProfileDepth, s_.MapBottom);
    MoveToF(canvas_, s_.SNBase, s_.MapBottom);
  }
  void Point(double lat, double z) override {
    if (!(s_.GY1 <= lat && lat <= s_.GY2)) return;
    const double y = LatToY(s_, lat);
    const double x = s_.SNBase - z * s_.ScaleZ;
    if (lifted_) {
      MoveToF(canvas_, x, y);
      lifted_ = false;
    } else {
      if (x != last_x_) LineToF(canvas_, last_x_, y);
      LineToF(canvas_, x, y);
    }
    last_x_ = x;
  }

  const MapState& s_;
  double last_x_ = 0;
};

void DrawDivisionLines(const MapState& s, Surface& c) {
  switch (FromCode<DivisionLines>(s.MScale)) {
    case DivisionLines::kFirst:
      DrawMesh1(s, c, s.MshLineColor, s.WmeshL);
      break;
    case DivisionLines::kSecond:
      DrawMesh2(s, c, s.MshLineColor, s.WmeshL);
      break;
    case DivisionLines::kThird:
      DrawMesh3(s, c, s.MshLineColor, s.WmeshL);
      break;
    default:
      break;  // none, or the graticule the axis scales draw
  }
}

bool ReadSections(const MapState& s, const Board& b, Surface& c, LineReader& lines,
                  const std::optional<TerrainIndex>& index, const Executor& executor) {
  PlanSection coast(s, c, "coastline", s.MapLineColor, s.WcoastL, PenMode::kCopy);
  PlanSection admin(s, c, "boundaries", s.SubLineColor, s.WadminL, PenMode::kMask);
  UprightProfile west_east(s, c, "west-east-profile", s.WEBase, s.GX1, s.GX2,
                           [&s](double lon) { return LonToX(s, lon); });
  UprightProfile lower_south_north(
      s, c, "south-north-profile", s.SNBase, s.GY1, s.GY2,
      [&s](double lat) { return s.MapLeft + (MercY(lat) - s.MY1) * s.ScaleY; });
  SideProfile side_south_north(s, c);

  // A plan polyline that never comes into the bounds draws nothing: segments
  // are cut at the frame.
  const GeoBounds plan{s.GX1, s.GX2, s.GY1, s.GY2};
  std::vector<WantedSection> wanted;
  if (ShowsPlan(s.MapsType)) {
    wanted.push_back({kCoastMarker, &coast, plan});
    if (b.WithAdmin) wanted.push_back({kAdminMarker, &admin, plan});
  }
  if (s.MapsType == MapType::kProfiles) {
    wanted.push_back({kWestEastMarker, &west_east});
    wanted.push_back({kSouthNorthMarker, &lower_south_north});
  }
  if (s.MapsType == MapType::kThreeView) {
    wanted.push_back({kWestEastMarker, &west_east});
    wanted.push_back({kSouthNorthMarker, &side_south_north});
  }
  const std::vector<TerrainSkip> skips =
      index ? SkipsFor(*index, wanted) : std::vector<TerrainSkip>();
  return ReadTerrainFile(lines, wanted, skips, executor);
}

void Outline(Surface& c, std::initializer_list<std::pair<double, double>> corners) {
  const auto& first = *corners.begin();
  MoveToF(c, first.first, first.second);
  for (auto it = corners.begin() + 1; it != corners.end(); ++it) LineToF(c, it->first, it->second);
  LineToF(c, first.first, first.second);
}

void DrawFrames(const MapState& s, const Board& b, Surface& c) {
  if (!ShowsPlan(s.MapsType) && !ShowsProfiles(s.MapsType)) return;
  if (b.IsMapFrame) {
    SetPen(c, kBlue, 1, PenStyle::kSolid, PenMode::kCopy);
    const double right = s.SheetWidth - 1, bottom = s.SheetHeight - 1;
    Outline(c, {{0, 0}, {right, 0}, {right, bottom}, {0, bottom}});
  }
  SetPen(c, kBlack, 1, PenStyle::kSolid, PenMode::kCopy);
  const double left = s.MapLeft, right = s.MapRight;
  auto upright_panel = [&](double base) {
    const double top = base - s.ProfileDepth;
    Outline(c, {{left, base}, {right, base}, {right, top}, {left, top}});
  };
  switch (s.MapsType) {
    case MapType::kPlan:
      Outline(c, {{left, s.MapTop}, {right, s.MapTop}, {right, s.MapBottom}, {left, s.MapBottom}});
      break;
    case MapType::kProfiles:
      upright_panel(s.WEBase);
      upright_panel(s.SNBase);
      break;
    case MapType::kThreeView: {
      upright_panel(s.WEBase);
      Outline(c, {{left, s.MapBottom}, {right, s.MapBottom}, {right, s.MapTop}, {left, s.MapTop}});
      const double base = s.SNBase, outer = s.SNBase - s.ProfileDepth;
      Outline(c, {{base, s.MapBottom}, {base, s.MapTop}, {outer, s.MapTop}, {outer, s.MapBottom}});
      break;
    }
  }
}

}  // namespace

TerrainChoice DrawBaseMap(MainForm& form) {
  const MapState& s = form.state;
  const Board& b = form.board;
  Surface& c = form.layers.CanvasM;
  // What can be refused up front is, so that a refused drawing leaves the
  // layer untouched: the tick intervals and a file that does not open.
  CheckAxisScales(s);
  TerrainChoice choice = ChooseTerrainFile(form);
  const std::string& path = choice.path;
  // Only a regular file carries an index, read from its end.
  std::error_code ec;
  const std::optional<TerrainIndex> index =
      std::filesystem::is_regular_file(path, ec) ? ReadTerrainIndex(path) : std::nullopt;
  // Opened once, before anything is drawn: a pipe gives its lines only once.
  TerrainLines lines(path, index ? TerrainLines::kIndexedBlockBytes
                                 : LineRules{0, CrCrLf::kOneLineEnd}.block_bytes);
  if (!choice.warning.empty()) form.warnings.push_back(choice.warning);
  {
    SurfaceGroup group(c, "division-lines");
    DrawDivisionLines(s, c);
  }
  if (!ReadSections(s, b, c, lines, index, form.layers.executor())) {
    form.warnings.push_back(Tr("{} に *H-MAP などの区分がありません", path));
  }
  {
    SurfaceGroup group(c, "frames");
    DrawFrames(s, b, c);
  }
  SurfaceGroup group(c, "scales");
  WriteAxisValue(s, b, c);
  return choice;
}

}  // namespace zelkov
