// Canvas::DrawFigures: a batch of figures drawn on several threads in row
// bands, with the pixels and the drawing state of drawing them one by one.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/figure_batch.h"
#include "platform/parallel.h"

namespace zelkov {
namespace {

// Below this many figures a batch is drawn on the calling thread: starting
// threads would cost more than they save.
constexpr std::size_t kBandsFrom = 8192;
// Each thread is given at least this many figures.
constexpr std::size_t kFiguresPerThread = 4096;

// How far a band has got: every figure of its list with a lower index is
// drawn (or passed, when another band draws it). On a cache line of its own.
struct alignas(64) Progress {
  std::atomic<std::uint32_t> done_below{0};
};
constexpr std::uint32_t kAllDone = std::numeric_limits<std::uint32_t>::max();

void Publish(Progress& p, std::uint32_t value) {
  p.done_below.store(value, std::memory_order_release);
  p.done_below.notify_all();
}

// Waits until the band has got past every figure below `index` (with
// `through`, past `index` itself too).
void WaitFor(const Progress& p, std::uint32_t index, bool through) {
  const std::uint32_t need = through ? index + 1 : index;
  for (int spin = 0;; ++spin) {
    const std::uint32_t now = p.done_below.load(std::memory_order_acquire);
    if (now >= need) return;
    // A short spin first: the band waited for is most often nearly there.
    if (spin >= 64) p.done_below.wait(now, std::memory_order_acquire);
  }
}

// The pen a band's figures last moved: index of the figure, place, dot phase.
struct PenMove {
  std::int64_t figure = -1;
  Point pos;
  int dot_phase = 0;
};

}  // namespace

void Canvas::DrawFigures(const FigureBatch& batch) {
  const std::size_t count = batch.Size();
  const int threads =
      static_cast<int>(std::min<std::size_t>(WorkerCount(), count / kFiguresPerThread));
  // A mask pen lets a fill run past a rim, so no band could bound a figure.
  if (count < kBandsFrom || threads < 2 || pen_.mode != PenMode::kCopy || Height() < threads ||
      count >= kAllDone / 2) {
    const std::vector<FigureBatch::Place>& places = batch.Places();
    for (std::size_t i = 0; i < count; ++i) {
      if (i + 1 < count) {
        const FigureBatch::Place& next = places[i + 1];
        stamps_.Prefetch(*this, batch.FigureOf(next), next.x, next.y);
      }
      Canvas::DrawFigure(batch.FigureOf(places[i]), places[i].x, places[i].y);
    }
    return;
  }
  DrawFiguresInBands(batch, threads);
}

// The rows are cut into as many bands as there are threads, each holding
// about as many figure centres. A figure goes on the list of every band its
// pixels may reach and is drawn by the first of them. A band that meets a
// figure it shares says so and waits: the drawing band until the others
// have got as far, the others until it is drawn. The band furthest behind
// in the batch can always go on, so no band waits forever.
void Canvas::DrawFiguresInBands(const FigureBatch& batch, int wanted) {
  const std::vector<FigureBatch::Place>& places = batch.Places();
  const std::size_t count = places.size();
  const int height = Height();

  // Stamps are made here, before any thread draws with them.
  std::vector<const FigureStamps::Stamp*> stamps;
  stamps.reserve(batch.Figures().size());
  for (const Figure& figure : batch.Figures()) stamps.push_back(&stamps_.Prepare(figure));

  std::vector<std::uint16_t> first_band(count), last_band(count);
  std::vector<std::vector<std::uint32_t>> lists;  // figure index << 1, | 1 where the band draws it
  std::vector<Progress> progress;
  std::vector<PenMove> moves;
  const auto row_of = [height](std::int64_t y) {
    return static_cast<int>(std::clamp<std::int64_t>(y, 0, height - 1));
  };
  const auto plan = [&](int bands) {
    std::vector<std::uint32_t> centres(static_cast<std::size_t>(height), 0);
    for (const FigureBatch::Place& p : places) ++centres[static_cast<std::size_t>(row_of(p.y))];
    std::vector<std::uint16_t> band_of_row(static_cast<std::size_t>(height));
    std::size_t seen = 0;
    int band = 0;
    for (int row = 0; row < height; ++row) {
      band_of_row[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(band);
      seen += centres[static_cast<std::size_t>(row)];
      if (band + 1 < bands &&
          seen * static_cast<std::size_t>(bands) >= count * static_cast<std::size_t>(band + 1)) {
        ++band;
      }
    }
    lists.assign(static_cast<std::size_t>(bands), {});
    for (auto& list : lists) list.reserve(count / static_cast<std::size_t>(bands) + 64);
    for (std::size_t i = 0; i < count; ++i) {
      const FigureBatch::Place& p = places[i];
      const int reach = FigureStamps::Reach(*stamps[p.figure]);
      const int top = reach < 0 ? 0 : row_of(std::int64_t{p.y} - reach);
      const int bottom = reach < 0 ? height - 1 : row_of(std::int64_t{p.y} + reach);
      const std::uint16_t first = band_of_row[static_cast<std::size_t>(top)];
      const std::uint16_t last = band_of_row[static_cast<std::size_t>(bottom)];
      first_band[i] = first;
      last_band[i] = last;
      const auto entry = static_cast<std::uint32_t>(i << 1);
      lists[first].push_back(entry | 1);
      for (int b = first + 1; b <= last; ++b) lists[static_cast<std::size_t>(b)].push_back(entry);
    }
    progress = std::vector<Progress>(static_cast<std::size_t>(bands));
    moves.assign(static_cast<std::size_t>(bands), {});
  };

  Raster& pixels = Target();
  std::vector<std::unique_ptr<Canvas>>& helpers = helpers_.list;
  while (helpers.size() < static_cast<std::size_t>(wanted)) {
    helpers.push_back(std::unique_ptr<Canvas>(new Canvas(Borrowing{}, pixels)));
  }
  const auto draw_band = [&](int band) {
    const auto b = static_cast<std::size_t>(band);
    Progress& mine = progress[b];
    const std::vector<std::uint32_t>& list = lists[b];
    Canvas& helper = *helpers[b];
    try {
      for (std::size_t k = 0; k < list.size(); ++k) {
        const std::uint32_t i = list[k] >> 1;
        const bool draws = (list[k] & 1) != 0;
        const bool shared = first_band[i] != last_band[i];
        if (shared) {
          Publish(mine, i);
          if (!draws) {
            WaitFor(progress[first_band[i]], i, true);
            continue;
          }
          for (int other = first_band[i] + 1; other <= last_band[i]; ++other) {
            WaitFor(progress[static_cast<std::size_t>(other)], i, false);
          }
        }
        if (k + 1 < list.size()) {
          const FigureBatch::Place& next = places[list[k + 1] >> 1];
          FigureStamps::Prefetch(helper, *stamps[next.figure], next.x, next.y);
        }
        const FigureBatch::Place& p = places[i];
        // Every figure that moves the pen starts with MoveTo, which sets the
        // dot phase to 0.
        helper.dot_phase_ = -1;
        FigureStamps::Draw(helper, *stamps[p.figure], p.x, p.y);
        if (helper.dot_phase_ >= 0) moves[b] = {i, helper.pos_, helper.dot_phase_};
        if (shared) Publish(mine, i + 1);
      }
    } catch (...) {
      Publish(mine, kAllDone);  // no band may wait for this one any more
      throw;
    }
    Publish(mine, kAllDone);
  };
  RunTogether(wanted, plan, draw_band);

  // The drawing state the last figures leave, as when drawn one by one.
  pen_.style = PenStyle::kSolid;
  pen_.width = 1;
  pen_.color = batch.FigureOf(places.back()).rim;
  const PenMove* last_move = nullptr;
  for (const PenMove& move : moves) {
    if (move.figure >= 0 && (!last_move || move.figure > last_move->figure)) last_move = &move;
  }
  if (last_move) {
    pos_ = last_move->pos;
    dot_phase_ = last_move->dot_phase;
  }
}

}  // namespace zelkov
