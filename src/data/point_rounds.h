#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/batched_plotter.h"
#include "data/data_records.h"
#include "draw/figure_batch.h"
#include "mesh/mesh_cell.h"
#include "platform/parallel.h"

namespace zelkov {

// The events of a plotting run's reader, handed on to a BatchedPlotter (and
// the groups to `on_group`) in reading order, with the lines of kLine events
// read and every point's markers placed on several cores: the events are kept in
// rounds of some thousands of lines, and one round is converted while the
// next is read, so memory stays the same whatever the text's size. What
// comes out is what reading and placing each event as it comes gives: a line
// that cannot be read ends the run there, with the points and groups before
// it handed on and nothing after it.
class PointRounds {
 public:
  PointRounds(const DataReading& reading, std::string where, BatchedPlotter& plotter,
              std::function<void(const DataEvent&)> on_group);
  PointRounds(const PointRounds&) = delete;
  PointRounds& operator=(const PointRounds&) = delete;

  // Runs of lines to ask the reader for (DataReader::DeferLines): a run is
  // no longer than a slice, so slices stay about one size.
  static constexpr std::size_t kRunLines = 256;

  // A kGroup, kPoint, kLine or kLines event; the texts it needs are copied.
  void Add(const DataEvent& event);
  // Hands on every event added. Throws the UserError of the first line that
  // cannot be read, once everything before it is handed on; after that, Add
  // and Flush hand on nothing more.
  void Flush();
  // Codes skipped so far because they do not reach the precision.
  int LinesUnfit() const { return lines_unfit_; }

 private:
  // Rounds start small, so that the first markers reach the drawing soon,
  // and double up to their full size. Sizes count lines: an event, or each
  // line of a kLines.
  static constexpr std::size_t kFirstRoundEvents = std::size_t{1} << 10;
  static constexpr std::size_t kRoundEvents = std::size_t{1} << 14;
  static constexpr std::size_t kSliceEvents = 512;

  // An event of a round: the line of a kLine, the lines of a kLines or the
  // name of a kGroup, at `at` in the round's text; the point of a kPoint at
  // `at` in its points.
  struct Item {
    std::size_t line = 0;
    std::uint32_t at = 0, size = 0;
    std::uint32_t count = 1;  // lines of a kLines
    DataEvent::Kind kind = DataEvent::Kind::kLine;
    std::uint8_t group = 1;
  };
  struct Point {
    double lon = 0, lat = 0, elevation = 0;
    std::optional<MeshCell> cell;
  };
  // Items of a slice handed on in one go: a group's name, or the points of
  // one group with the codes skipped among them.
  struct Run {
    bool names_group = false;
    std::uint32_t item = 0;  // the kGroup item of a name
    PlacedRun placed;
    std::uint32_t first = 0, count = 0;  // its places in the slice's batch
    int unfit = 0;
  };
  // The markers a slice of a round's items placed, and the message of the
  // line that ended it, if one did.
  struct Slice {
    FigureBatch batch{FigureBatch::Rows::kNotCounted};  // appended to the plotter's
    std::vector<Run> runs;
    std::optional<std::string> error;
  };
  struct Round {
    std::vector<Item> items;
    std::string text;
    std::vector<Point> points;
    std::size_t lines = 0;
    // The first item of each slice; a slice holds kSliceEvents lines or more,
    // but for the last.
    std::vector<std::uint32_t> slice_starts;
    std::size_t slice_lines = 0;  // of the last slice
    std::vector<Slice> slices;
    void Clear() {
      items.clear();
      text.clear();
      points.clear();
      lines = 0;
      slice_starts.clear();
      slice_lines = 0;
    }
  };

  std::uint32_t Keep(Round& round, std::string_view text);
  DataEvent EventOf(const Round& round, const Item& item) const;
  bool Place(DataEvent& event, Run& run, Slice& out);
  void Convert(Round& round);
  void ConvertSlice(Round& round, std::size_t slice);
  void HandOn(Round& round);
  void StartConverting();
  // Waits for the converting thread; true when it had a round, which
  // `converting_` now holds converted.
  bool FinishConverting();
  void WaitForConverting();

  DataReading reading_;
  std::string where_;
  BatchedPlotter& plotter_;
  std::function<void(const DataEvent&)> on_group_;
  Round filling_;
  Round converting_;  // the round the converting thread has, while it runs
  Round handing_;     // the round converted before it, while it is handed on
  bool converting_pending_ = false;
  std::size_t round_events_ = kFirstRoundEvents;  // the events of the round being read
  int lines_unfit_ = 0;
  bool failed_ = false;  // a line could not be read: nothing more is handed on
  BackgroundTask converter_{plotter_.executor()};  // last: its work uses the members above
};

}  // namespace zelkov
