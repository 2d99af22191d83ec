/*
 * Builds a fixed-size form whose controls edit a Board in place, and shows the Board's values in
 * them again on request. The constructor lays out the rows from top to bottom; its helpers create
 * the controls and enter edits, check boxes and radio groups in maps from control to Board member.
 * Input handlers write the model through those maps, and Refresh walks the same maps the other
 * way. Push buttons, colour buttons and width toggles change no value here: their clicks leave as
 * the form's own signals. The Board is held by reference, so it must outlive the form, and a
 * change made to it elsewhere shows after the next Refresh.
 */
#include "gui/settings_board.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "gui/board_widgets.h"
#include "gui/qt_convert.h"
#include "gui/ui_fonts.h"
#include "settings/board_commands.h"

namespace zelkov {
namespace {

// Heights and widths of the board's controls; the layouts place them.
constexpr int kEditHeight = 20;
constexpr int kRowHeight = 22;  // a file row: a 20 px edit beside a 22 px button
constexpr int kLabelWidth = 88;
constexpr int kEditWidth = 330;
constexpr int kGroupHeight = 146;
constexpr int kRadioHeight = 17;
constexpr int kBoundLabelWidth = 122;
constexpr int kBoundWidth = 80;
constexpr int kTickLabelWidth = 84;
constexpr int kTickWidth = 60;

const QColor kCream(255, 251, 240);
const QColor kCaptionBlue(0, 0, 255);
const QColor kCaptionRed(255, 0, 0);

// Works on a copy of the widget's palette, so its other colours stay. Three roles are set because
// widget classes differ in the role they draw text with: a push button takes ButtonText, a label
// WindowText.
void SetTextColor(QWidget* w, const QColor& color) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::ButtonText, color);
  p.setColor(QPalette::Text, color);
  w->setPalette(p);
}

// Makes the buttons match the model. With HorizonMap (1) checked and the model at 3, CombineMap
// goes on and the rest go off; with no value in the model, or a code no button has, the group ends
// with none checked.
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

