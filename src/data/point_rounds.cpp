#include "data/point_rounds.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/error.h"
#include "platform/parallel.h"

namespace zelkov {
namespace {

std::string_view TextAt(const std::string& text, std::uint32_t at, std::string_view was) {
  return std::string_view(text).substr(at, was.size());
}

}  // namespace

PointRounds::PointRounds(const DataReading& reading, std::string where, BatchedPlotter& plotter,
                         std::function<void(const DataEvent&)> on_group)
    : reading_(reading),
      where_(std::move(where)),
      plotter_(plotter),
      on_group_(std::move(on_group)) {
  filling_.items.reserve(kRoundEvents);
}

PointRounds::~PointRounds() {
  if (converter_.joinable()) converter_.join();
}

void PointRounds::Add(const DataEvent& event) {
  Item item;
  item.event = event;
  item.whole_at = static_cast<std::uint32_t>(filling_.text.size());
  filling_.text += event.whole;
  // A code is most often a part of its line.
  const char* whole = event.whole.data();
  if (!event.text.empty() && whole && event.text.data() >= whole &&
      event.text.data() + event.text.size() <= whole + event.whole.size()) {
    item.text_at = item.whole_at + static_cast<std::uint32_t>(event.text.data() - whole);
  } else {
    item.text_at = static_cast<std::uint32_t>(filling_.text.size());
    filling_.text += event.text;
  }
  filling_.items.push_back(std::move(item));
  // The texts of a round stay far below 4 GiB: a line is at most 64 MiB.
  if (filling_.items.size() >= kRoundEvents || filling_.text.size() >= (std::size_t{1} << 28)) {
    StartConverting();
  }
}

void PointRounds::Flush() {
  if (failed_) return;
  WaitForConverting();
  Convert(filling_);
  HandOn(filling_);
}

// Converts the round on all cores, a slice of its items per task.
void PointRounds::Convert(Round& round) {
  const std::size_t slices = (round.items.size() + kSliceEvents - 1) / kSliceEvents;
  if (round.slices.size() < slices) round.slices.resize(slices);
  for (Item& item : round.items) {
    item.event.text = TextAt(round.text, item.text_at, item.event.text);
    item.event.whole = TextAt(round.text, item.whole_at, item.event.whole);
  }
  RunParallel(static_cast<int>(slices),
              [&](int slice) { ConvertSlice(round, static_cast<std::size_t>(slice)); });
}

void PointRounds::ConvertSlice(Round& round, std::size_t slice) {
  Slice& out = round.slices[slice];
  out.batch.Clear();
  out.error.clear();
  const std::size_t end = std::min(round.items.size(), (slice + 1) * kSliceEvents);
  for (std::size_t i = slice * kSliceEvents; i < end; ++i) {
    Item& item = round.items[i];
    DataEvent& event = item.event;
    if (event.kind == DataEvent::Kind::kGroup) continue;
    item.result = Item::Result::kPlaced;
    if (event.kind == DataEvent::Kind::kCode) {
      try {
        if (!ConvertCode(reading_, where_, event)) {
          item.result = Item::Result::kUnfit;
          continue;
        }
      } catch (const UserError& e) {
        // Nothing after this code is handed on.
        item.result = Item::Result::kFailed;
        out.error = e.what();
        return;
      }
    }
    item.first = static_cast<std::uint32_t>(out.batch.Size());
    item.placement = plotter_.Placer().Place(event, out.batch);
    item.count = static_cast<std::uint32_t>(out.batch.Size()) - item.first;
  }
}

void PointRounds::HandOn(Round& round) {
  if (failed_) return;
  const std::size_t count = round.items.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Item& item = round.items[i];
    const Slice& slice = round.slices[i / kSliceEvents];
    if (item.event.kind == DataEvent::Kind::kGroup) {
      on_group_(item.event);
    } else if (item.result == Item::Result::kFailed) {
      failed_ = true;
      throw UserError(slice.error);
    } else if (item.result == Item::Result::kUnfit) {
      ++lines_unfit_;
    } else {
      plotter_.AddPlaced(item.event.group, item.placement, slice.batch, item.first, item.count);
    }
  }
  round.items.clear();
  round.text.clear();
}

// The full round is converted on a thread of its own while the next one is
// read; the one before it, converted meanwhile, is handed on first.
void PointRounds::StartConverting() {
  WaitForConverting();
  converting_.items.clear();
  converting_.text.clear();
  std::swap(filling_, converting_);
  filling_.items.reserve(kRoundEvents);
  converting_pending_ = true;
  if (WorkerCount() > 1) {
    try {
      converter_ = std::thread([this] {
        try {
          Convert(converting_);
        } catch (...) {
          converting_error_ = std::current_exception();
        }
      });
      return;
    } catch (const std::system_error&) {
      // No thread to be had: converted here instead.
    }
  }
  Convert(converting_);
}

void PointRounds::WaitForConverting() {
  if (converter_.joinable()) converter_.join();
  if (converting_error_) {
    converting_pending_ = false;
    std::rethrow_exception(std::exchange(converting_error_, nullptr));
  }
  if (!converting_pending_) return;
  converting_pending_ = false;
  HandOn(converting_);
}

}  // namespace zelkov
