#pragma once
#include <array>
#include <cstddef>
#include <optional>

#include "data/data_records.h"
#include "data/markers.h"
#include "draw/figure_batch.h"
#include "draw/surface.h"
#include "model/main_form.h"
#include "platform/parallel.h"

namespace zelkov {

// How the markers of one point were placed.
struct Placement {
  bool left_out = false;    // a view's frame did not hold the point
  bool in_no_view = false;  // no view's frame held it
  bool sets_pen = false;    // drawing them leaves the pen in `pen`
  Color pen = kBlack;
};

// Points of one group whose markers were placed beforehand, handed on
// together.
struct PlacedRun {
  int group = 1;
  int points = 0;
  int left_out = 0;       // points that a view's frame did not hold
  int in_no_view = 0;     // points that no view's frame held
  bool sets_pen = false;  // drawing them leaves the pen in `pen`
  Color pen = kBlack;
};

// Places the markers of points: a "区画" point's cell, else a marker of its
// group's style (a circle for a cell style without a cell) in every view
// whose frame holds it. The figures of the styles are made once, and the
// surface's size is taken once: its size stays while the placer is used.
// Place may run on several threads at once.
class PointPlacer {
 public:
  PointPlacer(const MapState& s, const Surface& plot);
  Placement Place(const DataEvent& point, FigureBatch& batch) const;

 private:
  const MapState& s_;
  int width_, height_;  // of the surface
  MarkStyleTable styles_;
  std::array<std::optional<Figure>, 7> figures_, circles_;
};

// The markers of a plotting run, drawn in batches: while one batch is drawn
// on threads of its own (by Surface::DrawFigures, on several threads where
// the surface can), the next is read. The picture, the named groups and the
// pen come out as when each point is drawn as it is read. Until Flush, the
// surface is the plotter's: the caller draws nothing else on it. The
// batches are drawn, and the points placed, on the executor's threads.
class BatchedPlotter {
 public:
  BatchedPlotter(MapState& s, Surface& plot, PlotSummary& summary, Executor& executor);
  // Ends the last group; what was not flushed is dropped.
  ~BatchedPlotter();
  BatchedPlotter(const BatchedPlotter&) = delete;
  BatchedPlotter& operator=(const BatchedPlotter&) = delete;

  const PointPlacer& Placer() const { return placer_; }
  Executor& executor() const { return executor_; }
  // Counts the points of `run`, whose markers are the `count` places of
  // `from` from `first` on, placed beforehand as Placer() does. A batch is
  // drawn once it holds kBatchFigures or more, so it may pass that by a run,
  // or from kEarlyFigures on while the drawing thread has nothing to draw.
  void AddPlaced(const PlacedRun& run, const FigureBatch& from, std::size_t first,
                 std::size_t count);
  // Draws every marker placed, and waits for it.
  void Flush();

 private:
  static constexpr std::size_t kBatchFigures = std::size_t{1} << 17;
  static constexpr std::size_t kEarlyFigures = std::size_t{1} << 14;
  static constexpr std::size_t kOwnThreadFrom = 4096;

  void EnterGroup(int group);
  void StartDrawing(bool leaves_pen, int next_group);

  MapState& s_;
  Surface& plot_;
  PlotSummary& summary_;
  Executor& executor_;
  PointPlacer placer_;
  FigureBatch filling_;
  FigureBatch drawing_;       // the batch the drawing thread has, while it runs
  bool placed_ = false;       // a marker was placed since the last Flush
  Color pen_color_ = kBlack;  // the pen colour the last marker leaves
  int drawn_group_ = -1;      // the group of the markers placed last
  int open_group_ = -1;       // the group begun last on the surface, by the drawing thread
  BackgroundTask drawer_;     // last: its work uses the members above
};

}  // namespace zelkov