SettingsBoard::SettingsBoard(Board& board, QWidget* parent) : QFrame(parent), board_(board) {
  setObjectName("SettingBoard");
  // The height is used up exactly: rows and gaps are 110 + 3 + 146 + 4 + 20 + 6 + 86 + 2 + 24 =
  // 401, the column's margins add 7 and the 2 px frame adds 4, which makes 412. A taller row or
  // one more needs a larger kHeight.
  setFixedSize(kWidth, kHeight);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kCream);
  setPalette(p);
  setFont(JapaneseUiFont(12));

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 3, 8, 4);
  column->setSpacing(0);

  // Rows 1 to 5: titles and files, a label, an edit and a button or check.
  auto* files = new QGridLayout;
  files->setHorizontalSpacing(2);
  files->setVerticalSpacing(0);
  // Column 2 holds no widget; it is the gap between the edit and the control in column 3.
  files->setColumnMinimumWidth(2, 6);
  const auto file_row = [&](int row, const QString& label, BoardEdit* edit, QWidget* control) {
    files->setRowMinimumHeight(row, kRowHeight);
    files->addWidget(AddLabel(label, kLabelWidth), row, 0);
    files->addWidget(edit, row, 1);
    if (control) files->addWidget(control, row, 3);
  };
  // The member pointers passed here are signals, so a click is forwarded to whoever listens to the
  // board, with no slot between.
  const auto browse = [&](const char* name, void (SettingsBoard::*clicked)()) {
    QPushButton* button = AddButton(name, tr("参照"), 56, kRowHeight);
    connect(button, &QPushButton::clicked, this, clicked);
    return button;
  };
  file_row(0, tr("基 本 標 題"),
           AddEdit("EditTitle", &Board::EditTitle, kEditWidth, BoardMaxLength::kTitle), nullptr);
  file_row(1, tr("　図中"),
           AddEdit("EditMapTitle", &Board::EditMapTitle, kEditWidth, BoardMaxLength::kMapTitle),
           AddCheck("ShowTitle", tr("表示"), &Board::ShowTitle, 60));
  file_row(2, tr("設 定  ファイル"),
           AddEdit("EditIniFile", &Board::EditIniFile, kEditWidth, BoardMaxLength::kIniFile),
           browse("BtnGetIniFile", &SettingsBoard::getIniFileClicked));
  file_row(3, tr("地形図ファイル"),
           AddEdit("EditMapFile", &Board::EditMapFile, kEditWidth, BoardMaxLength::kMapFile),
           browse("BtnGetMapFile", &SettingsBoard::getMapFileClicked));
  file_row(4, tr("データ ファイル"), AddEdit("EditGrdFile", &Board::EditGrdFile, kEditWidth, 0),
           browse("BtnGetDataFile", &SettingsBoard::getDataFileClicked));
  column->addLayout(files);
  column->addSpacing(3);

  // Row 6: the four radio groups side by side.
  auto* groups = new QHBoxLayout;
  groups->setSpacing(4);
  // The number in each item is the code stored in MapType, while the list order is just the order
  // on screen: the first button stores 3.
  groups->addWidget(AddGroup(tr("作成分布図"), 96, &Board::MapType,
                             {{"CombineMap", tr("三面分布図"), 3},
                              {"HorizonMap", tr("水平分布図"), 1},
                              {"ProfileMap", tr("垂直分布図"), 2}}));
  // These names must match the ones just given to AddGroup, since SetTextColor dereferences what
  // findChild returns.
  for (const char* name : {"CombineMap", "HorizonMap", "ProfileMap"}) {
    SetTextColor(findChild<QRadioButton*>(name),
                 QString(name) == "CombineMap" ? kCaptionRed : kCaptionBlue);
  }
  QGroupBox* mscale = AddGroup(tr("　補助線"), 104, &Board::MScale, DivisionLinesButtons());
  {
    // Made by hand rather than with AddCheck, because it sits inside the group box at radio
    // height. It still has to be entered in checks_, or Refresh would not show its value.
    auto* admin = new QCheckBox(tr("行政界"), mscale);
    admin->setObjectName("WithAdmin");
    admin->setFixedHeight(kRadioHeight);
    checks_[admin] = &Board::WithAdmin;
    connect(admin, &QCheckBox::clicked, this,
            [this, admin](bool on) { board_.*checks_.at(admin) = on; });
    // The cast relies on AddGroup giving its box a QVBoxLayout that ends in a stretch. Inserting
    // at count() - 1 keeps that stretch last: with five radios the count is 6, so the gap goes in
    // at 5, the count becomes 7 and the check box goes in at 6.
    auto* radios = static_cast<QVBoxLayout*>(mscale->layout());
    radios->insertSpacing(radios->count() - 1, 2);
    radios->insertWidget(radios->count() - 1, admin);
  }
  groups->addWidget(AddGroup(tr("打点精度"), 140, &Board::GScale, PrecisionButtons()));
  // The precision group is already at index 1, so inserting there pushes it to 2 and puts the
  // division lines between map type and precision.
  groups->insertWidget(1, mscale);
  groups->addWidget(AddGroup(tr("仕上がり幅"), 140, &Board::SheetSize, SheetPresetButtons()));
  groups->addStretch(1);
  column->addLayout(groups);
  column->addSpacing(4);

  // Row 7: each line's colour button with its width toggle, then the frame.
  auto* lines = new QHBoxLayout;
  lines->setSpacing(4);
  // Takes the button as a reference to a pointer so that it fills map_color_, sub_color_ or
  // msh_color_, which Refresh uses later.
  const auto line = [&](ColorCaptionButton*& button, const char* name,
                        void (SettingsBoard::*colour)(), const char* toggle, const QString& caption,
                        void (SettingsBoard::*toggled)()) {
    button = AddColorButton(name);
    connect(button, &ColorCaptionButton::clicked, this, colour);
    ClickableLabel* label = AddToggle(toggle, caption);
    connect(label, &ClickableLabel::clicked, this, toggled);
    lines->addWidget(button);
    lines->addWidget(label);
    lines->addSpacing(2);
  };
  line(map_color_, "MapColorBtn", &SettingsBoard::mapColorClicked, "WCoastLine", tr("海岸線"),
       &SettingsBoard::coastWidthClicked);
  line(sub_color_, "SubColorBtn", &SettingsBoard::subColorClicked, "WAdminLine", tr("行政界"),
       &SettingsBoard::adminWidthClicked);
  line(msh_color_, "MshColorBtn", &SettingsBoard::mshColorClicked, "WMeshLine", tr("区画線"),
       &SettingsBoard::meshWidthClicked);
  lines->addSpacing(18);
  lines->addWidget(AddCheck("IsMapFrame", tr("分布図外枠"), &Board::IsMapFrame, 120));
  lines->addStretch(1);
  column->addLayout(lines);
  column->addSpacing(6);

  // Rows 8 to 10: bounds and tick intervals.
  auto* bounds = new QGridLayout;
  bounds->setHorizontalSpacing(2);
  bounds->setVerticalSpacing(2);
  bounds->setColumnMinimumWidth(5, 10);
  // Places one row: label, lower value, "～", upper value, then the tick label and its edit in
  // columns 6 and 7, past the gap in column 5. A null `to` leaves out the "～" too, as in the
  // elevation row, which has one value.
  const auto bound_row = [&](int row, const QString& label, BoardEdit* from, BoardEdit* to,
                             const QString& tick_label, BoardEdit* tick) {
    bounds->addWidget(AddLabel(label, kBoundLabelWidth), row, 0);
    bounds->addWidget(from, row, 1);
    if (to) {
      QLabel* tilde = AddLabel(tr("～"), 18);
      tilde->setAlignment(Qt::AlignCenter);
      bounds->addWidget(tilde, row, 2);
      bounds->addWidget(to, row, 3);
    }
    bounds->addWidget(AddLabel(tick_label, kTickLabelWidth), row, 6);
    bounds->addWidget(tick, row, 7);
  };
  bound_row(0, tr("緯度範囲 (dd.dddd)"),
            AddEdit("EditGY1", &Board::EditGY1, kBoundWidth, BoardMaxLength::kBound),
            AddEdit("EditGY2", &Board::EditGY2, kBoundWidth, BoardMaxLength::kBound),
            tr("目盛幅 (分)"),
            AddEdit("EditWLat", &Board::EditWLat, kTickWidth, BoardMaxLength::kTick));
  bound_row(1, tr("経度範囲 (dd.dddd)"),
            AddEdit("EditGX1", &Board::EditGX1, kBoundWidth, BoardMaxLength::kBound),
            AddEdit("EditGX2", &Board::EditGX2, kBoundWidth, BoardMaxLength::kBound),
            tr("目盛幅 (分)"),
            AddEdit("EditWLon", &Board::EditWLon, kTickWidth, BoardMaxLength::kTick));
  bound_row(2, tr("最大標高（m）"),
            AddEdit("EditGH2", &Board::EditGH2, kBoundWidth, BoardMaxLength::kElevation), nullptr,
            tr("目盛幅（m）"),
            AddEdit("EditWEle", &Board::EditWEle, kTickWidth, BoardMaxLength::kTick));
  // Placed directly, since bound_row needs a tick edit and the printed width has none.
  bounds->addWidget(AddLabel(tr("印刷幅（mm）"), kBoundLabelWidth), 3, 0);
  bounds->addWidget(
      AddEdit("EditWidthMm", &Board::EditWidthMm, kBoundWidth, BoardMaxLength::kWidthMm), 3, 1);
  bounds->setColumnStretch(8, 1);
  column->addLayout(bounds);
  column->addSpacing(2);

  // Row 11: buttons, "分布図作成" at the right.
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(10);
  QPushButton* quit = AddButton("QuitBtn", tr("全終了"), 90, 24);
  SetTextColor(quit, kCaptionBlue);
  connect(quit, &QPushButton::clicked, this, &SettingsBoard::quitClicked);
  QPushButton* cancel = AddButton("BtnSettingCancel", tr("変更中止"), 90, 24);
  SetTextColor(cancel, kCaptionBlue);
  connect(cancel, &QPushButton::clicked, this, &SettingsBoard::cancelClicked);
  QPushButton* draw = AddButton("DrawMapBtn", tr("分布図作成"), 108, 24);
  connect(draw, &QPushButton::clicked, this, &SettingsBoard::drawMapClicked);
  buttons->addWidget(quit);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addWidget(draw);
  column->addLayout(buttons);
  column->addStretch(1);

  // Tab goes as one reads the board, left to right and top to bottom,
  // whatever order the controls were made in.
  QWidget* previous = nullptr;
  // setTabOrder links two widgets at a time, so the chain is built pair by pair. A name with no
  // widget is skipped and `previous` stays put: were "MScale4" absent, "MScale0" would lead to
  // "MScale1".
  for (const char* name : kTabOrder) {
    auto* w = findChild<QWidget*>(name);
    if (!w) continue;
    if (previous) setTabOrder(previous, w);
    previous = w;
  }

  // Must come last: it fills the controls entered in the maps and dereferences the three colour
  // buttons, which have to exist by now.
  Refresh();
}

