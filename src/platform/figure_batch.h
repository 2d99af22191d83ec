#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/surface.h"

namespace zelkov {

// Figures to be drawn in one call, in order, each centred on its place. A
// run of places of one figure shares one copy of it.
class FigureBatch {
 public:
  struct Place {
    std::uint32_t figure;  // index into Figures()
    int x, y;
  };

  void Add(const Figure& figure, int x, int y) {
    if (figures_.empty() || !(figures_.back() == figure)) figures_.push_back(figure);
    places_.push_back({static_cast<std::uint32_t>(figures_.size() - 1), x, y});
  }
  void Clear() {
    figures_.clear();
    places_.clear();
  }
  bool Empty() const { return places_.empty(); }
  std::size_t Size() const { return places_.size(); }

  const std::vector<Figure>& Figures() const { return figures_; }
  const std::vector<Place>& Places() const { return places_; }
  const Figure& FigureOf(const Place& place) const { return figures_[place.figure]; }

 private:
  std::vector<Figure> figures_;
  std::vector<Place> places_;
};

}  // namespace zelkov
