/*
 * Connects the widgets to the program's model, form_, and to the commands that change it. Menu
 * items, board buttons, panel signals, dropped files and mouse clicks end in command functions,
 * which are run through RunCommand; it catches their errors, shows the model again and then shows
 * the messages. Commands that affect the drawing return a Redraw, which Apply turns into a call of
 * DrawSheet. RefreshFromModel is the way back, from the model to the widgets, so a command changes
 * form_ and leaves the widgets alone. Zooming and scrolling concern only the view and bypass
 * RunCommand. Quit and closeEvent are the two ways out.
 */
#include "gui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>
#include <cmath>
#include <exception>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/column_choice.h"
#include "app/draw_map.h"
#include "app/plot_commands.h"
#include "app/settings_commands.h"
#include "app/sheet_mouse.h"
#include "app/startup.h"
#include "app/unsaved_work.h"
#include "basemap/background.h"
#include "data/plotting_run.h"
#include "export/picture_export.h"
#include "gui/about_box.h"
#include "gui/atlas_command.h"
#include "gui/core_texts.h"
#include "gui/data_editor_window.h"
#include "gui/legend_panel.h"
#include "gui/map_view.h"
#include "gui/qt_convert.h"
#include "gui/qt_ui_services.h"
#include "gui/settings_board.h"
#include "gui/status_panel_label.h"
#include "gui/ui_fonts.h"
#include "gui/window_memory.h"
#include "legend/legend_commands.h"
#include "model/palettes.h"
#include "platform/error.h"
#include "platform/file_lookup.h"

