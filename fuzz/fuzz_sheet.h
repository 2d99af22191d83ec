#pragma once
// The small sheet the plotting targets draw on.
#include <cstddef>

#include "geometry/page_layout.h"
#include "model/main_form.h"
#include "settings/set_parameter.h"

namespace zelkov::fuzz {

// The plot precisions, chosen by the targets from the input.
inline constexpr int kPrecisions[] = {10, 5, 2, 1, 12, 14, 0};

// A sheet over the whole country laid out once per map type the way a
// drawing lays it out; 240 px wide rather than the board's smallest 600, so
// that clearing it stays cheap.
inline MainForm LaidOutSheet(int maps_type) {
  MainForm form;
  InitializeVariables(form);
  form.board.MapType.Check(maps_type);
  form.board.SheetSize.Check(0);
  SetParameter(form);
  MapState& s = form.state;
  s.SheetWidth = 240;
  s.ScaleFactorLegend = 1.2;
  s.ScaleFactorHeader = 1.5;
  ReplaceMaps(s, true, form.layers);
  for (int g = 1; g <= kMaxGroups; ++g) {
    // Every shape, with and without a rim, in the group colours.
    s.MarkStyles[static_cast<std::size_t>(g)] = {FromCode<MarkShape>(g + (g > 3 ? 2 : 0)), 3 + g,
                                                 0x00FF00u * static_cast<unsigned>(g),
                                                 g % 2 ? 0u : 0xFFFFFFu};
  }
  form.legend.ShowLegend = true;
  form.board.ShowTitle = true;
  form.board.EditGrdFile = "data/fuzz.grd";
  return form;
}

}  // namespace zelkov::fuzz
