// The window in English: every text it writes itself is translated.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>

#include "gui/data_editor_window.h"
#include "gui/main_window.h"
#include "gui/qt_convert.h"
#include "gui/ui_language.h"
#include "support/scripted_ui.h"

namespace zelkov {
namespace {

// Tests UTF-16 units against three ranges: U+3000 to U+30FF for Japanese punctuation and kana,
// U+4E00 to U+9FFF for ideographs, U+FF00 to U+FFEF for full-width forms. One hit is enough, so a
// label with English words but a full-width colon (U+FF1A) still counts as Japanese. An empty text
// gives false, so a button without a tool tip passes.
bool HasJapanese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    const bool kana_or_punctuation = u >= 0x3000 && u <= 0x30FF;
    const bool ideograph = u >= 0x4E00 && u <= 0x9FFF;
    const bool full_width = u >= 0xFF00 && u <= 0xFFEF;
    if (kana_or_punctuation || ideograph || full_width) return true;
  }
  return false;
}

// The texts the program writes on its widgets: labels, buttons, group and
// menu titles, menu items, tool tips. Edits and lists hold the user's data.
std::vector<QString> OwnTexts(const QWidget& root) {
  std::vector<QString> texts = {root.windowTitle()};
  for (const QLabel* w : root.findChildren<QLabel*>()) {
    // Status panels 1, 3, 5, 7, 9 and 11 show file names and numbers.
    const QString name = w->objectName();
    // "StatusPanel" has 11 characters, so mid(11) is the panel's number: "StatusPanel3" gives 3,
    // which is odd, and is left out. A suffix that is no number converts to 0, counts as even and
    // keeps its label in the check.
    const bool data_panel = name.startsWith("StatusPanel") && name.mid(11).toInt() % 2 == 1;
    if (!data_panel) texts.push_back(w->text());
  }
  for (const QAbstractButton* w : root.findChildren<QAbstractButton*>()) {
    texts.push_back(w->text());
    texts.push_back(w->toolTip());
  }
  for (const QGroupBox* w : root.findChildren<QGroupBox*>()) texts.push_back(w->title());
  for (const QMenu* w : root.findChildren<QMenu*>()) texts.push_back(w->title());
  for (const QAction* a : root.findChildren<QAction*>()) texts.push_back(a->text());
  return texts;
}

class English : public testing::Test {
 protected:
  void SetUp() override { UseLanguage(UiLanguage::kEnglish, QLocale(QLocale::English)); }
  // The language outlives the window, so it goes back to Japanese for the tests that run
  // afterwards.
  void TearDown() override { UseLanguage(UiLanguage::kJapanese); }

  std::unique_ptr<MainWindow> NewWindow() {
    // The window is built after SetUp has chosen the language; a test wanting another language
    // must switch before calling this.
    auto window =
        std::make_unique<MainWindow>(ProgramPaths{FromQString(dir_.filePath("zelkov_m")), "", ""},
                                     std::make_unique<ScriptedUi>());
    window->Create({});
    return window;
  }

  QTemporaryDir dir_;
};

TEST(UiLanguage, EnglishForAnEnglishLocaleJapaneseForEveryOther) {
  const struct {
    const char* locale;
    UiLanguage language;
  } cases[] = {{"en_US", UiLanguage::kEnglish},
               {"en_GB", UiLanguage::kEnglish},
               {"ja_JP", UiLanguage::kJapanese},
               {"C", UiLanguage::kJapanese},
               {"de_DE", UiLanguage::kJapanese}};
  for (const auto& c : cases) {
    EXPECT_EQ(LanguageFor(QLocale(QString::fromLatin1(c.locale))), c.language) << c.locale;
  }
}

TEST_F(English, EveryTextTheWindowWritesIsTranslated) {
  const auto window = NewWindow();
  // findChildren sees just the descendants of its root, so the data editor is walked as a root of
  // its own, which also brings in its title. The casts give both list elements one pointer type.
  for (const QWidget* root : {static_cast<const QWidget*>(window.get()),
                              static_cast<const QWidget*>(window->DataEditor())}) {
    for (const QString& text : OwnTexts(*root)) {
      EXPECT_FALSE(HasJapanese(text)) << FromQString(text);
    }
  }
  // Exact texts are needed as well, because HasJapanese would also accept a text that came out
  // empty.
  EXPECT_EQ(window->findChild<QAction*>("NewPlotItem")->text(), "Open Distribution Data...");
  EXPECT_EQ(window->StatusPanelText(0), "Data:");
  EXPECT_EQ(window->StatusPanelText(1), "noname.grd") << "a file name stays as it is";
}

TEST_F(English, JapaneseAgainAfterSwitchingBack) {
  UseLanguage(UiLanguage::kJapanese);
  const auto window = NewWindow();
  EXPECT_EQ(FromQString(window->findChild<QAction*>("NewPlotItem")->text()), "分布データを読込む");
  EXPECT_EQ(FromQString(window->StatusPanelText(0)), "分布データ：");
}

}  // namespace
}  // namespace zelkov
