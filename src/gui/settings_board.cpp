#include "gui/settings_board.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "gui/board_widgets.h"
#include "gui/qt_convert.h"
#include "gui/ui_fonts.h"
#include "settings/board_commands.h"

namespace zelkov {
namespace {

// Board geometry: rows of edits, then the four radio groups, the line row,
// the bounds and the buttons.
constexpr int kRowStep = 22;
constexpr int kEditHeight = 20;
constexpr int kFileRowsTop = 6;
constexpr int kEditLeft = 100;
constexpr int kEditWidth = 330;
constexpr int kGroupsTop = 118;
constexpr int kGroupsHeight = 146;
constexpr int kRadioStep = 17;
constexpr int kLineRowTop = 268;
constexpr int kBoundsTop = 294;
constexpr int kButtonsTop = 360;

const QColor kCream(255, 251, 240);
const QColor kCaptionBlue(0, 0, 255);
const QColor kCaptionRed(255, 0, 0);

int RowTop(int row) { return kFileRowsTop + row * kRowStep; }

void SetTextColor(QWidget* w, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::ButtonText, color);
  p.setColor(QPalette::Text, color);
  w->setPalette(p);
}

void ShowGroup(QButtonGroup* group, const RadioGroup<int>& model) {
  const auto checked = model.Checked();
  if (group->checkedButton() && checked && group->checkedId() == *checked) return;
  // An exclusive group cannot uncheck its last button; the model may hold
  // none checked.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(checked && group->id(b) == *checked);
  group->setExclusive(true);
}

}  // namespace