namespace zelkov {
namespace {

constexpr const char* kMessageCaption = "Zelkov_M";

// A load held the old text and the new one at once for a moment; the old
// one's memory goes back to the system rather than staying with the window.
void ReturnFreedMemory() {
#ifdef __GLIBC__
  // This call exists only in glibc; with other C libraries the function does nothing.
  malloc_trim(0);
#endif
}
constexpr int kStatusBarHeight = 21;

}  // namespace

// The order of construction matters: the status bar comes before the zoom text, the data editor
// before its connections and its key, and all the widgets before the first RefreshFromModel. The
// initializer of memory_ reads paths_, so paths_ must stay declared ahead of it in the class.
MainWindow::MainWindow(ProgramPaths paths, std::unique_ptr<UiServices> ui, QWidget* parent)
    : QMainWindow(parent),
      paths_(std::move(paths)),
      ui_(std::move(ui)),
      memory_(std::make_unique<WindowMemory>(ToQString(ProgramIniPath(paths_.program)))) {
  setObjectName("Form1");
  // The window's sheet can always be saved as a vector picture.
  form_.layers.KeepShapes(true);
  // A caller may hand in its own services; they are then used as they are and qt_ui_ is not set.
  // RunCommand tests that pointer before it uses what only the Qt services have.
  if (!ui_) {
    // The open dialog starts in the program's folder.
    auto qt_ui = std::make_unique<QtUiServices>(this, ToQString(FolderPart(paths_.program)));
    // The plain pointer is taken before the move, which empties qt_ui. It does not own the object;
    // ui_ does.
    qt_ui_ = qt_ui.get();
    ui_ = std::move(qt_ui);
  }
  // A dialog opened in the middle of a command shows the window as the
  // command has left it so far (the board hidden by a drawing, say).
  ui_->SetBeforeDialog([this] { RefreshFromModel(); });
  setWindowTitle(CoreText(kMainCaption));
  setFont(JapaneseUiFont(12));

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName("ScrollBox1");
  scroll_->setFrameShape(QFrame::NoFrame);
  // The map keeps the size its zoom gives it instead of being stretched to the viewport, and the
  // scroll bars cover the rest.
  scroll_->setWidgetResizable(false);
  scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->horizontalScrollBar()->setSingleStep(20);
  scroll_->verticalScrollBar()->setSingleStep(20);
  QPalette white = scroll_->palette();
  white.setColor(QPalette::Window, Qt::white);
  scroll_->setPalette(white);
  scroll_->viewport()->setPalette(white);
  scroll_->viewport()->setAutoFillBackground(true);
  map_view_ = new MapView;
  scroll_->setWidget(map_view_);
  // The board lies in the viewport over the map, placed relative to what
  // the window shows; in a small window it scrolls within the room left.
  board_area_ = new QScrollArea(scroll_->viewport());
  board_area_->setObjectName("SettingBoardArea");
  board_area_->setFrameShape(QFrame::NoFrame);
  board_ = new SettingsBoard(form_.board, board_area_);
  board_area_->setWidget(board_);
  // The filter goes in after the board and its area are made, because a resize of the viewport
  // leads to PlaceBoard, which uses both.
  scroll_->viewport()->installEventFilter(this);
  legend_panel_ = new LegendPanel(form_.legend, scroll_->viewport());
  legend_panel_->hide();
  setCentralWidget(scroll_);

  BuildStatusBar();
  zoom_label_->setText("100%");
  BuildMenus();
  ConnectBoard();
  ConnectLegendPanel();
  data_editor_ = std::make_unique<DataEditorWindow>(form_.editor, this);
  ConnectDataEditor();
  setAcceptDrops(true);
  BuildKeys();

  // The menu bar's height is added on top, so kClientHeight counts only what lies below it.
  // Restoring the remembered geometry has to follow, or this default size would override it.
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  memory_->RestoreGeometry("MainWindow", *this);
  if (memory_->RestoreGeometry("DataEditor", *data_editor_)) data_editor_->KeepPlace();
  RefreshFromModel();
  map_view_->ShowLayers(form_.layers);
}

MainWindow::~MainWindow() = default;

void MainWindow::Create(std::span<const std::string> args) {
  // The start runs as a command like any other, so an error in it becomes a message and the window
  // still shows the model as far as it was set up.
  RunCommand([&] { FormCreate(form_, paths_, args); });
}

void MainWindow::SetAboutBox(AboutBox* about) { about_ = about; }

QString MainWindow::StatusPanelText(int panel) const { return panels_.at(panel)->text(); }

// Runs a command and brings the screen up to date whether it succeeds or throws, since a failed
// command may have changed part of the model. The result is true only if the command ran to its
// end; a command that returns early because the user declined counts as completed too. Callers
// that need to know more set a flag inside the command, as Quit and closeEvent do.
bool MainWindow::RunCommand(const std::function<void()>& command) {
  bool completed = false;
  std::string error;
  form_.warnings.clear();
  try {
    command();
    completed = true;
  } catch (const UserError& e) {
    error = e.what();
  } catch (const std::exception& e) {
    error = FromQString(tr("内部エラー: ")) + e.what();
  }
  if (qt_ui_) qt_ui_->ResetBusy();
  // Loads is compared with the value seen after the last command, so a change means that this
  // command loaded a text. Only then is memory given back and the file put on the recent list.
  if (form_.editor.Loads != editor_loads_) {
    editor_loads_ = form_.editor.Loads;
    ReturnFreedMemory();
    memory_->AddRecentFile(ToQString(form_.editor.LoadedFrom));
    BuildRecentFiles();
  }
  RefreshFromModel();
  map_view_->ShowLayers(form_.layers);
  // Warnings come after the drawing they are about is on the screen.
  std::vector<std::string> warnings;
  // The list is taken out before any message is shown. A message box runs its own event loop, and
  // another command started from it would clear form_.warnings while the loop below walks through
  // it.
  warnings.swap(form_.warnings);
  for (const std::string& warning : warnings) {
    ui_->ShowMessage(warning, kMessageCaption, MessageKind::kWarning);
  }
  if (!error.empty()) ui_->ShowMessage(error, kMessageCaption, MessageKind::kError);
  return completed;
}

// Draws but does not show the result on the window. It is called inside RunCommand, whose last
// steps do that; Redraw::kNone leaves the sheet as it is.
void MainWindow::Apply(zelkov::Redraw redraw) {
  if (redraw == Redraw::kNew) DrawSheet(true);
  if (redraw == Redraw::kPlotOnly) DrawSheet(false);
}

void MainWindow::ScrollHome() {
  scroll_->verticalScrollBar()->setValue(0);
  scroll_->horizontalScrollBar()->setValue(0);
}

void MainWindow::DrawSheet(bool is_new) {
  ScrollHome();
  DrawMap(form_, *ui_, is_new);
}

// Copies the model's state into the widgets without drawing the map; RunCommand hands the layers
// to the map view separately. It also runs in the middle of a command, before a dialog opens, so
// it must cope with a model that is only partly updated.
void MainWindow::RefreshFromModel() {
  board_->Refresh();
  // This reads the board's size, so it follows the board's own refresh.
  PlaceBoard();
  board_area_->setVisible(form_.board.Visible);
  board_area_->raise();

  legend_panel_->Refresh();
  legend_panel_->move(form_.legend.Left, form_.legend.Top);
  legend_panel_->setVisible(form_.legend.Visible);
  legend_panel_->raise();

  if (data_editor_) data_editor_->Refresh();

  for (auto& [action, field] : check_items_) {
    const QSignalBlocker block(action);
    action->setChecked(form_.menus.*field);
  }
  for (auto& [group, field] : radio_items_) {
    const RadioGroup<int>& model = form_.menus.*field;
    // An exclusive group cannot show none checked; the model may.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (QAction* action : group->actions()) {
      const QSignalBlocker block(action);
      // The action's data is the code that AddRadioItems stored, the same number the model's group
      // is asked about.
      action->setChecked(model.IsChecked(action->data().toInt()));
    }
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
  }
  for (int i = 0; i < StatusBar::kPanels; ++i) {
    const std::string& text = form_.status.Panels[i];
    // The labels and the precision are the program's words; the rest are
    // file names and numbers.
    const bool own_words = i % 2 == 0 || i == static_cast<int>(StatusPanel::kPrecision);
    panels_[i]->SetText(own_words ? CoreText(text) : ToQString(text));
  }
  // The least width depends on the texts, so it is worked out after they are set.
  KeepPanelsWhole();
}

