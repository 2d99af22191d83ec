// Canvas::DrawFigures: a batch of figures drawn on several threads in row
// bands, with the pixels and the drawing state of drawing them one by one.

#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "draw/canvas.h"
#include "draw/figure_batch.h"
#include "platform/parallel.h"

namespace zelkov {
namespace {

// Below this many figures a batch is drawn on the calling thread: starting
// threads would cost more than they save.
constexpr std::size_t kBandsFrom = 8192;
// Each thread is given at least this many figures, or as many as cover the
// boxes of that many 7 x 7 figures (a marker of size 4) when its figures are
// larger: large markers are worth spreading from fewer figures on.
constexpr std::size_t kFiguresPerThread = 4096;
constexpr std::size_t kBoxPixelsPerThread = kFiguresPerThread * 7 * 7;

// The bands of a batch wait for one another, so a band whose thread has lost
// its processor to other work holds up the bands beside it. On a machine
// busy with other programs, bands on every thread of the executor together
// got less than one processor's time, and drawing on one thread was faster.
// So each banded batch measures how many processors its bands kept busy
// (the processor time of their threads over the batch's wall time): under
// half of the bands, the next batches take that many; from three quarters
// on, twice as many, up to the executor's threads. After kRetryFewer
// batches on fewer bands, a batch tries twice as many again.
constexpr int kRetryFewer = 16;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The wavefront between neighbouring bands.
//
// Invariant: a band's `at` only grows, and every figure of the band with an
// index below `at` is drawn (kAllDone once the band has ended, drawn or
// failed). A band waits only for a band beside it, and only until that band
// is past an index lower than the figure it is about to draw, so the band
// holding the earliest figure not yet drawn never waits: some band can
// always go on, and every wait ends. A band publishes `at` before each
// figure of a band beside that may wait for one of its own, and kAllDone at
// its end, so whatever index a band beside waits for is published in time.
//
// No wake is lost: each Progress has one wanted slot per side, and each side
// has at most one waiter. A waiter stores the index it wants, then reads
// `at`, and sleeps only while `at` still holds the value it read (a futex
// wait on that value returns at once if it changed). The publisher stores
// `at`, then reads the slot. All four are sequentially consistent, so either
// the waiter reads the new `at` and does not sleep, or the publisher reads
// the wanted index and wakes it. The publisher clears the slot only while it
// still holds the index it read (see Publish), so a waiter that went on by
// itself and now waits for a later index keeps its slot.
//
// How far a band has got: every figure of the band with a lower index is
// drawn. The band stores it only where a band beside waits for it: a store
// at every figure kept the line moving between the cores of the bands. The
// bands above and below may sleep on it, each until it reaches the index it
// waits for: the band wakes a sleeper only once it gets there, not at every
// figure on the way (a wake at every figure cost more than the drawing on
// dense sheets). On a cache line of its own.
struct alignas(64) Progress {
  std::atomic<std::uint32_t> at{0};
  // The index a sleeping band waits for, one slot per side; 0 for none.
  std::array<std::atomic<std::uint32_t>, 2> wanted{};

