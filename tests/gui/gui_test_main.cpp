// Widget tests run on Qt's offscreen platform unless told otherwise, in
// Japanese as the program does.
#include <gtest/gtest.h>

#include <QApplication>

#include "gui/japanese_ui.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zelkov::UseJapanese();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