SettingsBoard::SettingsBoard(MainForm& form, QWidget* parent) : QFrame(parent), form_(form) {
  setObjectName("SettingBoard");
  setFixedSize(kWidth, kHeight);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kCream);
  setPalette(p);
  setFont(JapaneseUiFont(12));

  // Rows 1 to 5: titles and files.
  AddLabel(tr("基 本 標 題"), 10, RowTop(0), 88);
  AddEdit("EditTitle", &Board::EditTitle, kEditLeft, RowTop(0), kEditWidth, BoardMaxLength::kTitle);
  AddLabel(tr("　図中"), 10, RowTop(1), 88);
  AddEdit("EditMapTitle", &Board::EditMapTitle, kEditLeft, RowTop(1), kEditWidth,
          BoardMaxLength::kMapTitle);
  AddCheck("ShowTitle", tr("表示"), &Board::ShowTitle, kEditLeft + kEditWidth + 10, RowTop(1), 60);
  AddLabel(tr("設 定  ファイル"), 10, RowTop(2), 88);
  AddEdit("EditIniFile", &Board::EditIniFile, kEditLeft, RowTop(2), kEditWidth,
          BoardMaxLength::kIniFile);
  connect(
      AddButton("BtnGetIniFile", tr("参照"), kEditLeft + kEditWidth + 10, RowTop(2) - 1, 56, 22),
      &QPushButton::clicked, this, &SettingsBoard::getIniFileClicked);
  AddLabel(tr("地形図ファイル"), 10, RowTop(3), 88);
  AddEdit("EditMapFile", &Board::EditMapFile, kEditLeft, RowTop(3), kEditWidth,
          BoardMaxLength::kMapFile);
  connect(
      AddButton("BtnGetMapFile", tr("参照"), kEditLeft + kEditWidth + 10, RowTop(3) - 1, 56, 22),
      &QPushButton::clicked, this, &SettingsBoard::getMapFileClicked);
  AddLabel(tr("データ ファイル"), 10, RowTop(4), 88);
  AddEdit("EditGrdFile", &Board::EditGrdFile, kEditLeft, RowTop(4), kEditWidth, 0);
  connect(
      AddButton("BtnGetDataFile", tr("参照"), kEditLeft + kEditWidth + 10, RowTop(4) - 1, 56, 22),
      &QPushButton::clicked, this, &SettingsBoard::getDataFileClicked);

  // Row 6: the four radio groups side by side.
  AddGroup(tr("作成分布図"), 8, 96, &Board::MapType,
           {{"CombineMap", QT_TR_NOOP("三面分布図"), 3},
            {"HorizonMap", QT_TR_NOOP("水平分布図"), 1},
            {"ProfileMap", QT_TR_NOOP("垂直分布図"), 2}});
  for (const char* name : {"CombineMap", "HorizonMap", "ProfileMap"}) {
    SetTextColor(findChild<QRadioButton*>(name),
                 QString(name) == "CombineMap" ? kCaptionRed : kCaptionBlue);
  }
  QButtonGroup* mscale = AddGroup(tr("　補助線"), 108, 104, &Board::MScale,
                                  {{"MScale0", QT_TR_NOOP("区画線なし"), 0},
                                   {"MScale4", QT_TR_NOOP("経度緯度線"), 4},
                                   {"MScale1", QT_TR_NOOP("１次区画線"), 1},
                                   {"MScale2", QT_TR_NOOP("２次区画線"), 2},
                                   {"MScale3", QT_TR_NOOP("３次区画線"), 3}});
  {
    auto* box = qobject_cast<QWidget*>(mscale->buttons().front()->parent());
    auto* admin = new QCheckBox(tr("行政界"), box);
    admin->setObjectName("WithAdmin");
    admin->setGeometry(8, 18 + 5 * kRadioStep + 2, 92, kRadioStep);
    checks_[admin] = &Board::WithAdmin;
    connect(admin, &QCheckBox::clicked, this,
            [this, admin](bool on) { form_.board.*checks_.at(admin) = on; });
  }
  AddGroup(tr("打点精度"), 216, 140, &Board::GScale,
           {{"GScale10", QT_TR_NOOP("２次(10km)区画"), 10},
            {"GScale5", QT_TR_NOOP("５倍(5km)区画"), 5},
            {"GScale2", QT_TR_NOOP("２倍(2km)区画"), 2},
            {"GScale1", QT_TR_NOOP("３次(1km)区画"), 1},
            {"GScale12", QT_TR_NOOP("1/2(500m)区画"), 12},
            {"GScale14", QT_TR_NOOP("1/4(250m)区画"), 14},
            {"GScale0", QT_TR_NOOP("経度・緯度"), 0}});
  AddGroup(tr("仕上がり幅"), 360, 140, &Board::SheetSize,
           {{"SheetSizeW6", QT_TR_NOOP("幅 600 px"), 0},
            {"SheetSizeW8", QT_TR_NOOP("幅 800 px"), 1},
            {"SheetSizeA6", QT_TR_NOOP("Ａ６版相当"), 2},
            {"SheetSizeA5", QT_TR_NOOP("Ａ５版相当"), 3},
            {"SheetSizeA4", QT_TR_NOOP("Ａ４版相当"), 4}});

  // Row 7: line colours and widths.
  map_color_ = AddColorButton("MapColorBtn", 10, kLineRowTop);
  connect(map_color_, &ColorCaptionButton::clicked, this, &SettingsBoard::mapColorClicked);
  connect(AddToggle("WCoastLine", tr("海岸線"), 66, kLineRowTop), &ClickableLabel::clicked, this,
          &SettingsBoard::coastWidthClicked);
  sub_color_ = AddColorButton("SubColorBtn", 120, kLineRowTop);
  connect(sub_color_, &ColorCaptionButton::clicked, this, &SettingsBoard::subColorClicked);
  connect(AddToggle("WAdminLine", tr("行政界"), 176, kLineRowTop), &ClickableLabel::clicked, this,
          &SettingsBoard::adminWidthClicked);
  msh_color_ = AddColorButton("MshColorBtn", 230, kLineRowTop);
  connect(msh_color_, &ColorCaptionButton::clicked, this, &SettingsBoard::mshColorClicked);
  connect(AddToggle("WMeshLine", tr("区画線"), 286, kLineRowTop), &ClickableLabel::clicked, this,
          &SettingsBoard::meshWidthClicked);
  AddCheck("IsMapFrame", tr("分布図外枠"), &Board::IsMapFrame, 360, kLineRowTop, 120);

  // Rows 8 to 10: bounds and tick intervals.
  const int y8 = kBoundsTop, y9 = kBoundsTop + kRowStep, y10 = kBoundsTop + 2 * kRowStep;
  AddLabel(tr("緯度範囲 (dd.dddd)"), 10, y8, 122);
  AddEdit("EditGY1", &Board::EditGY1, 134, y8, 80, BoardMaxLength::kBound);
  AddLabel(tr("～"), 218, y8, 16);
  AddEdit("EditGY2", &Board::EditGY2, 236, y8, 80, BoardMaxLength::kBound);
  AddLabel(tr("目盛幅 (分)"), 330, y8, 84);
  AddEdit("EditWLat", &Board::EditWLat, 416, y8, 60, BoardMaxLength::kTick);
  AddLabel(tr("経度範囲 (dd.dddd)"), 10, y9, 122);
  AddEdit("EditGX1", &Board::EditGX1, 134, y9, 80, BoardMaxLength::kBound);
  AddLabel(tr("～"), 218, y9, 16);
  AddEdit("EditGX2", &Board::EditGX2, 236, y9, 80, BoardMaxLength::kBound);
  AddLabel(tr("目盛幅 (分)"), 330, y9, 84);
  AddEdit("EditWLon", &Board::EditWLon, 416, y9, 60, BoardMaxLength::kTick);
  AddLabel(tr("最大標高（m）"), 10, y10, 122);
  AddEdit("EditGH2", &Board::EditGH2, 134, y10, 80, BoardMaxLength::kElevation);
  AddLabel(tr("目盛幅（m）"), 330, y10, 84);
  AddEdit("EditWEle", &Board::EditWEle, 416, y10, 60, BoardMaxLength::kTick);

  // Row 11: buttons.
  QPushButton* quit = AddButton("QuitBtn", tr("全終了"), 10, kButtonsTop, 90, 24);
  SetTextColor(quit, kCaptionBlue);
  connect(quit, &QPushButton::clicked, this, &SettingsBoard::quitClicked);
  QPushButton* cancel = AddButton("BtnSettingCancel", tr("変更中止"), 290, kButtonsTop, 90, 24);
  SetTextColor(cancel, kCaptionBlue);
  connect(cancel, &QPushButton::clicked, this, &SettingsBoard::cancelClicked);
  QPushButton* draw = AddButton("DrawMapBtn", tr("分布図作成"), 390, kButtonsTop, 108, 24);
  connect(draw, &QPushButton::clicked, this, &SettingsBoard::drawMapClicked);

  Refresh();
}

