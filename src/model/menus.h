#pragma once
#include "model/radio_group.h"

namespace zelkov {

// Check marks of the main menu. The radio groups use the values of the board
// groups they mirror: map type 3/1/2 (CombineMapItem, HorizonMapItem,
// ProfileMapItem), MScale<n>Item and PlotSize<n>Item n, ShowW4SizeItem..
// ShowA4SizeItem 0..4 (600 px .. A4), as the tables of model/choices.h say.
struct Menus {
  bool ShowTitleItem = true;
  bool ShowLegendItem = true;
  bool AdminLineItem = false;
  bool SnapToCellItem = false;
  bool Jis2kmItem = false;
  RadioGroup<int> MapTypeItems{3};
  RadioGroup<int> MScaleItems{1};
  RadioGroup<int> PlotSizeItems{10};
  RadioGroup<int> SheetSizeItems{3};
};

}  // namespace zelkov
