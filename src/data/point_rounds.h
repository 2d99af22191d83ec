#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "data/batched_plotter.h"
#include "data/data_records.h"
#include "platform/figure_batch.h"

namespace zelkov {

// The events of a plotting run's reader, handed on to a BatchedPlotter (and
// the groups to `on_group`) in reading order, with the mesh codes of kCode
// events converted and every point's markers placed on all cores: the events
// are kept in rounds of some thousands of lines, and one round is converted
// while the next is read, so memory stays the same whatever the text's size.
// What comes out is what converting and placing each event as it is read
// gives: a code that cannot be read ends the run at its line, with the
// points and groups before it handed on and nothing after it.
class PointRounds {
 public:
  PointRounds(const DataReading& reading, std::string where, BatchedPlotter& plotter,
              std::function<void(const DataEvent&)> on_group);
  ~PointRounds();
  PointRounds(const PointRounds&) = delete;
  PointRounds& operator=(const PointRounds&) = delete;

  // A kGroup, kPoint or kCode event; its texts are copied.
  void Add(const DataEvent& event);
  // Hands on every event added. Throws the UserError of the first code that
  // cannot be read, once everything before it is handed on; after that, Add
  // and Flush hand on nothing more.
  void Flush();
  // Codes skipped so far because they do not reach the precision.
  int LinesUnfit() const { return lines_unfit_; }

 private:
  static constexpr std::size_t kRoundEvents = std::size_t{1} << 14;
  static constexpr std::size_t kSliceEvents = 512;

  // An event of a round, its texts at offsets into the round's text.
  struct Item {
    DataEvent event;
    std::uint32_t text_at = 0, whole_at = 0;
    enum class Result : std::uint8_t { kPlaced, kUnfit, kFailed } result = Result::kPlaced;
    Placement placement;
    std::uint32_t first = 0, count = 0;  // its places in its slice's batch
  };
  // The markers a slice of a round's items placed, and the message of the
  // code that ended it, if one did.
  struct Slice {
    FigureBatch batch;
    std::string error;
  };
  struct Round {
    std::vector<Item> items;
    std::string text;
    std::vector<Slice> slices;
  };

  void Convert(Round& round);
  void ConvertSlice(Round& round, std::size_t slice);
  void HandOn(Round& round);
  void StartConverting();
  void WaitForConverting();

  DataReading reading_;
  std::string where_;
  BatchedPlotter& plotter_;
  std::function<void(const DataEvent&)> on_group_;
  Round filling_;
  Round converting_;  // the round the converting thread has, while it runs
  bool converting_pending_ = false;
  std::thread converter_;
  std::exception_ptr converting_error_;
  int lines_unfit_ = 0;
  bool failed_ = false;  // a code could not be read: nothing more is handed on
};

}  // namespace zelkov
