#pragma once
#include <QString>
#include <vector>

namespace zelkov {

// A radio button of the board or an item of the menu that stands for one
// choice: its object name, its caption in the window's language, and the
// choice's code.
struct ChoiceItem {
  QString name;
  QString caption;
  int code;
};
using ChoiceItems = std::vector<ChoiceItem>;

// The buttons and items of the tables of choices (model/choices.h), in their
// order: the plot precisions (GScale<n>, PlotSize<n>Item), the division lines
// (MScale<n>, MScale<n>Item) and the sheet sizes.
ChoiceItems PrecisionButtons();
ChoiceItems PrecisionMenuItems();
ChoiceItems DivisionLinesButtons();
ChoiceItems DivisionLinesMenuItems();
ChoiceItems SheetPresetButtons();
ChoiceItems SheetPresetMenuItems();

}  // namespace zelkov