// The board is the parent and so owns the label; the caller still has to put it in a layout.
// Labels are in no map, so Refresh leaves their text alone.
QLabel* SettingsBoard::AddLabel(const QString& text, int width) {
  auto* label = new QLabel(text, this);
  label->setFixedSize(width, kEditHeight);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

// Creates an edit bound to one string member of the Board. The binding is kept in edits_, where
// both the handler below and Refresh look it up.
BoardEdit* SettingsBoard::AddEdit(const char* name, std::string Board::*field, int width,
                                  int max_length) {
  auto* edit = new BoardEdit(max_length, this);
  edit->setObjectName(name);
  edit->setFixedSize(width, kEditHeight);
  edits_[edit] = field;
  // Compares member pointers once, at creation. An edit of the in-map title itself does not count,
  // so what the user types there does not set off the renewal.
  const bool renews_title = field == &Board::EditTitle || field == &Board::EditGrdFile;
  // Enter in any field draws the sheet, as "分布図作成" does.
  connect(edit, &QLineEdit::returnPressed, this, &SettingsBoard::drawMapClicked);
  connect(edit, &BoardEdit::userEdited, this, [this, edit, renews_title](const QString& text) {
    // The typed text has to be in the model before EditTitleChange works on the Board. Refresh
    // then runs before the signal, so listeners find the controls already showing the new values.
    board_.*edits_.at(edit) = FromQString(text);
    if (renews_title) {
      EditTitleChange(board_);
      Refresh();
      emit mapTitleChanged();
    }
  });
  return edit;
}

QPushButton* SettingsBoard::AddButton(const char* name, const QString& caption, int width,
                                      int height) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  button->setFixedSize(width, height);
  // Keeps Enter from pressing a button by way of a dialog's auto-default handling; in the edits,
  // Enter is already tied to drawing.
  button->setAutoDefault(false);
  return button;
}

