/*
 * Builds a small modal dialog with an icon, two lines of text and an OK button, placed at fixed
 * pixel positions.
 */
#include "gui/about_box.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "gui/program_icon.h"
#include "gui/ui_fonts.h"

namespace zelkov {

AboutBox::AboutBox(QWidget* parent)
    // A tool window's border: a title and a close button, nothing to
    // minimise or maximise.
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("AboutBox");
  setWindowTitle(tr(" バージョン情報"));
  // The children have absolute geometry and no layout, so the size is fixed to match. A longer
  // text or larger font needs new rectangles here.
  setFixedSize(303, 119);
  setModal(true);

  auto* icon = new QLabel(this);
  icon->setObjectName("ProgramIcon");
  icon->setGeometry(8, 8, 35, 35);
  icon->setScaledContents(true);
  // The image is requested at 70 and scaled down to the 35 px label by setScaledContents.
  icon->setPixmap(QPixmap::fromImage(DrawProgramIcon(70)));

  const QFont serif = SerifFont(16);
  auto* product = new QLabel("Zelkov_M.exe Version 1.24", this);
  product->setObjectName("ProductName");
  product->setFont(serif);
  product->setGeometry(56, 10, 240, 24);
  auto* projection = new QLabel("Mercator Projection", this);
  projection->setObjectName("Comments");
  projection->setFont(serif);
  projection->setGeometry(56, 42, 240, 24);

  auto* ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
  ok->setObjectName("OKButton");
  ok->setGeometry(212, 82, 81, 27);
  // Enter presses OK as well, and accept closes the dialog.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace zelkov
