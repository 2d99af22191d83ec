// Widget tests run on Qt's offscreen platform unless told otherwise, in
// Japanese as the program does.
#include <gtest/gtest.h>

#include <QApplication>

#include "gui/ui_language.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zelkov::UseLanguage(zelkov::UiLanguage::kJapanese);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
