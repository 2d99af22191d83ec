/*
 * Asks for an atlas's column and picture format through a scripted dialog and checks what the form
 * offers, proposes and returns.
 */
#include "atlas/atlas_question.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "platform/error.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

TEST(AskAtlasColumn, ListsTheColumnsWithTheirCountsAndProposesOne) {
  TempDir dir;
  std::string text = "No.,species,Species,mesh,\n";
  // The 600 rows give No. and mesh more than 500 different values each, while i % 3 gives species
  // just two.
  for (int i = 0; i < 600; ++i) {
    text += std::to_string(i) + "," + (i % 3 ? "Apis" : "Bombus") + ",x,5339" +
            std::to_string(4600 + i) + ",\n";
  }
  const std::string table = dir.Write("t.csv", text);
  MainForm form;
  StartForm(form, "", dir.Path("z.ini"));
  ScriptedUi ui;
  // The first index counts the offered items, not the table's columns; the second picks the
  // format.
  ui.lists_answers = {std::vector<std::size_t>{1, 0}};
  const std::optional<AtlasChoice> choice = AskAtlasColumn(form, ui, table);
  ASSERT_EQ(ui.list_forms.size(), 1u);
  const ListQuestion& columns = ui.list_forms[0][0];
  EXPECT_EQ(columns.items,
            (std::vector<std::string>{"No.（500 種類より多い値）", "species（2 種類の値）",
                                      "mesh（500 種類より多い値）"}))
      << "a heading a job cannot tell from an earlier one, and an empty one, are no items";
  EXPECT_EQ(columns.chosen, 1u);
  // The glance shows all five headings, even those not offered, but only five rows.
  EXPECT_EQ(ui.glances[0].headings.size(), 5u);
  EXPECT_EQ(ui.glances[0].rows.size(), 5u);
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->column, "species");
  EXPECT_EQ(choice->format, FormatsInDialogOrder()[0]->format);

  ui.lists_answers = {std::nullopt};
  EXPECT_FALSE(AskAtlasColumn(form, ui, table));
  // Blank lines alone hold no heading to choose from.
  EXPECT_THROW(AskAtlasColumn(form, ui, dir.Write("e.csv", "\n\n")), UserError);
}

}  // namespace
}  // namespace zelkov