// Adds up the least widths of the zoom label and the panels, the layout's margins, and one spacing
// per panel. Three panels of 50 pixels with a spacing of 6, for example, add 3 * 56 = 168. A
// negative spacing counts as 0.
void MainWindow::KeepPanelsWhole() {
  // A layout squeezes its widgets below their least width when it has to:
  // the window may not get narrower than the panels with their texts.
  QStatusBar* bar = statusBar();
  const QMargins margins = bar->layout()->contentsMargins();
  int least = zoom_label_->minimumSizeHint().width() + margins.left() + margins.right();
  for (StatusPanelLabel* panel : panels_) {
    least += panel->minimumSizeHint().width() + std::max(0, bar->layout()->spacing());
  }
  bar->setMinimumWidth(least);
}

// Fits the board's scroll area into the viewport from the board's corner onwards. Take a board of
// 600 by 400 at (10, 10), a viewport of 500 by 600 and a scroll bar of 16. The board is cut at the
// right only, so the width is min(600, 490) = 490 and the height min(400 + 16, 590) = 416. The
// extra 16 hold the horizontal bar, which would otherwise cover the board's lower edge and call up
// a vertical bar as well.
void MainWindow::PlaceBoard() {
  const QSize room = scroll_->viewport()->size();
  const QPoint at(form_.board.Left, form_.board.Top);
  const QSize full = board_->size();
  // A scroll bar one way takes room the other way.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The room left can be tiny or negative when the board's corner lies near or past the viewport's
  // edge. The area then keeps up to 80 pixels each way rather than getting an invalid size.
  constexpr int kLeast = 80;
  const bool cut_below = full.height() > room.height() - at.y();
  const bool cut_right = full.width() > room.width() - at.x();
  const int width =
      std::min(full.width() + (cut_below ? bar : 0), std::max(kLeast, room.width() - at.x()));
  const int height =
      std::min(full.height() + (cut_right ? bar : 0), std::max(kLeast, room.height() - at.y()));
  board_area_->setGeometry(at.x(), at.y(), width, height);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The viewport changes size with the window and also when a scroll bar comes or goes, and
  // neither passes through RefreshFromModel. The event is still handed on, since the scroll area
  // needs it too.
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) PlaceBoard();
  return QMainWindow::eventFilter(watched, event);
}

// One press closes one panel, the legend panel first and the board only when that is hidden. Each
// goes the way of its own cancel button, so the key and the button cannot come to differ. With
// neither visible the key does nothing.
void MainWindow::ClosePanel() {
  if (form_.legend.Visible) {
    RunCommand([this] { BtnCancelClick(form_.legend); });
  } else if (form_.board.Visible) {
    RunCommand([this] { Apply(BtnSettingCancelClick(form_)); });
  }
}

// A shortcut works by default while its parent's window is active. Ctrl+W therefore closes the
// main window or the data editor according to which of them has the focus, and closing the main
// window still goes through the questions in closeEvent.
void MainWindow::BuildKeys() {
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setObjectName("EscKey");
  connect(esc, &QShortcut::activated, this, &MainWindow::ClosePanel);
  auto* close_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
  connect(close_key, &QShortcut::activated, this, &QWidget::close);
  auto* close_editor = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), data_editor_.get());
  connect(close_editor, &QShortcut::activated, data_editor_.get(), &QWidget::close);
}

