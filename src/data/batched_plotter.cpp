#include "data/batched_plotter.h"

#include <string>
#include <utility>

#include "data/markers.h"

namespace zelkov {

PointPlacer::PointPlacer(const MapState& s, const Surface& plot)
    : s_(s), width_(plot.Width()), height_(plot.Height()), styles_(s.MarkStyles) {
  for (std::size_t g = 0; g < styles_.size(); ++g) {
    figures_[g] = MarkFigure(styles_[g]);
    TMarkStyle circle = styles_[g];
    circle.Shape = MarkShape::kCircle;
    circles_[g] = MarkFigure(circle);
  }
}

Placement PointPlacer::Place(const DataEvent& point, FigureBatch& batch) const {
  const auto g = static_cast<std::size_t>(point.group);
  TMarkStyle style = styles_.at(g);
  const std::optional<Figure>* figure = &figures_[g];
  Placement placement;
  if (style.Shape == MarkShape::kCell) {
    if (point.cell) {
      const std::size_t before = batch.Size();
      placement.left_out =
          PlaceCell(s_, width_, height_, *point.cell, point.elevation, style, batch) > 0;
      placement.sets_pen = batch.Size() > before;
      placement.in_no_view = placement.left_out && !placement.sets_pen;
      placement.pen = style.PenColor;
      return placement;
    }
    style.Shape = MarkShape::kCircle;
    figure = &circles_[g];
  }
  const MarkPlaces places = PlacesOf(s_, point.lon, point.lat, point.elevation);
  for (int i = 0; i < places.count; ++i) {
    PlaceMark(width_, height_, style, *figure, places.x[i], places.y[i], batch);
  }
  placement.left_out = places.left_out > 0;
  placement.sets_pen = places.count > 0;
  placement.in_no_view = placement.left_out && places.count == 0;
  placement.pen = style.PenColor;
  return placement;
}

BatchedPlotter::BatchedPlotter(MapState& s, Surface& plot, PlotSummary& summary, Executor& executor)
    : s_(s),
      plot_(plot),
      summary_(summary),
      executor_(executor),
      placer_(s, plot),
      drawer_(executor) {}

BatchedPlotter::~BatchedPlotter() {
  drawer_.Join();
  if (open_group_ >= 0) plot_.EndGroup();
}

void BatchedPlotter::AddPlaced(const PlacedRun& run, const FigureBatch& from, std::size_t first,
                               std::size_t count) {
  EnterGroup(run.group);
  s_.PlotCount += run.points;
  summary_.points_left_out += run.left_out;
  summary_.points_in_no_view += run.in_no_view;
  if (run.sets_pen) {
    placed_ = true;
    pen_color_ = run.pen;
  }
  filling_.Append(from, first, count);
  // An idle drawing thread takes what there is: the drawing of a run starts
  // as soon as its first markers are read, and while a batch is drawn the
  // next one grows to what the reading gets done meanwhile.
  if (filling_.Size() >= kBatchFigures ||
      (filling_.Size() >= kEarlyFigures && !drawer_.Running())) {
    StartDrawing(false, -1);
  }
}

void BatchedPlotter::Flush() {
  StartDrawing(true, -1);
  drawer_.Wait();
}

// Each group's markers form one named part of the drawing. The markers
// before the change are drawn while the next group's are read, with the
// group change after them in the drawing order. A surface that drops the
// names gets none, and its batches run on from one group into the next:
// at every change the reading waited for the batch being drawn, and the
// short batch of the group's last markers was drawn on one thread.
void BatchedPlotter::EnterGroup(int group) {
  if (group == drawn_group_) return;
  drawn_group_ = group;
  if (plot_.KeepsGroups()) StartDrawing(true, group);
}

// Hands the filling batch to the drawing thread, followed, when
// `leaves_pen`, by the pen the last marker leaves, and by the start of group
// `next_group` (none when negative).
void BatchedPlotter::StartDrawing(bool leaves_pen, int next_group) {
  drawer_.Wait();
  std::swap(filling_, drawing_);
  filling_.Clear();
  const bool sets_pen = leaves_pen && placed_;
  if (leaves_pen) placed_ = false;
  const Color pen_color = pen_color_;
  auto draw = [this, sets_pen, pen_color, next_group] {
    plot_.DrawFigures(drawing_, executor_);
    if (sets_pen) {
      // A marker left out draws nothing but still sets the pen.
      Pen& pen = plot_.pen();
      pen.style = PenStyle::kSolid;
      pen.width = 1;
      pen.color = pen_color;
    }
    if (next_group < 0) return;
    if (open_group_ >= 0) plot_.EndGroup();
    plot_.BeginGroup("markers-" + std::to_string(next_group));
    open_group_ = next_group;
  };
  // A thread of its own is worth starting only for a batch of some size.
  if (drawing_.Size() < kOwnThreadFrom) {
    draw();
  } else {
    drawer_.Start(std::move(draw));
  }
}

}  // namespace zelkov