// Listens to clicked, which setChecked does not emit, so the model is written on user action and
// not when Refresh sets the box.
QCheckBox* SettingsBoard::AddCheck(const char* name, const QString& caption, bool Board::*field,
                                   int width) {
  auto* check = new QCheckBox(caption, this);
  check->setObjectName(name);
  check->setFixedSize(width, kEditHeight);
  checks_[check] = field;
  connect(check, &QCheckBox::clicked, this,
          [this, check](bool on) { board_.*checks_.at(check) = on; });
  return check;
}

// Creates a titled box of radio buttons bound to one RadioGroup member. The box owns the radios,
// while the QButtonGroup, which is no widget, belongs to the board and is the key in groups_.
QGroupBox* SettingsBoard::AddGroup(const QString& title, int width, RadioGroup<int> Board::*field,
                                   const ChoiceItems& buttons) {
  auto* box = new QGroupBox(title, this);
  box->setFixedSize(width, kGroupHeight);
  auto* radios = new QVBoxLayout(box);
  radios->setContentsMargins(6, 1, 2, 0);
  radios->setSpacing(0);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  for (const ChoiceItem& button : buttons) {
    auto* radio = new QRadioButton(button.caption, box);
    radio->setObjectName(button.name);
    radio->setFixedHeight(kRadioHeight);
    radios->addWidget(radio);
    // The code doubles as the button's id, so a click hands it straight to Check and ShowGroup can
    // compare it with the model. It must not be -1, for which Qt would assign an id of its own.
    group->addButton(radio, button.code);
  }
  radios->addStretch(1);
  groups_[group] = field;
  connect(group, &QButtonGroup::idClicked, this,
          [this, group](int id) { (board_.*groups_.at(group)).Check(id); });
  return box;
}

// Colour and caption are left unset here; they come from the Board when Refresh calls SetLook.
ColorCaptionButton* SettingsBoard::AddColorButton(const char* name) {
  auto* button = new ColorCaptionButton(this);
  button->setObjectName(name);
  button->setFixedSize(52, kEditHeight);
  return button;
}

// Unlike a check box, the label is bound to no Board member and shows no state; it reports clicks,
// and what they change is up to the receiver.
ClickableLabel* SettingsBoard::AddToggle(const char* name, const QString& caption) {
  auto* label = new ClickableLabel(caption, this);
  label->setObjectName(name);
  label->setFixedSize(48, kEditHeight);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

// Also runs from inside an edit's own handler when a title or data file is typed, so it must not
// add to or remove from the maps.
void SettingsBoard::Refresh() {
  const Board& b = board_;
  for (auto& [edit, field] : edits_) edit->ShowText(ToQString(b.*field));
  for (auto& [check, field] : checks_) {
    const QSignalBlocker block(check);
    check->setChecked(b.*field);
  }
  for (auto& [group, field] : groups_) {
    // Blocks the group's signals, not those of its radio buttons. Since the handlers listen to
    // clicks, setting the buttons from ShowGroup writes nothing back.
    const QSignalBlocker block(group);
    ShowGroup(group, b.*field);
  }
  map_color_->SetLook(b.MapColorBtn.FontColor, ToQString(b.MapColorBtn.Caption));
  sub_color_->SetLook(b.SubColorBtn.FontColor, ToQString(b.SubColorBtn.Caption));
  msh_color_->SetLook(b.MshColorBtn.FontColor, ToQString(b.MshColorBtn.Caption));
}

}  // namespace zelkov
