#include "export/emf_bands.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/parallel.h"

namespace zelkov {
namespace {

// Tiles of the records that hold the colours beyond the 256 commonest.
constexpr int kTile = 64;
// Past these a layer is not worth the tally of its colours: a picture of
// many colours goes in bands.
constexpr std::size_t kMostColoursTallied = 4096;

// Colours of rows [first, end) in the order they first turn up, or nothing
// when there are more than 256.
std::optional<std::vector<Color>> ColoursOfRows(const EmfLayer& r, int first, int end) {
  EmfPalette palette;
  Color last = 0;
  bool any = false;
  std::vector<Color> scratch(static_cast<std::size_t>(r.width));
  for (int y = first; y < end; ++y) {
    const Color* row = r.row(y, scratch.data());
    for (int x = 0; x < r.width; ++x) {
      const Color c = row[x];
      if (any && c == last) continue;
      if (!palette.Add(c)) return std::nullopt;
      last = c;
      any = true;
    }
  }
  return palette.colors();
}

// Adds `colours` to `palette` if they all fit; otherwise leaves it as it was.
bool AddAll(EmfPalette& palette, const std::vector<Color>& colours) {
  EmfPalette trial = palette;
  for (const Color c : colours) {
    if (!trial.Add(c)) return false;
  }
  palette = std::move(trial);
  return true;
}

DibPlan Record(std::size_t layer, int x1, int x2, int first, int end,
               std::optional<EmfPalette> palette) {
  DibPlan plan;
  plan.layer = layer;
  plan.x1 = x1;
  plan.x2 = x2;
  plan.first_row = first;
  plan.end_row = end;
  plan.palette = std::move(palette);
  const std::uint64_t w = static_cast<std::uint64_t>(x2 - x1);
  const std::uint64_t row_bytes = plan.palette ? w : 3 * w;
  plan.stride = (row_bytes + 3) / 4 * 4;
  plan.bmi_size = kBitmapInfoHeaderSize + (plan.palette ? 4 * plan.palette->colors().size() : 0);
  plan.bits_size = plan.stride * static_cast<std::uint64_t>(end - first);
  return plan;
}

std::uint64_t TotalSize(const std::vector<DibPlan>& plans) {
  std::uint64_t total = 0;
  for (const DibPlan& p : plans) total += p.RecordSize();
  return total;
}

// A stretch of rows and its colours (none when there are more than 256).
struct RowsColours {
  int first = 0, end = 0;
  std::optional<std::vector<Color>> colours;
};

std::vector<DibPlan> Bands(const EmfLayer& r, std::size_t layer, std::vector<RowsColours> chunks) {
  std::vector<RowsColours> units;
  for (RowsColours& chunk : chunks) {
    if (chunk.colours) {
      units.push_back(std::move(chunk));
      continue;
    }
    for (int y = chunk.first; y < chunk.end; ++y) {
      units.push_back({y, y + 1, ColoursOfRows(r, y, y + 1)});
    }
  }
  std::vector<DibPlan> plans;
  for (std::size_t i = 0; i < units.size();) {
    std::size_t j = i;
    std::optional<EmfPalette> palette;
    if (!units[i].colours) {
      while (j < units.size() && !units[j].colours) ++j;
    } else {
      palette.emplace();
      while (j < units.size() && units[j].colours && AddAll(*palette, *units[j].colours)) ++j;
    }
    plans.push_back(
        Record(layer, 0, r.width, units[i].first, units[j - 1].end, std::move(palette)));
    i = j;
  }
  return plans;
}

// How many pixels of each colour rows [first, end) hold; nothing when they
// have too many colours to be worth it.
std::optional<std::unordered_map<Color, std::uint64_t>> Tally(const EmfLayer& r, int first,
                                                              int end) {
  std::unordered_map<Color, std::uint64_t> counts;
  std::vector<Color> scratch(static_cast<std::size_t>(r.width));
  for (int y = first; y < end; ++y) {
    const Color* row = r.row(y, scratch.data());
    for (int x = 0; x < r.width;) {
      int run = x + 1;
      while (run < r.width && row[run] == row[x]) ++run;
      counts[row[x] & 0xFFFFFF] += static_cast<std::uint64_t>(run - x);
      if (counts.size() > kMostColoursTallied) return std::nullopt;
      x = run;
    }
  }
  return counts;
}

// The commonest colours in one bitmap and tiles for the rest, or nothing
// when the layer has too many colours for it.
std::optional<std::vector<DibPlan>> CommonAndRest(const EmfLayer& r, std::size_t layer, int chunks,
                                                  Executor& executor) {
  std::vector<std::optional<std::unordered_map<Color, std::uint64_t>>> tallies(
      static_cast<std::size_t>(chunks));
  executor.RunParallel(chunks, [&](int i) {
    tallies[static_cast<std::size_t>(i)] =
        Tally(r, i * kEmfRowsPerTask, std::min(r.height, (i + 1) * kEmfRowsPerTask));
  });
  std::unordered_map<Color, std::uint64_t> counts;
  for (const auto& tally : tallies) {
    if (!tally) return std::nullopt;
    for (const auto& [c, n] : *tally) counts[c] += n;
    if (counts.size() > kMostColoursTallied) return std::nullopt;
  }
  std::vector<std::pair<Color, std::uint64_t>> sorted(counts.begin(), counts.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  // White stands in for the rest: it leaves what is below as it is.
  EmfPalette common;
  common.Add(kWhite);
  for (const auto& [c, n] : sorted) {
    if (common.colors().size() == 256) break;
    common.Add(c);
  }
  std::vector<DibPlan> plans;
  plans.push_back(Record(layer, 0, r.width, 0, r.height, common));
  plans.back().stand_in = static_cast<std::uint8_t>(common.Find(kWhite));

  // Per chunk, the box of the rest's pixels in each tile across.
  const int across = (r.width + kTile - 1) / kTile;
  struct Box {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  };
  std::vector<std::vector<Box>> boxes(static_cast<std::size_t>(chunks));
  executor.RunParallel(chunks, [&](int i) {
    std::vector<Box>& row_boxes = boxes[static_cast<std::size_t>(i)];
    row_boxes.assign(static_cast<std::size_t>(across), Box{});
    std::vector<Color> scratch(static_cast<std::size_t>(r.width));
    const int end = std::min(r.height, (i + 1) * kEmfRowsPerTask);
    for (int y = i * kEmfRowsPerTask; y < end; ++y) {
      const Color* row = r.row(y, scratch.data());
      for (int x = 0; x < r.width; ++x) {
        if (common.Find(row[x]) >= 0) continue;
        Box& b = row_boxes[static_cast<std::size_t>(x / kTile)];
        if (b.x2 < b.x1) b = {x, y, x, y};
        b.x1 = std::min(b.x1, x);
        b.x2 = std::max(b.x2, x);
        b.y2 = y;
      }
    }
  });
  for (const std::vector<Box>& row_boxes : boxes) {
    for (const Box& b : row_boxes) {
      if (b.x2 < b.x1) continue;
      plans.push_back(Record(layer, b.x1, b.x2 + 1, b.y1, b.y2 + 1, std::nullopt));
    }
  }
  return plans;
}

}  // namespace

bool EmfPalette::Add(Color c) {
  c &= 0xFFFFFF;
  std::size_t slot = Slot(c);
  while (keys_[slot] != 0) {
    if (keys_[slot] == c + 1) return true;
    slot = (slot + 1) % kSlots;
  }
  if (colors_.size() == 256) return false;
  keys_[slot] = c + 1;
  indices_[slot] = static_cast<std::uint8_t>(colors_.size());
  colors_.push_back(c);
  return true;
}

int EmfPalette::Find(Color c) const {
  c &= 0xFFFFFF;
  for (std::size_t slot = Slot(c); keys_[slot] != 0; slot = (slot + 1) % kSlots) {
    if (keys_[slot] == c + 1) return indices_[slot];
  }
  return -1;
}

std::uint64_t DibPlan::RecordSize() const { return kStretchDiBitsFixedSize + bmi_size + bits_size; }

void PlanLayer(const EmfLayer& r, std::size_t layer, std::vector<DibPlan>& plans,
               Executor& executor) {
  const int chunks = (r.height + kEmfRowsPerTask - 1) / kEmfRowsPerTask;
  std::vector<RowsColours> found(static_cast<std::size_t>(chunks));
  executor.RunParallel(chunks, [&](int i) {
    RowsColours& chunk = found[static_cast<std::size_t>(i)];
    chunk.first = i * kEmfRowsPerTask;
    chunk.end = std::min(r.height, chunk.first + kEmfRowsPerTask);
    chunk.colours = ColoursOfRows(r, chunk.first, chunk.end);
  });
  EmfPalette whole;
  bool fits = true;
  for (const RowsColours& chunk : found) {
    if (!chunk.colours || !AddAll(whole, *chunk.colours)) {
      fits = false;
      break;
    }
  }
  if (fits) {
    plans.push_back(Record(layer, 0, r.width, 0, r.height, std::move(whole)));
    return;
  }
  // The bitmap of the commonest colours is drawn as the layer's one bitmap
  // was, so readers that scale a picture show it the same; bands that are
  // scaled one by one can land a row apart. It is taken while the rest's
  // records stay small beside it, or are smaller than bands.
  std::vector<DibPlan> bands = Bands(r, layer, std::move(found));
  std::optional<std::vector<DibPlan>> tiles = CommonAndRest(r, layer, chunks, executor);
  const auto small_rest = [](const std::vector<DibPlan>& form) {
    return TotalSize(form) - form.front().RecordSize() <= form.front().RecordSize() / 64;
  };
  std::vector<DibPlan>& chosen =
      tiles && (small_rest(*tiles) || TotalSize(*tiles) <= TotalSize(bands)) ? *tiles : bands;
  plans.insert(plans.end(), std::make_move_iterator(chosen.begin()),
               std::make_move_iterator(chosen.end()));
}

}  // namespace zelkov
