#pragma once
#include <QFrame>
#include <array>

#include "model/legend_editor.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QPushButton;

namespace zelkov {

class BoardEdit;
class ColorCaptionButton;

// The legend editor panel: a view of MainForm::legend. Lists, edits and check
// boxes write the model at once; the swatches and the two buttons are
// commands the window runs.
class LegendPanel : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kWidth = 419;
  static constexpr int kHeight = 226;
  static constexpr int kRows = 6;

  LegendPanel(LegendEditor& legend, QWidget* parent);

  // Shows the model's values without sending any change back.
  void Refresh();

 signals:
  void swatchClicked(int group);
  // A palette of kPalettes chosen in the list.
  void paletteChosen(int index);
  void cancelClicked();
  void redrawClicked();

 private:
  struct Row {
    QComboBox* mark = nullptr;
    QComboBox* size = nullptr;
    ColorCaptionButton* swatch = nullptr;
    QCheckBox* rim = nullptr;
    BoardEdit* text = nullptr;
  };
  // The row of group `group` in the grid, below the headings.
  void AddRow(int group);

  LegendEditor& legend_;
  QGridLayout* rows_grid_ = nullptr;
  std::array<Row, kRows> rows_{};
  QCheckBox* show_legend_ = nullptr;
  QCheckBox* frame_ = nullptr;
  BoardEdit* label_x_ = nullptr;
  BoardEdit* label_y_ = nullptr;
  QComboBox* palette_ = nullptr;
};

}  // namespace zelkov
