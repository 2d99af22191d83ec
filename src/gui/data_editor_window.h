#pragma once
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "model/data_editor.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace zelkov {

// The data editor window "Form2": a view of MainForm::editor. What the user
// types goes into the model's lines at once; the window shows the model's
// text again whenever a command has replaced it. Closing it only hides it.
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
  void ShowAtTop();

  QPlainTextEdit* TextBox() const { return memo_; }
  QString StatusText(int panel) const;

 signals:
  void redrawClicked();
  void saveClicked();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QToolButton* AddButton(const char* name, const char* caption, const QString& hint);
  void StoreText();
  void ShowCaret();

  DataEditor& editor_;
  QPlainTextEdit* memo_ = nullptr;
  std::array<QLabel*, 3> panels_{};
  // The text as the model last had it, to tell a command's change from the
  // user's.
  std::vector<std::string> shown_lines_;
  bool shown_final_line_end_ = false;
  bool showing_ = false;
  bool placed_ = false;
};

// The editor's text as lines, the way a file of that text reads: a line end
// ends a line, and a text that ends with one has no empty last line.
void SplitEditorText(const QString& text, std::vector<std::string>& lines, bool& final_line_end);
QString JoinEditorText(const std::vector<std::string>& lines, bool final_line_end);

}  // namespace zelkov
