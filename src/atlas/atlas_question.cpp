/*
 * Asks which column splits a table into sheets and which picture format they get. The table's
 * headings are checked first, then the values of its columns are counted, and the counts become
 * the items of the first list. The answer comes back as list positions, which are mapped to a
 * heading and a format.
 */
#include "atlas/atlas_question.h"

#include "app/column_choice.h"
#include "atlas/key_columns.h"
#include "data/table_headings.h"
#include "platform/error.h"
#include "text/ascii_text.h"
#include "text/catalogue.h"

namespace zelkov {
namespace {

constexpr const char* kCaption = "アトラス作成";

std::string ColumnItem(const ColumnValues& column) {
  return column.more ? Tr("{}（{} 種類より多い値）", column.heading, kMostCountedValues)
                     : Tr("{}（{} 種類の値）", column.heading, column.values);
}

// Whether column `c` is the first of its heading: a job names the others by
// a heading that finds the first.
bool FirstOfItsHeading(const std::vector<ColumnValues>& columns, std::size_t c) {
  // A column without a heading is not offered, as a job has no name for it.
  if (columns[c].heading.empty()) return false;
  for (std::size_t i = 0; i < c; ++i) {
    if (EqualsIgnoringCase(columns[i].heading, columns[c].heading)) return false;
  }
  return true;
}

}  // namespace

std::optional<AtlasChoice> AskAtlasColumn(const MainForm& form, UiServices& ui,
                                          const std::string& table) {
  const TableGlance glance = TableGlanceOf(table, kGlanceRows);
  // Checked before the count, so a table without headings fails without the wait.
  if (glance.headings.empty()) throw UserError(Tr("{} に見出しの行がありません", table));
  DataReading reading = ReadingFor(form, table);
  std::optional<std::vector<ColumnValues>> columns;
  {
    // The block ends the busy cursor and the meter before the dialog opens.
    BusyCursor busy(ui);
    ProgressMeter meter(ui);
    columns = CountColumnValues(table, reading, &meter);
  }
  if (!columns) return std::nullopt;
  const std::optional<std::size_t> proposed = ProposedKeyColumn(*columns, reading);

  ListQuestion column{std::string(Translated("列")), {}, 0};
  // Skipped columns make list positions differ from column numbers: headings "City", "city",
  // "Name" give {0, 2}, so answer 1 means column 2.
  std::vector<std::size_t> column_of_item;
  for (std::size_t c = 0; c < columns->size(); ++c) {
    if (!FirstOfItsHeading(*columns, c)) continue;
    // With no proposal, or one whose column is skipped, the first item stays chosen.
    if (proposed == c) column.chosen = column_of_item.size();
    column.items.push_back(ColumnItem((*columns)[c]));
    column_of_item.push_back(c);
  }
  ListQuestion format{std::string(Translated("形式")), {}, 0};
  const std::vector<const PictureFormatInfo*> formats = FormatsInDialogOrder();
  for (std::size_t f = 0; f < formats.size(); ++f) {
    if (formats[f]->format == PictureFormat::kPng) format.chosen = f;
    format.items.push_back(std::string(Translated(formats[f]->dialog_name)));
  }
  const auto answer = ui.ChooseFromLists(
      kCaption, Tr("1 枚ごとに分ける列と、図の形式を選んでください"), glance, {column, format});
  // Positions outside the lists count as a cancel, which keeps the lookups below in range.
  if (!answer || answer->size() != 2 || (*answer)[0] >= column_of_item.size() ||
      (*answer)[1] >= formats.size()) {
    return std::nullopt;
  }
  return AtlasChoice{(*columns)[column_of_item[(*answer)[0]]].heading,
                     formats[(*answer)[1]]->format};
}

}  // namespace zelkov