void MainWindow::BuildRecentFiles() {
  recent_menu_->clear();
  const QStringList files = memory_->RecentFiles();
  for (int i = 0; i < files.size(); ++i) {
    const QString file = files[i];
    QAction* action = recent_menu_->addAction(
        QStringLiteral("&%1 %2").arg(i + 1).arg(QString(file).replace('&', "&&")));
    // A recent file is opened as if it had been dropped on the window. The path is captured by
    // value, as the list it came from is gone by then.
    connect(action, &QAction::triggered, this, [this, file] { OpenDroppedFiles({file}); });
  }
  recent_menu_->setEnabled(!files.isEmpty());
}

void MainWindow::RememberWindows() {
  memory_->SaveGeometry("MainWindow", *this);
  memory_->SaveGeometry("DataEditor", *data_editor_);
}

void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar1");
  bar->setSizeGripEnabled(false);
  bar->setFixedHeight(kStatusBarHeight);
  // The panels draw their own bevels; the bar adds no frame of its own.
  bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
  bar->setAutoFillBackground(true);
  QPalette p = bar->palette();
  // Background and text colour are taken from the same pair of the palette, so that they stay
  // readable together in dark themes too.
  p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
  p.setColor(QPalette::WindowText, p.color(QPalette::ToolTipText));
  bar->setPalette(p);
  bar->setFont(JapaneseUiFont(13));
  for (int i = 0; i < StatusBar::kPanels; ++i) {
    // File names may shorten in a narrow window; the count always has room
    // for eight digits.
    const bool file_name = i == static_cast<int>(StatusPanel::kDataFile) ||
                           i == static_cast<int>(StatusPanel::kMapFile);
    const QString room_for =
        i == static_cast<int>(StatusPanel::kPlotCount) ? QStringLiteral("99999999") : QString();
    auto* panel = new StatusPanelLabel(kStatusPanelLooks[i].width, file_name, room_for, bar);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setAlignment((kStatusPanelLooks[i].right_aligned ? Qt::AlignRight : Qt::AlignLeft) |
                        Qt::AlignVCenter);
    panel->setIndent(2);
    // Panels 2 and 5 have no bevel, panel 6 a raised one, the rest a lowered one.
    if (i == 2 || i == 5) {
      panel->setFrameStyle(QFrame::NoFrame);
    } else {
      panel->setFrameStyle(QFrame::Panel | (i == 6 ? QFrame::Raised : QFrame::Sunken));
    }
    // A panel's place in this array is its index in form_.status.Panels, and RefreshFromModel
    // relies on that.
    panels_[i] = panel;
    bar->addWidget(panel);
  }
  zoom_label_ = new QLabel(bar);
  zoom_label_->setObjectName("ZoomLabel");
  zoom_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  zoom_label_->setIndent(6);
  // A permanent widget sits at the right end of the bar, after the panels.
  bar->addPermanentWidget(zoom_label_);
}

// Makes a menu item whose command runs through RunCommand. The handler keeps its own copy of the
// command, and the name is copied into the action during the call, so a temporary buffer will do
// for it.
QAction* MainWindow::AddItem(QMenu* menu, const char* name, const QString& caption,
                             std::function<void()> command) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
  return action;
}

QAction* MainWindow::AddCheckItem(QMenu* menu, const char* name, const QString& caption,
                                  bool Menus::*field, std::function<void()> command) {
  // Qt flips the check mark before the command runs. The refresh at the end of RunCommand then
  // sets it from the model field registered here, so the model has the last word, also when the
  // command fails.
  QAction* action = AddItem(menu, name, caption, std::move(command));
  action->setCheckable(true);
  check_items_[action] = field;
  return action;
}

// Adds one item per choice, all sharing one command that receives the choice's code. Picking
// "CombineMapItem", whose code is 3, calls the command with 3, and the refresh afterwards checks
// the item for which the model's group says IsChecked(3). The Redraw that the command returns goes
// to Apply.
void MainWindow::AddRadioItems(QMenu* menu, RadioGroup<int> Menus::*field, const ChoiceItems& items,
                               std::function<zelkov::Redraw(int)> command) {
  auto* group = new QActionGroup(this);
  for (const ChoiceItem& item : items) {
    const int v = item.code;
    const QByteArray name = item.name.toUtf8();
    QAction* action =
        AddItem(menu, name.constData(), item.caption, [this, command, v] { Apply(command(v)); });
    action->setCheckable(true);
    action->setData(v);
    group->addAction(action);
  }
  radio_items_.push_back({group, field});
}

