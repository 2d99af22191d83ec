#include "gui/atlas_command.h"

#include <gtest/gtest.h>

#include <QAction>
#include <filesystem>

#include "app/program_paths.h"
#include "app/startup.h"
#include "export/picture_formats.h"
#include "gui/main_window.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

namespace fs = std::filesystem;

TEST(AtlasCommand, DrawsWithProgressAndOpensTheContactSheet) {
  TempDir dir;
  const std::string table =
      dir.Write("蝶.csv", "species,code\nギフチョウ,53394611\nキアゲハ,53394612\n");
  MainForm form;
  StartForm(form, CurrentProgramPaths().data_dir, "");
  form.board.SheetSize.Check(0);
  ScriptedUi ui;
  // {key} in the path becomes the row's value in the chosen column, so the first row is saved as
  // ギフチョウ.png.
  const auto sheets =
      DrawAtlasWithProgress(nullptr, form, ui, {table, "species", dir.Path("{key}.png"), false, 2});
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_TRUE(fs::exists(dir.path() / "ギフチョウ.png"));
  ASSERT_EQ(ui.opened_urls.size(), 1u);
  EXPECT_TRUE(ui.opened_urls[0].starts_with("file:///")) << ui.opened_urls[0];
  EXPECT_TRUE(ui.opened_urls[0].ends_with("/index.html")) << ui.opened_urls[0];
  EXPECT_TRUE(ui.messages.empty());
}

TEST(AtlasCommand, AsksForTheTableTheColumnTheFormatAndTheFolder) {
  TempDir dir;
  const std::string table = dir.Write("t.csv", "code,species\n53394611,a\n53394612,b\n");
  MainForm form;
  StartForm(form, CurrentProgramPaths().data_dir, "");
  form.board.SheetSize.Check(0);
  ScriptedUi ui;
  ui.open_answers = {table};
  // The proposed column, and PDF: a vector atlas from the window.
  std::size_t pdf = 0;
  const auto formats = FormatsInDialogOrder();
  while (formats[pdf]->format != PictureFormat::kPdf) ++pdf;
  ui.lists_answers = {std::vector<std::size_t>{1, pdf}};
  ui.folder_answer = dir.Path("atlas");
  AtlasItemClick(nullptr, form, ui);
  ASSERT_EQ(ui.list_forms.size(), 1u);
  EXPECT_EQ(ui.list_forms[0][0].items,
            (std::vector<std::string>{"code（2 種類の値）", "species（2 種類の値）"}));
  EXPECT_EQ(ui.list_forms[0][0].chosen, 1u) << "species proposed";
  EXPECT_EQ(ui.list_forms[0][1].items[pdf], "PDFファイル");
  EXPECT_EQ(ui.list_forms[0][1].items[ui.list_forms[0][1].chosen], "PNGファイル");
  EXPECT_TRUE(fs::exists(dir.path() / "atlas" / "a.pdf"));
  EXPECT_TRUE(fs::exists(dir.path() / "atlas" / "b.pdf"));
  EXPECT_TRUE(fs::exists(dir.path() / "atlas" / "index.html"));

  ui.open_answers = {table};
  ui.lists_answers = {std::nullopt};  // a cancel of any question draws nothing
  ui.folder_answer = dir.Path("none");
  AtlasItemClick(nullptr, form, ui);
  EXPECT_FALSE(fs::exists(dir.path() / "none"));
}

TEST(AtlasCommand, TheFileMenuOffersIt) {
  TempDir dir;
  MainWindow window(ProgramPaths{dir.Path("zelkov_m"), "", ""}, std::make_unique<ScriptedUi>());
  const QAction* item = window.findChild<QAction*>("AtlasItem");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text().toStdString(), "アトラス作成…");
}

}  // namespace
}  // namespace zelkov
