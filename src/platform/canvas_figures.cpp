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

// The index of the figure a band is at: every figure of the band with a
// lower index is drawn. The band stores it at every figure, and wakes the
// band beside only when that one sleeps on it. On a cache line of its own.
struct alignas(64) Progress {
  std::atomic<std::uint32_t> at{0};
  std::atomic<std::uint32_t> sleepers{0};

  void Publish(std::uint32_t index) {
    at.store(index, std::memory_order_seq_cst);
    if (sleepers.load(std::memory_order_seq_cst) != 0) at.notify_all();
  }
};
constexpr std::uint32_t kAllDone = std::numeric_limits<std::uint32_t>::max();

// Waits until the band is at figure `index` or later, and returns where it is.
// Neighbouring bands move through the batch alike, so most waits are short:
// a spin first; a band that waits longer has most likely lost its processor
// to other work, and this thread sleeps until it moves.
std::uint32_t WaitFor(Progress& p, std::uint32_t index) {
  for (int spin = 0; spin < 2048; ++spin) {
    const std::uint32_t now = p.at.load(std::memory_order_acquire);
    if (now >= index) return now;
    __builtin_ia32_pause();
  }
  p.sleepers.fetch_add(1, std::memory_order_seq_cst);
  std::uint32_t now;
  while ((now = p.at.load(std::memory_order_seq_cst)) < index) p.at.wait(now);
  p.sleepers.fetch_sub(1, std::memory_order_relaxed);
  return now;
}

// The pen a band's figures last moved: index of the figure, place, dot phase.
struct PenMove {
  std::int64_t figure = -1;
  Point pos;
  int dot_phase = 0;
};

// The first row of each band and one past the last band's end: bands of
// about as many figure centres, each at least `min_height` rows high.
std::vector<int> CutBands(const std::vector<FigureBatch::Place>& places, int height, int wanted,
                          int min_height) {
  std::vector<std::uint32_t> centres(static_cast<std::size_t>(height), 0);
  for (const FigureBatch::Place& p : places) {
    ++centres[static_cast<std::size_t>(std::clamp(p.y, 0, height - 1))];
  }
  const std::size_t count = places.size();
  const auto bands = static_cast<std::size_t>(std::min(wanted, height / min_height));
  std::vector<int> starts{0};
  std::size_t seen = 0;
  for (int row = 0; row < height; ++row) {
    seen += centres[static_cast<std::size_t>(row)];
    if (starts.size() < bands && row + 1 - starts.back() >= min_height &&
        seen * bands >= count * starts.size()) {
      starts.push_back(row + 1);
    }
  }
  if (starts.size() > 1 && height - starts.back() < min_height) starts.pop_back();
  starts.push_back(height);
  return starts;
}

}  // namespace

void Canvas::DrawFigures(const FigureBatch& batch) { DrawFigures(batch, IdleWorkerCount()); }

void Canvas::DrawFigures(const FigureBatch& batch, int wanted) {
  const std::size_t count = batch.Size();
  const int threads = static_cast<int>(std::min<std::size_t>(
      static_cast<std::size_t>(std::max(wanted, 1)), count / kFiguresPerThread));
  // A mask pen lets a fill run past a rim, so no band could bound a figure.
  if (count < kBandsFrom || threads < 2 || pen_.mode != PenMode::kCopy || count >= kAllDone / 2 ||
      !DrawFiguresInBands(batch, threads)) {
    const std::vector<FigureBatch::Place>& places = batch.Places();
    std::vector<const FigureStamps::Stamp*> stamps;
    stamps.reserve(batch.Figures().size());
    for (const Figure& figure : batch.Figures()) stamps.push_back(&stamps_.Prepare(figure));
    for (std::size_t i = 0; i < count; ++i) {
      if (i + 1 < count) {
        const FigureBatch::Place& next = places[i + 1];
        FigureStamps::Prefetch(*this, *stamps[next.figure], next.x, next.y);
      }
      FigureStamps::Draw(*this, *stamps[places[i].figure], places[i].x, places[i].y);
    }
  }
}