void MainWindow::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");

  QMenu* file = bar->addMenu(tr("ファイル(&F)"));
  AddItem(file, "NewPlotItem", tr("分布データを読込む"), [this] {
    NewPlotItemClick(form_, *ui_);
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  recent_menu_ = file->addMenu(tr("最近使ったファイル"));
  recent_menu_->setObjectName("RecentFilesMenu");
  recent_menu_->menuAction()->setObjectName("RecentFilesMenu");
  BuildRecentFiles();
  AddItem(file, "EdDataItem", tr("分布データを編集"), [this] {
    EdDataItemClick(form_.editor);
    data_editor_->ShowAtTop();
  })->setShortcut(Qt::CTRL | Qt::Key_D);
  file->addSeparator();
  AddItem(file, "OpenIniFileItem", tr("設定ファイルを読込"),
          [this] { OpenIniFileItemClick(form_, *ui_, FolderPart(paths_.program)); });
  AddItem(file, "SaveIniFileItem", tr("設定ファイルを保存"),
          [this] { SaveIniFileItemClick(form_, *ui_); });
  file->addSeparator();
  // A sheet of more points than are kept as shapes is drawn again, keeping
  // them, before it is saved in a format written from shapes.
  for (const PictureFormatInfo* f : FormatsInDialogOrder()) {
    QAction* save = AddItem(file, f->menu_item, CoreText(f->menu_caption),
                            [this, format = f->format, shapes = f->needs_shapes] {
                              // When DrawKeepingShapes returns false, the command ends here and no
                              // picture is saved. Both values are copied into the handler because
                              // f changes with each turn of the loop.
                              if (shapes && !DrawKeepingShapes(form_, *ui_)) return;
                              GetPicture(form_, *ui_, format);
                            });
    // Ctrl+S saves the picture; Ctrl+E, the key it had first, still does.
    if (f->format == PictureFormat::kPng) {
      save->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_E)});
    }
  }
  AddItem(file, "ExportPointsItem", tr("打点データを書き出す"),
          [this] { ExportPointsItemClick(form_, *ui_); });
  AddItem(file, "AtlasItem", tr("アトラス作成…"), [this] { AtlasItemClick(this, form_, *ui_); });
  file->addSeparator();
  AddItem(file, "LoadBaseMapItem", tr("背景画像読み込み"),
          [this] { LoadBaseMapItemClick(form_, *ui_); });
  file->addSeparator();
  QAction* quit = file->addAction(tr("終  了"));
  quit->setObjectName("MenuQuitItem");
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Quit is connected directly and not through AddItem, because it runs a command of its own and
  // closes the window only after that has ended.
  connect(quit, &QAction::triggered, this, &MainWindow::Quit);

  QMenu* edit = bar->addMenu(tr("描画編集(&E)"));
  AddItem(edit, "AllReSetItem", tr("描画設定一覧へ"), [this] { Apply(AllReSetItemClick(form_)); });
  AddItem(edit, "EditMarkItem", tr("凡例を編集"), [this] { EditMarkItemClick(form_.legend); });
  AddItem(edit, "ClearPlotItem", tr("分布データをクリア"), [this] { ClearAllPlot(form_); });
  edit->addSeparator();
  AddItem(edit, "PlotClipBoard", tr("クリップボードから打点"),
          [this] { PlotClipBoardClick(form_, *ui_); });
  AddItem(edit, "CopyEMFItem", tr("分布図をクリップボードへ"),
          [this] { GetPNG(form_, *ui_, PictureTarget::kClipboard); });
  edit->addSeparator();
  AddItem(edit, "SelectLegFont", tr("文字種・サイズ変更"), [this] {
    ScrollHome();
    SelectLegFontClick(form_, *ui_);
  });
  edit->addSeparator();
  AddItem(edit, "DrawMapItem", tr("分布図作成(&D)"), [this] {
    DrawSheet(true);
  })->setShortcut(Qt::Key_F5);
  AddItem(edit, "ReDrawItem", tr("再描画(&R)"), [this] {
    // The scroll position goes back to the top left before the redraw, as DrawSheet does for a
    // full drawing.
    ScrollHome();
    ReplotDataFile(form_, *ui_);
  })->setShortcut(Qt::CTRL | Qt::Key_R);

  QMenu* view = bar->addMenu(tr("表示設定(&M)"));
  AddCheckItem(view, "ShowTitleItem", tr("標題を表示"), &Menus::ShowTitleItem,
               [this] { Apply(ShowTitleItemClick(form_.menus, form_.board)); });
  AddCheckItem(view, "ShowLegendItem", tr("凡例の表示"), &Menus::ShowLegendItem, [this] {
    ScrollHome();
    ShowLegendItemClick(form_, *ui_);
  });
  AddItem(view, "EditMarkItem2", tr("凡例を編集"), [this] { EditMarkItemClick(form_.legend); });
  view->addSeparator();
  AddRadioItems(view, &Menus::MapTypeItems,
                {{"CombineMapItem", tr("三面分布図表示"), 3},
                 {"HorizonMapItem", tr("水平分布図表示"), 1},
                 {"ProfileMapItem", tr("垂直分布図表示"), 2}},
                [this](int v) { return MapTypeItemClick(form_, v); });
  view->addSeparator();
  AddRadioItems(view, &Menus::MScaleItems, DivisionLinesMenuItems(),
                [this](int v) { return MScaleItemClick(form_, v); });
  view->addSeparator();
  AddCheckItem(view, "AdminLineItem", tr("行政界を表示"), &Menus::AdminLineItem,
               [this] { Apply(AdminLineItemClick(form_)); });
  view->addSeparator();
  AddZoomItems(view);

  QMenu* precision = bar->addMenu(tr("打点精度(&P)"));
  AddRadioItems(precision, &Menus::PlotSizeItems, PrecisionMenuItems(),
                [this](int v) { return PlotSizeItemClick(form_, v); });
  precision->addSeparator();
  AddCheckItem(precision, "Jis2kmItem", tr("２倍(2km)コードは標準形"), &Menus::Jis2kmItem,
               [this] { Apply(Jis2kmItemClick(form_)); });
  AddCheckItem(precision, "SnapToCellItem", tr("緯度・経度の点を区画の中心へ寄せる"),
               &Menus::SnapToCellItem, [this] { Apply(SnapToCellItemClick(form_)); });

  QMenu* size = bar->addMenu(tr("地図サイズ(&S)"));
  AddRadioItems(size, &Menus::SheetSizeItems, SheetPresetMenuItems(),
                [this](int v) { return SheetSizeItemClick(form_, v); });

  QMenu* help = bar->addMenu(tr("ヘルプ(&H)"));
  AddItem(help, "WebHelpItem", tr("WEB 説明書"), [this] { WebHelpItemClick(form_, *ui_); });
  QAction* version = help->addAction(tr("バージョン情報"));
  version->setObjectName("HelpVersionItem");
  connect(version, &QAction::triggered, this, &MainWindow::ShowAbout);
}

