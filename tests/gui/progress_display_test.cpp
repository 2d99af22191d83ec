/*
 * Checks the progress label that QtUiServices shows over the status bar during a drawing. A
 * fraction passed to ShowProgress puts it up and holds back input other than Esc; a negative value
 * hides it, clears the stop request and lets clicks through again.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/qt_ui_services.h"

namespace zelkov {
namespace {

// A window with the status bar the progress shows over, and a button that
// must not react while a drawing runs.
struct SmallWindow {
  // Declared first, because the two widgets below take its address as their parent. It also
  // deletes them.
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
  QtUiServices ui(&w.window);
  ui.ShowProgress(0.37);
  const QLabel* label = w.status_bar->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  // The fraction 0.37 must appear as a percentage.
  EXPECT_TRUE(label->text().contains("37%")) << label->text().toStdString();
  QTest::mouseClick(w.button, Qt::LeftButton);
  EXPECT_EQ(w.clicks, 0) << "input other than Esc waits for the drawing";
  EXPECT_FALSE(ui.StopRequested());
  QTest::keyClick(&w.window, Qt::Key_Escape);
  EXPECT_TRUE(ui.StopRequested());

  ui.ShowProgress(-1);
  EXPECT_FALSE(label->isVisible());
  EXPECT_FALSE(ui.StopRequested()) << "the next drawing starts afresh";
  QTest::mouseClick(w.button, Qt::LeftButton);
  EXPECT_EQ(w.clicks, 1);
}

}  // namespace
}  // namespace zelkov