  // The slot is cleared only if it still holds the index just read: the
  // waiter may have seen `at` move on by itself and already wait for a later
  // index, and a plain store of 0 here would wipe that out, so that no
  // later Publish woke it (a band slept for ever, found by a test that hung).
  void Publish(std::uint32_t index) {
    at.store(index, std::memory_order_seq_cst);
    for (std::atomic<std::uint32_t>& want : wanted) {
      std::uint32_t w = want.load(std::memory_order_seq_cst);
      while (w != 0 && index >= w) {
        if (want.compare_exchange_weak(w, 0, std::memory_order_seq_cst)) {
          at.notify_all();
          break;
        }
      }
    }
  }
};
constexpr std::uint32_t kAllDone = std::numeric_limits<std::uint32_t>::max();
// The slot of Progress::wanted a waiting band takes: the band below the one
// it waits for, or the band above it.
enum class Side : std::uint8_t { kBelow = 0, kAbove = 1 };

// Waits until the band is at figure `index` or later, and returns where it is.
// Neighbouring bands move through the batch alike, so most waits are short:
// a spin first; a band that waits longer has most likely lost its processor
// to other work, and this thread sleeps until the band gets there. The
// wanted index is stored before `at` is read again, and Publish stores `at`
// before it reads the wanted index: either this thread sees the new place or
// the band sees this thread waiting.
std::uint32_t WaitFor(Progress& p, std::uint32_t index, Side side) {
  std::uint32_t seen = 0;
  if (SpinUntil([&] { return (seen = p.at.load(std::memory_order_acquire)) >= index; })) {
    return seen;
  }
  std::atomic<std::uint32_t>& want = p.wanted[static_cast<std::size_t>(side)];
  std::uint32_t now = 0;
  const Asleep asleep;
  for (;;) {
    want.store(index, std::memory_order_seq_cst);
    now = p.at.load(std::memory_order_seq_cst);
    if (now >= index) break;
    p.at.wait(now, std::memory_order_seq_cst);
  }
  want.store(0, std::memory_order_relaxed);
  return now;
}

// The shares of a batch, each sorted by whichever thread takes it first, and
// a wait until every one is: a thread that starts late finds the shares
// taken and goes on to its band, rather than holding up every band. Waits
// spin as WaitFor does.
class Shares {
 public:
  explicit Shares(int count) : count_(count), left_(count) {}
  // The next share nobody has taken, or -1.
  int Take() {
    const int share = next_.fetch_add(1, std::memory_order_relaxed);
    return share < count_ ? share : -1;
  }
  void Done() {
    if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) left_.notify_all();
  }
  void WaitForAll() {
    int left = 0;
    if (SpinUntil([&] { return (left = left_.load(std::memory_order_acquire)) == 0; })) return;
    const Asleep asleep;
    while (left != 0) {
      left_.wait(left, std::memory_order_acquire);
      left = left_.load(std::memory_order_acquire);
    }
  }

 private:
  const int count_;
  std::atomic<int> next_{0};
  std::atomic<int> left_;
};

// The pen a band's figures last moved: index of the figure, place, dot phase.
// Each band writes its own, on a cache line of its own.
struct alignas(64) PenMove {
  std::int64_t figure = -1;
  Point pos;
  int dot_phase = 0;
};

// The tag of a figure in a band's list: its index in the batch, and whose
// figure it is: the band's own, or one of the band above or below that
// reaches the rows where the two may meet.
enum class Whose : std::uint32_t { kOwn = 0, kOfAbove = 1, kOfBelow = 2 };
constexpr int kIndexBits = 30;
constexpr std::uint32_t kIndexMask = (std::uint32_t{1} << kIndexBits) - 1;
std::uint32_t Tagged(std::uint32_t index, Whose whose) {
  return index | static_cast<std::uint32_t>(whose) << kIndexBits;
}
Whose WhoseOf(std::uint32_t item) { return static_cast<Whose>(item >> kIndexBits); }

// Where figures of the two bands either side of an edge may meet. The band
// above reaches down to the edge - 1 + reach, the band below up to the edge -
// reach, so only the rows between can hold pixels of both. Per column strip
// and slot of those rows, the last figure of the band above and of the band
// below that reaches it (its index + 1, 0 for none). A slot is one row for
// markers of a usual size, so figures in rows that do not meet (the
// elevation rows of a profile) never wait for each other.
class EdgeMeetings {
 public:
  EdgeMeetings(int edge_row, int reach, int width)
      : base_(std::int64_t{edge_row} - reach),
        window_(2 * reach),
        rows_per_slot_(std::max(1, (window_ + kMaxSlots - 1) / kMaxSlots)),
        slots_(static_cast<std::size_t>((window_ + rows_per_slot_ - 1) / rows_per_slot_)),
        strips_(static_cast<std::size_t>(width / kStrip + 1)),
        above_(strips_ * slots_, 0),
        below_(above_.size(), 0) {}