void MainWindow::AddZoomItems(QMenu* menu) {
  // These actions do not use RunCommand: they change how the sheet is shown and leave the model as
  // it is, so nothing needs refreshing.
  auto add = [&](const char* name, const QString& caption, QList<QKeySequence> keys,
                 std::function<void()> zoom) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcuts(keys);
    connect(action, &QAction::triggered, this, std::move(zoom));
  };
  // Ctrl + "=" zooms in too: it is "+" without shift on many keyboards.
  add("ZoomInItem", tr("拡大(&I)"),
      {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
      [this] { ZoomStep(true); });
  add("ZoomOutItem", tr("縮小(&O)"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
      [this] { ZoomStep(false); });
  add("ZoomFitItem", tr("全体表示(&W)"), {QKeySequence(Qt::CTRL | Qt::Key_0)},
      [this] { ZoomToFit(); });
  add("Zoom100Item", tr("100%表示(&A)"), {QKeySequence(Qt::CTRL | Qt::Key_1)},
      [this] { ZoomTo(1.0); });
}

void MainWindow::ZoomTo(double zoom) {
  const QSize area = scroll_->viewport()->size();
  // Without a given point, the middle of the viewport is the one that stays in place.
  ZoomTo(zoom, QPointF(area.width() / 2.0, area.height() / 2.0));
}

// Zooms so that the sheet point under window_point, given in viewport coordinates, stays under it.
// With the scroll bar at 100 and the pointer at 200, the point lies at 300 on the sheet; going
// from 1.0 to 2.0 moves it to 600, so the bar goes to 600 - 200 = 400. A scroll bar limits its
// value to its range, so near the sheet's edges the point may shift.
void MainWindow::ZoomTo(double zoom, QPointF window_point) {
  QScrollBar* h = scroll_->horizontalScrollBar();
  QScrollBar* v = scroll_->verticalScrollBar();
  const double before = map_view_->Zoom();
  // This is read before SetZoom, since a new map size can change the scroll bars' ranges and
  // values.
  const QPointF on_sheet(h->value() + window_point.x(), v->value() + window_point.y());
  map_view_->SetZoom(zoom);
  // The ratio uses the zoom the view reports afterwards and not the one asked for, so the position
  // still fits if the two differ.
  const double ratio = map_view_->Zoom() / before;
  h->setValue(static_cast<int>(std::lround(on_sheet.x() * ratio - window_point.x())));
  v->setValue(static_cast<int>(std::lround(on_sheet.y() * ratio - window_point.y())));
  zoom_label_->setText(QStringLiteral("%1%").arg(std::lround(map_view_->Zoom() * 100)));
}

void MainWindow::ZoomStep(bool in) { ZoomTo(MapView::ZoomStep(map_view_->Zoom(), in)); }

void MainWindow::ZoomToFit() {
  ZoomTo(map_view_->FitZoom(scroll_->viewport()->size()));
  // ZoomTo has just kept the middle in place, so the view is put back to the top left corner
  // afterwards.
  ScrollHome();
}

void MainWindow::ConnectBoard() {
  // Wraps a command into a handler that passes it to RunCommand. The handler holds a copy of the
  // command, so it stays valid after this method returns.
  auto run = [this](std::function<void()> command) {
    return [this, command] { RunCommand(command); };
  };
  connect(board_, &SettingsBoard::drawMapClicked, this, run([this] { DrawSheet(true); }));
  connect(board_, &SettingsBoard::quitClicked, this, &MainWindow::Quit);
  connect(board_, &SettingsBoard::cancelClicked, this,
          run([this] { Apply(BtnSettingCancelClick(form_)); }));
  connect(board_, &SettingsBoard::getIniFileClicked, this,
          run([this] { OpenIniFileItemClick(form_, *ui_, FolderPart(paths_.program)); }));
  connect(board_, &SettingsBoard::getMapFileClicked, this,
          run([this] { Apply(BtnGetMapFileClick(form_, *ui_)); }));
  connect(board_, &SettingsBoard::getDataFileClicked, this,
          run([this] { Apply(ChooseDataFile(form_, *ui_)); }));
  connect(board_, &SettingsBoard::mapColorClicked, this,
          run([this] { Apply(MapColorBtnClick(form_, *ui_)); }));
  connect(board_, &SettingsBoard::subColorClicked, this,
          run([this] { Apply(SubColorBtnClick(form_, *ui_)); }));
  connect(board_, &SettingsBoard::mshColorClicked, this,
          run([this] { Apply(MshColorBtnClick(form_, *ui_)); }));
  connect(board_, &SettingsBoard::coastWidthClicked, this,
          run([this] { Apply(WCoastLineClick(form_)); }));
  connect(board_, &SettingsBoard::adminWidthClicked, this,
          run([this] { Apply(WAdminLineClick(form_)); }));
  connect(board_, &SettingsBoard::meshWidthClicked, this,
          run([this] { Apply(WMeshLineClick(form_)); }));
}

void MainWindow::ConnectLegendPanel() {
  connect(legend_panel_, &LegendPanel::swatchClicked, this, [this](int group) {
    RunCommand([this, group] { MrkColorClick(form_.legend, *ui_, group); });
  });
  connect(legend_panel_, &LegendPanel::paletteChosen, this, [this](int index) {
    RunCommand([this, index] {
      // The panel has checked the index against the size of kPalettes before sending it.
      ApplyPaletteToGroups(form_.legend, form_.state.MarkStyles,
                           kPalettes[static_cast<std::size_t>(index)]);
    });
  });
  connect(legend_panel_, &LegendPanel::cancelClicked, this,
          [this] { RunCommand([this] { BtnCancelClick(form_.legend); }); });
  connect(legend_panel_, &LegendPanel::redrawClicked, this, [this] {
    RunCommand([this] {
      ScrollHome();
      BtnReDrawClick(form_, *ui_);
    });
  });
  connect(map_view_, &MapView::pressed, this, &MainWindow::OnMapPressed);
  connect(map_view_, &MapView::released, this, &MainWindow::OnMapReleased);
  connect(map_view_, &MapView::zoomWheel, this, [this](int steps, QPointF at) {
    double zoom = map_view_->Zoom();
    // The steps are worked out first and applied in one go, so the map changes size once per wheel
    // event. The sign gives the direction: -3 means three steps out.
    for (int i = 0; i < std::abs(steps); ++i) zoom = MapView::ZoomStep(zoom, steps > 0);
    // The position comes in the map's coordinates, while ZoomTo expects a point in the viewport.
    ZoomTo(zoom, map_view_->mapTo(scroll_->viewport(), at));
  });
}

void MainWindow::ConnectDataEditor() {
  connect(data_editor_.get(), &DataEditorWindow::redrawClicked, this,
          [this] { RunCommand([this] { BtnReDrawMapClick(form_, *ui_); }); });
  connect(data_editor_.get(), &DataEditorWindow::saveClicked, this,
          [this] { RunCommand([this] { BtnEdSaveClick(form_, *ui_); }); });
  // A file dropped on the editor is opened as one dropped on the window.
  connect(data_editor_.get(), &DataEditorWindow::filesDropped, this,
          [this](const QStringList& files) { OpenDroppedFiles(files); });
}

void MainWindow::OpenDroppedFiles(const QStringList& files) {
  std::vector<std::string> paths;
  for (const QString& file : files) paths.push_back(FromQString(file));
  // The whole list goes to one command, so several files dropped together give one refresh at the
  // end.
  RunCommand([this, paths] { DropFiles(form_, *ui_, paths); });
}

namespace {

MouseButton ToMouseButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return MouseButton::kLeft;
    case Qt::RightButton:
      return MouseButton::kRight;
    default:
      // Extra buttons, such as back and forward, count as the middle one.
      return MouseButton::kMiddle;
  }
}

}  // namespace

