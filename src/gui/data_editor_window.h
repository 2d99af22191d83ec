#pragma once
#include <QStringList>
#include <QWidget>
#include <array>

#include "model/data_editor.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace zelkov {

class EditorTextBox;

// The data editor window "Form2": a view of MainForm::editor. What the user
// types goes into the model's lines at once; the window shows the model's
// text again whenever a command has replaced it. Closing it only hides it.
// Files dropped on it are to be opened (filesDropped), as on the main window.
class DataEditorWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 394;
  static constexpr int kClientHeight = 522;
  static constexpr int kTopOnScreen = 6;

  DataEditorWindow(DataEditor& editor, QWidget* parent = nullptr);

  // Shows the model's text when a command has changed it, and the window when
  // the model says it is shown.
  void Refresh();
  // "分布データを編集": shown with its top edge 6 px below the screen's top.
  // The first time it goes to the screen's right edge, unless KeepPlace
  // said it has a place of its own (remembered from the last run).
  void ShowAtTop();
  void KeepPlace() { placed_ = true; }

  QPlainTextEdit* TextBox() const;
  EditorTextBox* Box() const { return memo_; }
  QString StatusText(int panel) const;

 signals:
  void redrawClicked();
  void saveClicked();
  void filesDropped(const QStringList& paths);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QToolButton* AddButton(const char* name, const char* caption, const QString& hint);
  void ShowCaret();

  DataEditor& editor_;
  EditorTextBox* memo_ = nullptr;
  std::array<QLabel*, 3> panels_{};
  bool placed_ = false;
};

}  // namespace zelkov
