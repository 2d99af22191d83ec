#pragma once
#include <array>
#include <string>

namespace zelkov {

// The panels of the status bar the program writes; each stands right of the
// panel that labels it.
enum class StatusPanel {
  kDataFile = 1,
  kPlotCount = 3,
  kMapFile = 5,
  kPrecision = 7,
  kSheetSize = 9,
  kPosition = 11,
};

// The twelve panels of the status bar with their form texts.
struct StatusBar {
  static constexpr int kPanels = 12;
  std::string& Panel(StatusPanel p) { return Panels[static_cast<std::size_t>(p)]; }
  const std::string& Panel(StatusPanel p) const { return Panels[static_cast<std::size_t>(p)]; }
  std::array<std::string, kPanels> Panels = {"分布データ：", "noname.grd", "打点数：", "0",
                                             "地形図：",     "Noname.mdt", "点精度：", "二次",
                                             "地図サイズ：", "600ｘ800",   "Grid:",    ""};
};

struct StatusPanelLook {
  int width;
  bool right_aligned;
};
inline constexpr std::array<StatusPanelLook, StatusBar::kPanels> kStatusPanelLooks = {{
    {90, true},
    {140, false},
    {60, true},
    {50, false},
    {60, true},
    {120, false},
    {70, true},
    {80, false},
    {80, true},
    {110, false},
    {40, true},
    {100, false},
}};

}  // namespace zelkov
