/*
 * Runs one drawing's progress from start to end against a real window. A fraction passed to
 * ShowProgress puts a label in the status bar and holds back clicks and shortcuts, with Esc turned
 * into a stop request; a negative value ends that state. The same inputs are sent before and after
 * the end, so the counters show which got through.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/qt_ui_services.h"

namespace zelkov {
namespace {

// A window with the status bar the progress shows over, and a button that
// must not react while a drawing runs.
struct SmallWindow {
  // Must stay the first member: the initializers below use it as parent, and its destructor
  // deletes those children.
  QWidget window;
  QWidget* status_bar = new QWidget(&window);
  QPushButton* button = new QPushButton("draw", &window);
  int clicks = 0;

  SmallWindow() {
    status_bar->setObjectName("StatusBar1");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(button);
    layout->addWidget(status_bar);
    status_bar->setFixedHeight(20);
    QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    window.show();
  }
};

TEST(ProgressDisplay, ShowsOverTheStatusBarTakesOnlyEscAndEndsClean) {
  SmallWindow w;
  // The window's own keys wait too: Esc stops the drawing, it closes no panel.
  int shortcuts = 0;
  for (const QKeySequence& key :
       {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_Q)}) {
    QObject::connect(new QShortcut(key, &w.window), &QShortcut::activated, [&] { ++shortcuts; });
  }
  // Shortcuts fire only in an active window; without this the zero count below would prove
  // nothing.
  QApplication::setActiveWindow(&w.window);
  w.button->setFocus();
  QtUiServices ui(&w.window);
  ui.ShowProgress(0.37);
  const QLabel* label = w.status_bar->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  EXPECT_TRUE(label->text().contains("37%")) << label->text().toStdString();
  QTest::mouseClick(w.button, Qt::LeftButton);
  EXPECT_EQ(w.clicks, 0) << "input other than Esc waits for the drawing";
  EXPECT_FALSE(ui.StopRequested());
  QTest::keyClick(w.button, Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(w.button, Qt::Key_Escape);
  EXPECT_TRUE(ui.StopRequested());
  EXPECT_EQ(shortcuts, 0);

  // The label is read again afterwards, so this call may hide it but not delete it.
  ui.ShowProgress(-1);
  EXPECT_FALSE(label->isVisible());
  EXPECT_FALSE(ui.StopRequested()) << "the next drawing starts afresh";
  QTest::mouseClick(w.button, Qt::LeftButton);
  // One, not two: the earlier click was dropped, not queued.
  EXPECT_EQ(w.clicks, 1);
  QTest::keyClick(w.button, Qt::Key_Escape);
  EXPECT_EQ(shortcuts, 1) << "after the drawing the keys work again";
}

}  // namespace
}  // namespace zelkov