// The press goes to the model outside RunCommand, so a click that only reads out a value does not
// refresh the whole window and show the layers again.
void MainWindow::OnMapPressed(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint at) {
  const Redraw redraw = CanvasPMouseDown(form_, ToMouseButton(button),
                                         keys.testFlag(Qt::ShiftModifier), at.x(), at.y());
  // A read-out changes one panel; the sheet is shown again only for a redraw.
  if (redraw == Redraw::kNone) {
    panels_[11]->SetText(ToQString(form_.status.Panels[11]));
    return;
  }
  RunCommand([this, redraw] { Apply(redraw); });
}

void MainWindow::OnMapReleased(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint at) {
  const Redraw redraw = CanvasPMouseUp(form_, ToMouseButton(button),
                                       keys.testFlag(Qt::ShiftModifier), at.x(), at.y());
  // Unlike a press, a release that needs no redraw updates nothing on the window.
  if (redraw != Redraw::kNone) RunCommand([this, redraw] { Apply(redraw); });
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers a drop only if the drag was accepted on entering. Links to remote files pass this
  // test as well, and dropEvent leaves them out.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  event->acceptProposedAction();
  OpenDroppedFiles(files);
}

// Leaves by the menu or the board's button, writing the settings without asking about them. The
// flag stays false if the user keeps the editor's text or if the writing throws, and the window
// then remains open with nothing lost.
void MainWindow::Quit() {
  bool written = false;
  RunCommand([this, &written] {
    if (!ConfirmEditorTextMayGo(form_, *ui_)) return;
    QuitBtnClick(form_, ProgramIniPath(paths_.program));
    written = true;
  });
  if (!written) return;
  // This must be set before close, which calls closeEvent at once; that then accepts without
  // asking a second time.
  quitting_ = true;
  RememberWindows();
  close();
}

// Closes by the window's own button or Ctrl+W. Both the editor's text and the settings must be
// free to go, and an exception in either question leaves may_close false, so the window stays.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (quitting_) {
    event->accept();
    return;
  }
  bool may_close = false;
  RunCommand([this, &may_close] {
    // The state is noted before the first question, because answering it may clear Modified even
    // though the second question can still keep the window open.
    const bool edited = form_.editor.Modified;
    if (!ConfirmEditorTextMayGo(form_, *ui_)) return;
    may_close = ConfirmSettingsMayGo(form_, *ui_);
    // Staying open keeps the edits counted as unsaved.
    if (!may_close) form_.editor.Modified = edited;
  });
  if (may_close) {
    RememberWindows();
    event->accept();
  } else {
    event->ignore();
  }
}

// Uses the box given to SetAboutBox, which this window does not own. If none was given, one is
// made at the first call and kept for later ones.
void MainWindow::ShowAbout() {
  if (!about_) {
    own_about_ = std::make_unique<AboutBox>(this);
    about_ = own_about_.get();
  }
  about_->exec();
}

}  // namespace zelkov
