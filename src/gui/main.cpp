// zelkov_m: the desktop program.
#include <QApplication>
#include <string>
#include <vector>

#include "app/program_paths.h"
#include "gui/about_box.h"
#include "gui/main_window.h"
#include "gui/program_icon.h"
#include "gui/ui_fonts.h"
#include "gui/ui_language.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("zelkov_m");
  QApplication::setWindowIcon(zelkov::ProgramIcon());
  QApplication::setFont(zelkov::JapaneseUiFont(12));
  // The language of messages, as the command line takes it.
  zelkov::UseLanguage(zelkov::LanguageOfEnvironment());

  // QApplication has taken its own options out of argv by now.
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(QString::fromLocal8Bit(argv[i]).toStdString());

  // The windows in their order: the main window with the data editor it
  // owns (its start runs at once), the about box. Closing the main window
  // ends the program.
  zelkov::MainWindow form1(zelkov::CurrentProgramPaths());
  form1.Create(args);
  zelkov::AboutBox about_box(&form1);
  form1.SetAboutBox(&about_box);
  form1.show();
  return app.exec();
}
