// The window's message boxes take their icon from the message's kind, never
// from the caption.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "gui/qt_convert.h"
#include "gui/qt_ui_services.h"

namespace zelkov {
namespace {

TEST(MessageBox, TheIconFollowsTheKindWhateverTheCaption) {
  const struct {
    MessageKind kind;
    const char* caption;
    QMessageBox::Icon icon;
  } cases[] = {
      {MessageKind::kError, "Zelkov_M", QMessageBox::Critical},
      {MessageKind::kError, "情報", QMessageBox::Critical},
      {MessageKind::kWarning, "Zelkov_M", QMessageBox::Warning},
      {MessageKind::kWarning, "エラー", QMessageBox::Warning},
      {MessageKind::kInformation, "エラー", QMessageBox::Information},
  };
  QtUiServices ui(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    QMessageBox::Icon shown = QMessageBox::NoIcon;
    QString text;
    // The box is modal: a timer looks at it and closes it.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->icon();
        text = box->text();
        box->accept();
      }
    });
    timer.start();
    ui.ShowMessage("図の 3 行目", c.caption, c.kind);
    timer.stop();
    EXPECT_EQ(shown, c.icon);
    EXPECT_EQ(FromQString(text), "図の 3 行目");
  }
}

}  // namespace
}  // namespace zelkov
