#include "data/batched_plotter.h"

#include <string>
#include <system_error>
#include <utility>

#include "data/markers.h"
#include "platform/parallel.h"

namespace zelkov {

BatchedPlotter::BatchedPlotter(MapState& s, Surface& plot, PlotSummary& summary)
    : s_(s), plot_(plot), summary_(summary), width_(plot.Width()), height_(plot.Height()) {}

BatchedPlotter::~BatchedPlotter() {
  if (drawer_.joinable()) drawer_.join();
  if (drawn_group_ >= 0) plot_.EndGroup();
}

void BatchedPlotter::Add(const DataEvent& point) {
  TMarkStyle style = s_.MarkStyles.at(static_cast<std::size_t>(point.group));
  EnterGroup(point.group);
  ++s_.PlotCount;
  if (style.Shape == MarkShape::kCell) {
    if (point.cell) {
      const std::size_t before = filling_.Size();
      if (PlaceCell(s_, width_, height_, *point.cell, point.elevation, style, filling_) > 0) {
        ++summary_.points_left_out;
      }
      if (filling_.Size() > before) {
        placed_ = true;
        pen_color_ = style.PenColor;
      }
      if (filling_.Size() >= kBatchFigures) StartDrawing();
      return;
    }
    style.Shape = MarkShape::kCircle;
  }
  const MarkPlaces places = PlacesOf(s_, point.lon, point.lat, point.elevation);
  if (places.count > 0) {
    placed_ = true;
    pen_color_ = style.PenColor;
  }
  if (style != figure_style_) {
    figure_style_ = style;
    figure_ = MarkFigure(style);
  }
  for (int i = 0; i < places.count; ++i) {
    PlaceMark(plot_, style, figure_, places.x[i], places.y[i], filling_);
  }
  if (places.left_out > 0) ++summary_.points_left_out;
  if (filling_.Size() >= kBatchFigures) StartDrawing();
}

void BatchedPlotter::Flush() {
  WaitForDrawing();
  plot_.DrawFigures(filling_);
  filling_.Clear();
  if (!placed_) return;
  // A marker left out draws nothing but still sets the pen.
  Pen& pen = plot_.pen();
  pen.style = PenStyle::kSolid;
  pen.width = 1;
  pen.color = pen_color_;
  placed_ = false;
}

// Each group's markers form one named part of the drawing.
void BatchedPlotter::EnterGroup(int group) {
  if (group == drawn_group_) return;
  Flush();
  if (drawn_group_ >= 0) plot_.EndGroup();
  plot_.BeginGroup("markers-" + std::to_string(group));
  drawn_group_ = group;
}

void BatchedPlotter::StartDrawing() {
  WaitForDrawing();
  std::swap(filling_, drawing_);
  filling_.Clear();
  if (WorkerCount() > 1) {
    try {
      drawer_ = std::thread([this] {
        try {
          plot_.DrawFigures(drawing_);
        } catch (...) {
          drawing_error_ = std::current_exception();
        }
      });
      return;
    } catch (const std::system_error&) {
      // No thread to be had: drawn here instead.
    }
  }
  plot_.DrawFigures(drawing_);
}

void BatchedPlotter::WaitForDrawing() {
  if (drawer_.joinable()) drawer_.join();
  if (drawing_error_) std::rethrow_exception(std::exchange(drawing_error_, nullptr));
}

}  // namespace zelkov
