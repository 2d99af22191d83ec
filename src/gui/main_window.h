#pragma once
#include <QMainWindow>
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "app/program_paths.h"
#include "gui/choice_items.h"
#include "model/main_form.h"
#include "platform/ui_services.h"
#include "settings/board_commands.h"

class QAction;
class QCloseEvent;
class QEvent;
class QDragEnterEvent;
class QDropEvent;
class QActionGroup;
class QLabel;
class QMenu;
class QScrollArea;

namespace zelkov {

class AboutBox;
class DataEditorWindow;
class LegendPanel;
class MapView;
class QtUiServices;
class SettingsBoard;
class StatusPanelLabel;
class WindowMemory;

// The main window: a view of one MainForm. Widgets write the model as the
// user types; every command is a call into the core run through RunCommand,
// after which all widgets and the map are shown again from the model.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 1109;
  static constexpr int kClientHeight = 694;

  // `ui` answers dialogs and shows messages; without one the window uses Qt's
  // dialogs.
  explicit MainWindow(ProgramPaths paths, std::unique_ptr<UiServices> ui = nullptr,
                      QWidget* parent = nullptr);
  ~MainWindow() override;

  // The start of the window: the settings file (the program's own, or the
  // first argument when it names an .ini file) into the board, the board
  // shown, nothing drawn.
  void Create(std::span<const std::string> args);

  // The about box shown by the Help menu; without one the window makes its own.
  void SetAboutBox(AboutBox* about);

  // The data editor window "Form2", created with the main window.
  DataEditorWindow* DataEditor() const { return data_editor_.get(); }

  MainForm& Form() { return form_; }
  const MainForm& Form() const { return form_; }
  QString StatusPanelText(int panel) const;

  // Every widget, menu check mark and status panel from the model.
  void RefreshFromModel();

  // The zoom of the sheet (1: one sheet pixel per screen pixel). A point of
  // the map window stays over the same sheet pixel; by default its centre.
  void ZoomTo(double zoom);
  void ZoomTo(double zoom, QPointF window_point);
  void ZoomStep(bool in);
  // "全体表示": the whole sheet in the window.
  void ZoomToFit();
  MapView* View() const { return map_view_; }
  QScrollArea* MapWindow() const { return scroll_; }
  // What the window remembers between runs: recent files, window places.
  WindowMemory& Memory() const { return *memory_; }

 protected:
  // The title bar's close button: unsaved editor text and settings that
  // differ from the settings file are asked about first.
  void closeEvent(QCloseEvent* event) override;
  // Files dropped from the desktop: the first one, when it is a data file, is
  // plotted on the current sheet.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // The board's room follows the map window's size.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct RadioItems {
    QActionGroup* group;
    RadioGroup<int> Menus::*field;
  };

  // Runs one user command: a core error ends the command with its message
  // shown, and the program goes on. Returns whether the command completed.
  bool RunCommand(const std::function<void()>& command);
  void Apply(zelkov::Redraw redraw);
  void DrawSheet(bool is_new);
  // The map view back to its top left corner, as every drawing starts.
  void ScrollHome();
  void OnMapPressed(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint at);
  void OnMapReleased(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint at);

  void BuildMenus();
  void BuildRecentFiles();
  void BuildKeys();
  void BuildStatusBar();
  // The board at its place over the map, in a scroll area that is cut to
  // the room the map window leaves it.
  void PlaceBoard();
  // Esc: the legend panel, else the board, hidden as their cancel buttons do.
  void ClosePanel();
  // The status bar no narrower than its panels' texts.
  void KeepPanelsWhole();
  void RememberWindows();
  void ConnectBoard();
  void ConnectLegendPanel();
  void ConnectDataEditor();
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                   std::function<void()> command);
  void AddZoomItems(QMenu* menu);
  QAction* AddCheckItem(QMenu* menu, const char* name, const QString& caption, bool Menus::*field,
                        std::function<void()> command);
  void AddRadioItems(QMenu* menu, RadioGroup<int> Menus::*field, const ChoiceItems& items,
                     std::function<zelkov::Redraw(int)> command);

  void OpenDroppedFiles(const QStringList& files);
  void Quit();
  void ShowAbout();

  ProgramPaths paths_;
  MainForm form_;
  std::unique_ptr<UiServices> ui_;
  QtUiServices* qt_ui_ = nullptr;  // ui_ when it is the Qt one

  QScrollArea* scroll_ = nullptr;
  MapView* map_view_ = nullptr;
  SettingsBoard* board_ = nullptr;
  QScrollArea* board_area_ = nullptr;
  LegendPanel* legend_panel_ = nullptr;
  std::unique_ptr<DataEditorWindow> data_editor_;
  std::array<StatusPanelLabel*, StatusBar::kPanels> panels_{};
  std::unique_ptr<WindowMemory> memory_;
  QMenu* recent_menu_ = nullptr;
  int editor_loads_ = 0;  // the editor's loads the recent files know of
  QLabel* zoom_label_ = nullptr;
  // "全終了" has written the settings: closing asks nothing more about them.
  bool quitting_ = false;
  std::map<QAction*, bool Menus::*> check_items_;
  std::vector<RadioItems> radio_items_;

  AboutBox* about_ = nullptr;
  std::unique_ptr<AboutBox> own_about_;
};

}  // namespace zelkov
