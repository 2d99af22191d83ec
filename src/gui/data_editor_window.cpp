#include "gui/data_editor_window.h"

namespace zelkov {

DataEditorWindow::DataEditorWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form2");
  setWindowTitle("Form2");
  resize(394, 522);
  // Closing the main window ends the program whatever this window does.
  setAttribute(Qt::WA_QuitOnClose, false);
}

}  // namespace zelkov