  // A figure of the band above or below (`from_above`) reaching columns
  // x0 .. x1 and rows y0 .. y1: marks it, and returns the last figure of the
  // other band it must wait for (its index + 1, 0 for none).
  std::uint32_t Meet(bool from_above, int x0, int x1, std::int64_t y0, std::int64_t y1,
                     std::uint32_t index) {
    const std::int64_t lo = std::max(y0, base_) - base_;
    const std::int64_t hi = std::min(y1, base_ + window_ - 1) - base_;
    std::uint32_t need = 0;
    if (lo > hi) return need;
    std::vector<std::uint32_t>& mine = from_above ? above_ : below_;
    const std::vector<std::uint32_t>& theirs = from_above ? below_ : above_;
    const auto s0 = static_cast<std::size_t>(lo / rows_per_slot_);
    const auto s1 = static_cast<std::size_t>(hi / rows_per_slot_);
    const auto k1 = static_cast<std::size_t>(x1 / kStrip);
    for (auto k = static_cast<std::size_t>(x0 / kStrip); k <= k1; ++k) {
      for (std::size_t slot = s0; slot <= s1; ++slot) {
        need = std::max(need, theirs[k * slots_ + slot]);
        mine[k * slots_ + slot] = index + 1;
      }
    }
    return need;
  }

