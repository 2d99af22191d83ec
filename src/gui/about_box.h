#pragma once
#include <QDialog>

namespace zelkov {

// The about box: the icon, the program's version and the projection.
class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace zelkov