// The rows are cut into bands, each holding about as many figure centres and
// higher than any figure, so that a figure reaches at most the bands beside
// its own. Each band draws the figures centred in it, in their order. A
// figure near the top or bottom of its band may overlap figures of the band
// beside: before drawing it, the band waits until that band has drawn the
// last earlier figure that may overlap it, so of two overlapping figures the
// earlier is always drawn first. Waits are only ever for earlier figures, so
// the band at the earliest figure can always go on. Returns false, drawing
// nothing, when some figure's reach is not known (its fill may run out past
// its rim).
bool Canvas::DrawFiguresInBands(const FigureBatch& batch, int wanted) {
  const std::vector<FigureBatch::Place>& places = batch.Places();
  const int height = Height();

  // Stamps are made here, before any thread draws with them.
  std::vector<const FigureStamps::Stamp*> stamps;
  stamps.reserve(batch.Figures().size());
  int reach = 0;
  for (const Figure& figure : batch.Figures()) {
    stamps.push_back(&stamps_.Prepare(figure));
    const int r = FigureStamps::Reach(*stamps.back());
    if (r < 0) return false;
    reach = std::max(reach, r);
  }
  if (height < 2 * (2 * reach + 1)) return false;

  // A figure to draw, and how far the bands above and below must have got
  // first: past figure n - 1 for n, 0 for no wait.
  struct Entry {
    std::uint32_t index, above, below;
  };
  std::vector<std::vector<Entry>> lists;
  std::vector<Progress> progress;
  std::vector<PenMove> moves;
  const auto plan = [&](int threads) {
    const std::vector<int> starts = CutBands(places, height, threads, 2 * reach + 1);
    const std::size_t bands = starts.size() - 1;
    lists.assign(bands, {});
    for (auto& list : lists) list.reserve(places.size() / bands + 64);
    std::vector<std::uint16_t> band_of_row(static_cast<std::size_t>(height));
    for (std::size_t b = 0; b < bands; ++b) {
      std::fill(band_of_row.begin() + starts[b], band_of_row.begin() + starts[b + 1],
                static_cast<std::uint16_t>(b));
    }
    // Per edge between two bands and per column strip, the last figure of
    // the band above and of the band below that reaches the strip near the
    // edge (its index + 1, 0 for none).
    constexpr int kStrip = 16;
    const int width = Width();
    const auto strips = static_cast<std::size_t>(width / kStrip + 1);
    std::vector<std::uint32_t> last_above((bands - 1) * strips, 0),
        last_below(last_above.size(), 0);
    const auto meet = [&](std::vector<std::uint32_t>& mine,
                          const std::vector<std::uint32_t>& theirs, std::size_t edge, int x0,
                          int x1, std::uint32_t index) {
      const std::size_t first = edge * strips + static_cast<std::size_t>(x0 / kStrip);
      const std::size_t last = edge * strips + static_cast<std::size_t>(x1 / kStrip);
      std::uint32_t need = 0;
      for (std::size_t k = first; k <= last; ++k) {
        need = std::max(need, theirs[k]);
        mine[k] = index + 1;
      }
      return need;
    };
    for (std::size_t i = 0; i < places.size(); ++i) {
      const FigureBatch::Place& p = places[i];
      const std::size_t b = band_of_row[static_cast<std::size_t>(std::clamp(p.y, 0, height - 1))];
      const int r = FigureStamps::Reach(*stamps[p.figure]);
      Entry entry{static_cast<std::uint32_t>(i), 0, 0};
      const int x0 =
          static_cast<int>(std::clamp<std::int64_t>(std::int64_t{p.x} - r, 0, width - 1));
      const int x1 =
          static_cast<int>(std::clamp<std::int64_t>(std::int64_t{p.x} + r, 0, width - 1));
      // The figures of the band above reach down to its first row - 1 +
      // reach, those of the band below up to its first row - reach.
      if (b > 0 && std::int64_t{p.y} - r <= std::int64_t{starts[b]} - 1 + reach) {
        entry.above = meet(last_below, last_above, b - 1, x0, x1, entry.index);
      }
      if (b + 1 < bands && std::int64_t{p.y} + r >= std::int64_t{starts[b + 1]} - reach) {
        entry.below = meet(last_above, last_below, b, x0, x1, entry.index);
      }
      lists[b].push_back(entry);
    }
    progress = std::vector<Progress>(bands);
    moves.assign(bands, {});
  };

  Raster& pixels = Target();
  std::vector<std::unique_ptr<Canvas>>& helpers = helpers_.list;
  while (helpers.size() < static_cast<std::size_t>(wanted)) {
    helpers.push_back(std::unique_ptr<Canvas>(new Canvas(Borrowing{}, pixels)));
  }
  const auto draw_band = [&](int band) {
    const auto b = static_cast<std::size_t>(band);
    const std::size_t bands = lists.size();
    if (b >= bands) return;
    Progress& mine = progress[b];
    const std::vector<Entry>& list = lists[b];
    Canvas& helper = *helpers[b];
    // How far the bands beside were last seen; they only ever move on.
    std::uint32_t above = b > 0 ? 0 : kAllDone;
    std::uint32_t below = b + 1 < bands ? 0 : kAllDone;
    try {
      for (std::size_t k = 0; k < list.size(); ++k) {
        const Entry& e = list[k];
        mine.Publish(e.index);
        if (above < e.above) above = WaitFor(progress[b - 1], e.above);
        if (below < e.below) below = WaitFor(progress[b + 1], e.below);
        if (k + 1 < list.size()) {
          const FigureBatch::Place& next = places[list[k + 1].index];
          FigureStamps::Prefetch(helper, *stamps[next.figure], next.x, next.y);
        }
        const FigureBatch::Place& p = places[e.index];
        // Every figure that moves the pen starts with MoveTo, which sets the
        // dot phase to 0.
        helper.dot_phase_ = -1;
        FigureStamps::Draw(helper, *stamps[p.figure], p.x, p.y);
        if (helper.dot_phase_ >= 0) moves[b] = {e.index, helper.pos_, helper.dot_phase_};
      }
    } catch (...) {
      mine.Publish(kAllDone);  // no band may wait for this one any more
      throw;
    }
    mine.Publish(kAllDone);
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
  return true;
}

}  // namespace zelkov
