#pragma once
#include <QWidget>

namespace zelkov {

// The data editor window, created hidden at start-up. It holds no controls
// yet; the editor's text lives in MainForm::editor.
class DataEditorWindow : public QWidget {
  Q_OBJECT
 public:
  explicit DataEditorWindow(QWidget* parent = nullptr);
};

}  // namespace zelkov
