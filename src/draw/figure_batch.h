#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "draw/surface.h"

namespace zelkov {

// Figures to be drawn in one call, in order, each centred on its place. A
// run of places of one figure shares one copy of it.
class FigureBatch {
 public:
  struct Place {
    std::uint32_t figure;  // index into Figures()
    int x, y;
  };
  // Whether the batch counts its places per row (see RowCounts). A batch
  // that is only appended to another one need not.
  enum class Rows : std::uint8_t { kCounted, kNotCounted };

  explicit FigureBatch(Rows rows = Rows::kCounted) : counts_rows_(rows == Rows::kCounted) {}

  void Add(const Figure& figure, int x, int y) {
    if (figures_.empty() || !Same(figures_.back(), figure)) figures_.push_back(figure);
    places_.push_back({static_cast<std::uint32_t>(figures_.size() - 1), x, y});
    if (counts_rows_) CountRow(y);
  }
  // The `count` places of `from` from `first` on, as Add of each of them
  // would add them. A batch never holds one figure twice in a row, so the
  // places of a range use one unbroken run of `from`'s figures: they are
  // copied once and the places' indices moved by one offset.
  void Append(const FigureBatch& from, std::size_t first, std::size_t count) {
    if (count == 0) return;
    const std::uint32_t lowest = from.places_[first].figure;
    const std::uint32_t highest = from.places_[first + count - 1].figure;
    const bool shares_last = !figures_.empty() && figures_.back() == from.figures_[lowest];
    const auto base = static_cast<std::uint32_t>(figures_.size() - (shares_last ? 1 : 0));
    const auto figure = [&](std::uint32_t i) { return from.figures_.begin() + std::ptrdiff_t{i}; };
    figures_.insert(figures_.end(), figure(shares_last ? lowest + 1 : lowest), figure(highest + 1));
    const auto place = [&](std::size_t i) {
      return from.places_.begin() + static_cast<std::ptrdiff_t>(i);
    };
    const std::size_t at = places_.size();
    places_.insert(places_.end(), place(first), place(first + count));
    for (std::size_t i = at; i < places_.size(); ++i) {
      places_[i].figure += base - lowest;
      if (counts_rows_) CountRow(places_[i].y);
    }
  }
  void Clear() {
    figures_.clear();
    places_.clear();
    std::fill(rows_.begin(), rows_.end(), 0);
  }
  bool Empty() const { return places_.empty(); }
  std::size_t Size() const { return places_.size(); }

  const std::vector<Figure>& Figures() const { return figures_; }
  const std::vector<Place>& Places() const { return places_; }
  // Per row from 0 on, how many places are centred on it: a place above row
  // 0 counts for row 0, one below the last row here for the last. Kept as
  // places come, by the thread that fills the batch, so that the threads
  // that draw it need not go through the places to share them out. Empty
  // when the batch does not count its rows.
  bool CountsRows() const { return counts_rows_; }
  const std::vector<std::uint32_t>& RowCounts() const { return rows_; }
  const Figure& FigureOf(const Place& place) const { return figures_[place.figure]; }

 private:
  // Figure's ==, with the points compared as one block of memory rather
  // than point by point: Add asks it for every marker of a plotting run.
  static bool Same(const Figure& a, const Figure& b) {
    static_assert(sizeof(Point) == 2 * sizeof(int), "points are plain pairs of ints");
    return a.kind == b.kind && a.count == b.count && a.rim == b.rim && a.fill == b.fill &&
           std::memcmp(a.points.data(), b.points.data(), sizeof a.points) == 0;
  }

  // Rows from kCountedRows on count as the last; no sheet is that high.
  static constexpr int kCountedRows = 1 << 16;
  void CountRow(int y) {
    const auto row = static_cast<std::size_t>(std::clamp(y, 0, kCountedRows - 1));
    if (row >= rows_.size()) rows_.resize(row + 1, 0);
    ++rows_[row];
  }

  std::vector<Figure> figures_;
  std::vector<Place> places_;
  std::vector<std::uint32_t> rows_;
  bool counts_rows_;
};

}  // namespace zelkov