void SettingsBoard::AddLabel(const QString& text, int x, int y, int width) {
  auto* label = new QLabel(text, this);
  label->setGeometry(x, y, width, kEditHeight);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

BoardEdit* SettingsBoard::AddEdit(const char* name, std::string Board::*field, int x, int y,
                                  int width, int max_length) {
  auto* edit = new BoardEdit(max_length, this);
  edit->setObjectName(name);
  edit->setGeometry(x, y, width, kEditHeight);
  edits_[edit] = field;
  const bool renews_title = field == &Board::EditTitle || field == &Board::EditGrdFile;
  // Enter in any field draws the sheet, as "分布図作成" does.
  connect(edit, &QLineEdit::returnPressed, this, &SettingsBoard::drawMapClicked);
  connect(edit, &BoardEdit::userEdited, this, [this, edit, renews_title](const QString& text) {
    form_.board.*edits_.at(edit) = FromQString(text);
    if (renews_title) {
      EditTitleChange(form_);
      Refresh();
      emit mapTitleChanged();
    }
  });
  return edit;
}

QPushButton* SettingsBoard::AddButton(const char* name, const QString& caption, int x, int y,
                                      int width, int height) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  button->setGeometry(x, y, width, height);
  button->setAutoDefault(false);
  return button;
}

QCheckBox* SettingsBoard::AddCheck(const char* name, const QString& caption, bool Board::*field,
                                   int x, int y, int width) {
  auto* check = new QCheckBox(caption, this);
  check->setObjectName(name);
  check->setGeometry(x, y, width, kEditHeight);
  checks_[check] = field;
  connect(check, &QCheckBox::clicked, this,
          [this, check](bool on) { form_.board.*checks_.at(check) = on; });
  return check;
}

QButtonGroup* SettingsBoard::AddGroup(
    const QString& title, int x, int width, RadioGroup<int> Board::*field,
    std::initializer_list<std::tuple<const char*, const char*, int>> buttons) {
  auto* box = new QGroupBox(title, this);
  box->setGeometry(x, kGroupsTop, width, kGroupsHeight);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  int row = 0;
  for (const auto& [name, caption, value] : buttons) {
    auto* radio = new QRadioButton(tr(caption), box);
    radio->setObjectName(name);
    radio->setGeometry(8, 18 + row * kRadioStep, width - 12, kRadioStep);
    group->addButton(radio, value);
    ++row;
  }
  groups_[group] = field;
  connect(group, &QButtonGroup::idClicked, this,
          [this, group](int id) { (form_.board.*groups_.at(group)).Check(id); });
  return group;
}

ColorCaptionButton* SettingsBoard::AddColorButton(const char* name, int x, int y) {
  auto* button = new ColorCaptionButton(this);
  button->setObjectName(name);
  button->setGeometry(x, y, 52, kEditHeight);
  return button;
}

ClickableLabel* SettingsBoard::AddToggle(const char* name, const QString& caption, int x, int y) {
  auto* label = new ClickableLabel(caption, this);
  label->setObjectName(name);
  label->setGeometry(x, y, 48, kEditHeight);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

void SettingsBoard::Refresh() {
  const Board& b = form_.board;
  for (auto& [edit, field] : edits_) edit->ShowText(ToQString(b.*field));
  for (auto& [check, field] : checks_) {
    const QSignalBlocker block(check);
    check->setChecked(b.*field);
  }
  for (auto& [group, field] : groups_) {
    const QSignalBlocker block(group);
    ShowGroup(group, b.*field);
  }
  map_color_->SetLook(b.MapColorBtn.FontColor, ToQString(b.MapColorBtn.Caption));
  sub_color_->SetLook(b.SubColorBtn.FontColor, ToQString(b.SubColorBtn.Caption));
  msh_color_->SetLook(b.MshColorBtn.FontColor, ToQString(b.MshColorBtn.Caption));
}

}  // namespace zelkov
