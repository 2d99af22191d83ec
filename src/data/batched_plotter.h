#pragma once
#include <exception>
#include <optional>
#include <thread>

#include "data/data_records.h"
#include "data/markers.h"
#include "model/main_form.h"
#include "platform/figure_batch.h"
#include "platform/surface.h"

namespace zelkov {

// The markers of a plotting run, drawn in batches: while one batch is drawn
// on threads of its own (by Surface::DrawFigures, on several threads where
// the surface can), the next is read. The picture, the named groups and the
// pen come out as when each point is drawn as it is read. Until Flush, the
// surface is the plotter's: the caller draws nothing else on it.
class BatchedPlotter {
 public:
  BatchedPlotter(MapState& s, Surface& plot, PlotSummary& summary);
  // Ends the last group; what was not flushed is dropped.
  ~BatchedPlotter();
  BatchedPlotter(const BatchedPlotter&) = delete;
  BatchedPlotter& operator=(const BatchedPlotter&) = delete;

  // Counts a point and places its markers: a "区画" point's cell, else a
  // marker of its group's style (a circle for a cell style without a cell)
  // in every view whose frame holds it.
  void Add(const DataEvent& point);
  // Draws every marker placed, and waits for it.
  void Flush();

 private:
  static constexpr std::size_t kBatchFigures = std::size_t{1} << 18;

  void EnterGroup(int group);
  void StartDrawing();
  void WaitForDrawing();

  MapState& s_;
  Surface& plot_;
  PlotSummary& summary_;
  const int width_, height_;
  FigureBatch filling_;
  FigureBatch drawing_;  // the batch the drawing thread has, while it runs
  std::thread drawer_;
  std::exception_ptr drawing_error_;
  bool placed_ = false;        // a marker was placed since the last Flush
  Color pen_color_ = kBlack;   // the pen colour the last marker leaves
  int drawn_group_ = -1;       // the group of the markers placed last
  TMarkStyle figure_style_{};  // the style of figure_
  std::optional<Figure> figure_ = MarkFigure(figure_style_);
};

}  // namespace zelkov
