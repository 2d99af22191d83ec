#include "data/point_rounds.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/error.h"
#include "platform/parallel.h"

namespace zelkov {

PointRounds::PointRounds(const DataReading& reading, std::string where, BatchedPlotter& plotter,
                         std::function<void(const DataEvent&)> on_group)
    : reading_(reading),
      where_(std::move(where)),
      plotter_(plotter),
      on_group_(std::move(on_group)) {
  filling_.items.reserve(round_events_);
}

std::uint32_t PointRounds::Keep(Round& round, std::string_view text) {
  const auto at = static_cast<std::uint32_t>(round.text.size());
  round.text.append(text);
  return at;
}

void PointRounds::Add(const DataEvent& event) {
  Item item;
  item.line = event.line;
  item.kind = event.kind;
  item.group = static_cast<std::uint8_t>(event.group);
  if (event.kind == DataEvent::Kind::kPoint) {
    item.at = static_cast<std::uint32_t>(filling_.points.size());
    filling_.points.push_back({event.lon, event.lat, event.elevation, event.cell});
  } else {
    const std::string_view text = event.kind == DataEvent::Kind::kGroup ? event.text : event.whole;
    item.at = Keep(filling_, text);
    item.size = static_cast<std::uint32_t>(text.size());
  }
  if (event.kind == DataEvent::Kind::kLines) item.count = static_cast<std::uint32_t>(event.count);
  if (filling_.slice_starts.empty() || filling_.slice_lines >= kSliceEvents) {
    filling_.slice_starts.push_back(static_cast<std::uint32_t>(filling_.items.size()));
    filling_.slice_lines = 0;
  }
  filling_.items.push_back(item);
  filling_.lines += item.count;
  filling_.slice_lines += item.count;
  // The texts of a round stay far below 4 GiB: a line is at most 64 MiB.
  if (filling_.lines >= round_events_ || filling_.text.size() >= (std::size_t{1} << 28)) {
    StartConverting();
  }
}

void PointRounds::Flush() {
  if (failed_) return;
  WaitForConverting();
  Convert(filling_);
  HandOn(filling_);
}

DataEvent PointRounds::EventOf(const Round& round, const Item& item) const {
  DataEvent event;
  event.kind = item.kind;
  event.group = item.group;
  event.line = item.line;
  if (item.kind == DataEvent::Kind::kPoint) {
    const Point& p = round.points[item.at];
    event.lon = p.lon;
    event.lat = p.lat;
    event.elevation = p.elevation;
    event.cell = p.cell;
  } else {
    const std::string_view text = std::string_view(round.text).substr(item.at, item.size);
    (item.kind == DataEvent::Kind::kGroup ? event.text : event.whole) = text;
  }
  return event;
}

// Converts the round on a fifth of the cores, a slice of its items per
// task: that keeps up with the reading of the next round, and the rest of
// the cores draw the batches meanwhile, which is what holds up a long run.
// On all cores the conversion took the drawing's bands from it, and the
// 10-million-line sheet took a third longer; on a quarter (4 of 15) the
// 1 GB file took a tenth longer than on 3, once rounds were handed on
// while the next one converts.
void PointRounds::Convert(Round& round) {
  const std::size_t slices = round.slice_starts.size();
  if (round.slices.size() < slices) round.slices.resize(slices);
  Executor& executor = plotter_.executor();
  executor.RunParallel(
      static_cast<int>(slices),
      [&](int slice) { ConvertSlice(round, static_cast<std::size_t>(slice)); },
      (executor.Threads() + 4) / 5);
}

void PointRounds::ConvertSlice(Round& round, std::size_t slice) {
  Slice& out = round.slices[slice];
  out.batch.Clear();
  out.runs.clear();
  out.error.reset();
  bool open = false;  // the last run takes further points of its group
  const std::size_t end =
      slice + 1 < round.slice_starts.size() ? round.slice_starts[slice + 1] : round.items.size();
  for (std::size_t i = round.slice_starts[slice]; i < end; ++i) {
    const Item& item = round.items[i];
    if (item.kind == DataEvent::Kind::kGroup) {
      Run name;
      name.names_group = true;
      name.item = static_cast<std::uint32_t>(i);
      out.runs.push_back(name);
      open = false;
      continue;
    }
    if (!open || out.runs.back().placed.group != item.group) {
      Run run;
      run.placed.group = item.group;
      run.first = static_cast<std::uint32_t>(out.batch.Size());
      out.runs.push_back(run);
      open = true;
    }
    Run& run = out.runs.back();
    DataEvent event = EventOf(round, item);
    if (item.kind != DataEvent::Kind::kLines) {
      if (!Place(event, run, out)) return;
      continue;
    }
    // Each line of the run in turn, as a kLine event of its own.
    std::string_view lines = event.whole;
    event.kind = DataEvent::Kind::kLine;
    event.whole = {};
    for (std::uint32_t k = 0; k < item.count; ++k) {
      const std::size_t lf = lines.find('\n');
      DataEvent line = event;
      line.line = item.line + k;
      line.whole = lines.substr(0, lf);
      lines.remove_prefix(lf + 1);
      if (!Place(line, run, out)) return;
    }
  }
}

// Reads a kLine's line and places the markers of its point, or of a kPoint,
// into the slice's batch, counted in `run`. False when the line cannot be
// read: the slice ends there with its message.
bool PointRounds::Place(DataEvent& event, Run& run, Slice& out) {
  if (event.kind == DataEvent::Kind::kLine) {
    try {
      const GrdLine read = ReadGrdLine(reading_, where_, event);
      if (read == GrdLine::kNothing) return true;
      if (read == GrdLine::kUnfit) {
        ++run.unfit;
        return true;
      }
    } catch (const UserError& e) {
      // Nothing after this line is handed on.
      out.error = e.what();
      return false;
    }
  }
  const Placement placement = plotter_.Placer().Place(event, out.batch);
  ++run.placed.points;
  if (placement.left_out) ++run.placed.left_out;
  if (placement.in_no_view) ++run.placed.in_no_view;
  if (placement.sets_pen) {
    run.placed.sets_pen = true;
    run.placed.pen = placement.pen;
  }
  run.count = static_cast<std::uint32_t>(out.batch.Size()) - run.first;
  return true;
}

// Whatever stops the handing on, a line that cannot be read or an error of
// the drawing, nothing after it is handed on.
void PointRounds::HandOn(Round& round) {
  if (failed_) return;
  try {
    const std::size_t slices = round.slice_starts.size();
    for (std::size_t s = 0; s < slices; ++s) {
      const Slice& slice = round.slices[s];
      for (const Run& run : slice.runs) {
        if (run.names_group) {
          on_group_(EventOf(round, round.items[run.item]));
          continue;
        }
        lines_unfit_ += run.unfit;
        if (run.placed.points > 0) {
          plotter_.AddPlaced(run.placed, slice.batch, run.first, run.count);
        }
      }
      if (slice.error) throw UserError(*slice.error);
    }
  } catch (...) {
    failed_ = true;
    throw;
  }
  round.Clear();
}

// The full round is converted on a thread of its own while the next one is
// read; the one before it, converted meanwhile, is handed on while this one
// converts: handing on waits for the drawing now and then, and the
// conversion no longer waits with it.
void PointRounds::StartConverting() {
  const bool converted = FinishConverting();
  if (converted) std::swap(converting_, handing_);
  converting_.Clear();
  std::swap(filling_, converting_);
  round_events_ = std::min(2 * round_events_, kRoundEvents);
  filling_.items.reserve(round_events_);
  converting_pending_ = true;
  converter_.Start([this] { Convert(converting_); });
  if (converted) HandOn(handing_);
}

bool PointRounds::FinishConverting() {
  try {
    converter_.Wait();
  } catch (...) {
    converting_pending_ = false;
    throw;
  }
  return std::exchange(converting_pending_, false);
}

void PointRounds::WaitForConverting() {
  if (FinishConverting()) HandOn(converting_);
}

}  // namespace zelkov