 private:
  static constexpr int kStrip = 16;
  static constexpr int kMaxSlots = 16;
  std::int64_t base_;  // the first row where both bands may reach
  int window_;         // rows from base_ where both may reach
  int rows_per_slot_;
  std::size_t slots_, strips_;
  std::vector<std::uint32_t> above_, below_;
};

// The first row of each band and one past the last band's end: bands of
// about as many figure centres, each at least `min_height` rows high.
std::vector<int> CutBands(const FigureBatch& batch, int height, int wanted, int min_height) {
  std::vector<std::uint32_t> counted;
  if (!batch.CountsRows()) {
    counted.assign(static_cast<std::size_t>(height), 0);
    for (const FigureBatch::Place& p : batch.Places()) {
      ++counted[static_cast<std::size_t>(std::clamp(p.y, 0, height - 1))];
    }
  }
  const std::vector<std::uint32_t>& centres = batch.CountsRows() ? batch.RowCounts() : counted;
  const std::size_t count = batch.Size();
  const auto bands = static_cast<std::size_t>(std::min(wanted, height / min_height));
  std::vector<int> starts{0};
  std::size_t seen = 0;
  for (int row = 0; row < height; ++row) {
    const auto at = static_cast<std::size_t>(row);
    // The last row counts every place from there on.
    if (row + 1 < height) {
      seen += at < centres.size() ? centres[at] : 0;
    } else {
      seen = count;
    }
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

void Canvas::DrawFigures(const FigureBatch& batch, Executor& executor) {
  int wanted = executor.Threads();
  if (helpers_.bands > 0 && helpers_.bands < wanted) {
    if (++helpers_.batches_on_fewer >= kRetryFewer) {
      helpers_.bands = std::min(wanted, 2 * helpers_.bands);
      helpers_.batches_on_fewer = 0;
    }
    wanted = helpers_.bands;
  }
  const std::size_t count = batch.Size();
  std::size_t box = 1;  // the pixels of the largest figure's box
  for (const Figure& figure : batch.Figures()) {
    const auto reach =
        static_cast<std::size_t>(std::max(FigureStamps::Reach(stamps_.Prepare(figure)), 0));
    box = std::max(box, (2 * reach + 1) * (2 * reach + 1));
  }
  const std::size_t per_thread =
      std::clamp<std::size_t>(kBoxPixelsPerThread / box, 1, kFiguresPerThread);
  const int threads = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(std::max(wanted, 1)), count / per_thread));
  // A mask pen lets a fill run past a rim, so no band could bound a figure.
  if (count < kBandsFrom || threads < 2 || pen_.mode != PenMode::kCopy || count > kIndexMask ||
      !DrawFiguresInBands(batch, threads, executor)) {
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
// figure that reaches rows a figure of the band beside reaches too may
// overlap it: before drawing it, the band waits until that band has drawn
// the last earlier figure that may overlap it, so of two overlapping figures
// the earlier is always drawn first. Waits are only ever for earlier
// figures, so the band at the earliest figure can always go on.
//
// The threads first sort the batch, a share each, into lists per band: a
// band's own figures, and the figures of the bands beside that reach the
// rows where they may meet it. Then each band goes through its lists, share
// by share, so in the batch's order, in one pass: it waits where one of its
// figures may overlap an earlier one of a band beside, and draws it; at a
// figure of a band beside that may overlap earlier ones of its own, it tells
// how far it has got. Each band has then drawn all its figures before the
// one it tells of, so the band beside waits at most until then. Returns
// false, drawing nothing, when some figure's reach is not known (its fill
// may run out past its rim).
bool Canvas::DrawFiguresInBands(const FigureBatch& batch, int wanted, Executor& executor) {
  const std::vector<FigureBatch::Place>& places = batch.Places();
  const int height = Height();
  const int width = Width();

  // Stamps are made here, before any thread draws with them.
  std::vector<const FigureStamps::Stamp*> stamps;
  stamps.reserve(batch.Figures().size());
  int reach = 0;  // of the largest figure
  for (const Figure& figure : batch.Figures()) {
    stamps.push_back(&stamps_.Prepare(figure));
    const int its = FigureStamps::Reach(*stamps.back());
    if (its < 0) return false;
    reach = std::max(reach, its);
  }
  if (height < 2 * (2 * reach + 1)) return false;

  std::vector<int> starts;
  std::vector<std::uint16_t> band_of_row(static_cast<std::size_t>(height));
  std::vector<Progress> progress;
  std::vector<PenMove> moves;
  std::size_t threads = 0, bands = 0;
  std::optional<Shares> shares;  // of the batch, sorted into the bands' lists
  std::atomic<bool> sort_failed{false};
  std::vector<std::vector<Helpers::Listed>>& listed = helpers_.listed;
  std::chrono::steady_clock::time_point started;
  std::atomic<double> busy{0};  // processor seconds of the bands' threads
  const auto plan = [&](int count) {
    started = std::chrono::steady_clock::now();
    threads = static_cast<std::size_t>(count);
    starts = CutBands(batch, height, count, 2 * reach + 1);
    bands = starts.size() - 1;
    for (std::size_t b = 0; b < bands; ++b) {
      std::fill(band_of_row.begin() + starts[b], band_of_row.begin() + starts[b + 1],
                static_cast<std::uint16_t>(b));
    }
    progress = std::vector<Progress>(bands);
    moves.assign(bands, {});
    if (listed.size() < threads * bands) listed.resize(threads * bands);
    shares.emplace(count);
  };

  // Share t of the batch (one per thread), into the lists listed[t * bands + band].
  const auto sort_share = [&](std::size_t t) {
    std::vector<Helpers::Listed>* lists = &listed[t * bands];
    for (std::size_t b = 0; b < bands; ++b) lists[b].clear();
    const std::size_t end = places.size() * (t + 1) / threads;
    for (std::size_t i = places.size() * t / threads; i < end; ++i) {
      const FigureBatch::Place& p = places[i];
      const std::size_t of = band_of_row[static_cast<std::size_t>(std::clamp(p.y, 0, height - 1))];
      const FigureStamps::Box box =
          FigureStamps::Touches(*stamps[p.figure], p.x, p.y, width, height, true);
      const auto index = static_cast<std::uint32_t>(i);
      lists[of].push_back({Tagged(index, Whose::kOwn), p});
      if (of > 0 && box.y0 < std::int64_t{starts[of]} + reach) {
        lists[of - 1].push_back({Tagged(index, Whose::kOfBelow), p});
      }
      if (of + 1 < bands && box.y1 >= std::int64_t{starts[of + 1]} - reach) {
        lists[of + 1].push_back({Tagged(index, Whose::kOfAbove), p});
      }
    }
  };

  Raster& pixels = Target();
  std::vector<std::unique_ptr<Canvas>>& helpers = helpers_.list;
  while (helpers.size() < static_cast<std::size_t>(wanted)) {
    helpers.push_back(std::unique_ptr<Canvas>(new Canvas(Borrowing{}, pixels)));
  }
  const auto draw_band = [&](int task) {
    const auto b = static_cast<std::size_t>(task);
    struct Busy {
      std::atomic<double>& total;
      const double from = ThreadSeconds();
      ~Busy() { total.fetch_add(ThreadSeconds() - from, std::memory_order_relaxed); }
    } counted{busy};
    try {
      for (int share; (share = shares->Take()) >= 0;) {
        sort_share(static_cast<std::size_t>(share));
        shares->Done();
      }
    } catch (...) {
      // The share that failed, and those nobody has taken, count as done:
      // no band is drawn.
      sort_failed.store(true);
      shares->Done();
      while (shares->Take() >= 0) shares->Done();
      shares->WaitForAll();
      throw;
    }
    shares->WaitForAll();
    if (b >= bands || sort_failed.load()) return;
    Progress& mine = progress[b];
    Canvas& helper = *helpers[b];
    try {
      std::optional<EdgeMeetings> upper, lower;  // the edges above and below the band
      if (b > 0) upper.emplace(starts[b], reach, width);
      if (b + 1 < bands) lower.emplace(starts[b + 1], reach, width);
      // How far the bands beside were last seen; they only ever move on.
      std::uint32_t above = b > 0 ? 0 : kAllDone;
      std::uint32_t below = b + 1 < bands ? 0 : kAllDone;
      // A figure of a band beside comes after every figure of this band
      // with a lower index: when it has to wait for one of them (past
      // figure n - 1 for n), this band tells it has got to the figure.
      std::uint32_t told = 0;
      const auto tell = [&](std::uint32_t need, std::uint32_t index) {
        if (need > told) {
          told = index;
          mine.Publish(index);
        }
      };
      for (std::size_t t = 0; t < threads; ++t) {
        const std::vector<Helpers::Listed>& items = listed[t * bands + b];
        std::size_t next_own = 0;  // the band's next figure in `items` from the one drawn
        for (std::size_t k = 0; k < items.size(); ++k) {
          const Helpers::Listed& item = items[k];
          const std::uint32_t index = item.item & kIndexMask;
          const FigureBatch::Place& p = item.place;
          const FigureStamps::Box box =
              FigureStamps::Touches(*stamps[p.figure], p.x, p.y, width, height, true);
          const int x0 = static_cast<int>(std::clamp<std::int64_t>(box.x0, 0, width - 1));
          const int x1 = static_cast<int>(std::clamp<std::int64_t>(box.x1, 0, width - 1));
          const std::int64_t y0 = box.y0, y1 = box.y1;
          switch (WhoseOf(item.item)) {
            case Whose::kOwn: {
              // The figures of the bands beside that it may overlap, drawn first.
              if (upper) {
                const std::uint32_t need = upper->Meet(false, x0, x1, y0, y1, index);
                if (above < need) above = WaitFor(progress[b - 1], need, Side::kBelow);
              }
              if (lower) {
                const std::uint32_t need = lower->Meet(true, x0, x1, y0, y1, index);
                if (below < need) below = WaitFor(progress[b + 1], need, Side::kAbove);
              }
              next_own = std::max(next_own, k + 1);
              while (next_own < items.size() && WhoseOf(items[next_own].item) != Whose::kOwn) {
                ++next_own;
              }
              if (next_own < items.size()) {
                const FigureBatch::Place& next = items[next_own].place;
                FigureStamps::Prefetch(helper, *stamps[next.figure], next.x, next.y);
              }
              // Every figure that moves the pen starts with MoveTo, which sets
              // the dot phase to 0.
              helper.dot_phase_ = -1;
              FigureStamps::Draw(helper, *stamps[p.figure], p.x, p.y);
              if (helper.dot_phase_ >= 0) moves[b] = {index, helper.pos_, helper.dot_phase_};
              break;
            }
            case Whose::kOfAbove:
              tell(upper->Meet(true, x0, x1, y0, y1, index), index);
              break;
            case Whose::kOfBelow:
              tell(lower->Meet(false, x0, x1, y0, y1, index), index);
              break;
          }
        }
      }
    } catch (...) {
      mine.Publish(kAllDone);  // no band may wait for this one any more
      throw;
    }
    mine.Publish(kAllDone);
  };
  executor.RunTogether(wanted, plan, draw_band);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double kept_busy = wall > 0 ? busy.load() / wall : static_cast<double>(threads);
  const auto planned = static_cast<double>(threads);
  if (kept_busy < planned / 2) {
    helpers_.bands = std::max(1, static_cast<int>(kept_busy + 0.5));
  } else if (kept_busy >= planned * 3 / 4) {
    helpers_.bands = 2 * static_cast<int>(threads);
  }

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
