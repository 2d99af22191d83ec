#pragma once
#include <QFrame>
#include <map>
#include <string>

#include "gui/choice_items.h"
#include "model/board.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace zelkov {

class BoardEdit;
class ClickableLabel;
class ColorCaptionButton;

// The settings board: a view of MainForm::board. Typing, radio buttons and
// check boxes write the model at once; buttons, colour panels and width
// toggles are commands the window runs.
class SettingsBoard : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kWidth = 510;
  static constexpr int kHeight = 412;  // 390, and a row for the printed width
  // The controls as one reads the board: the order Tab takes them in.
  static constexpr const char* kTabOrder[] = {
      "EditTitle",   "EditMapTitle",  "ShowTitle",        "EditIniFile",    "BtnGetIniFile",
      "EditMapFile", "BtnGetMapFile", "EditGrdFile",      "BtnGetDataFile", "CombineMap",
      "HorizonMap",  "ProfileMap",    "MScale0",          "MScale4",        "MScale1",
      "MScale2",     "MScale3",       "WithAdmin",        "GScale10",       "GScale5",
      "GScale2",     "GScale1",       "GScale12",         "GScale14",       "GScale0",
      "SheetSizeW6", "SheetSizeW8",   "SheetSizeA6",      "SheetSizeA5",    "SheetSizeA4",
      "MapColorBtn", "WCoastLine",    "SubColorBtn",      "WAdminLine",     "MshColorBtn",
      "WMeshLine",   "IsMapFrame",    "EditGY1",          "EditGY2",        "EditWLat",
      "EditGX1",     "EditGX2",       "EditWLon",         "EditGH2",        "EditWEle",
      "EditWidthMm", "QuitBtn",       "BtnSettingCancel", "DrawMapBtn"};

  SettingsBoard(Board& board, QWidget* parent);

  // Shows the model's values without sending any change back.
  void Refresh();

 signals:
  void drawMapClicked();
  void quitClicked();
  void cancelClicked();
  void getIniFileClicked();
  void getMapFileClicked();
  void getDataFileClicked();
  void mapColorClicked();
  void subColorClicked();
  void mshColorClicked();
  void coastWidthClicked();
  void adminWidthClicked();
  void meshWidthClicked();
  // The in-map title followed a change of the base title or data file.
  void mapTitleChanged();

 private:
  BoardEdit* AddEdit(const char* name, std::string Board::*field, int width, int max_length);
  QPushButton* AddButton(const char* name, const QString& caption, int width, int height);
  QCheckBox* AddCheck(const char* name, const QString& caption, bool Board::*field, int width);
  QLabel* AddLabel(const QString& text, int width);
  QGroupBox* AddGroup(const QString& title, int width, RadioGroup<int> Board::*field,
                      const ChoiceItems& buttons);
  ColorCaptionButton* AddColorButton(const char* name);
  ClickableLabel* AddToggle(const char* name, const QString& caption);

  Board& board_;
  std::map<BoardEdit*, std::string Board::*> edits_;
  std::map<QCheckBox*, bool Board::*> checks_;
  std::map<QButtonGroup*, RadioGroup<int> Board::*> groups_;
  ColorCaptionButton* map_color_ = nullptr;
  ColorCaptionButton* sub_color_ = nullptr;
  ColorCaptionButton* msh_color_ = nullptr;
};

}  // namespace zelkov
