/*
 * Turns a table's headings into one list per role, shows the lists in a dialog and writes the
 * chosen headings into the board's column keys. ListFor pairs each shown item with a column index,
 * so that an item number in the answer leads back to a column, and FirstChoice preselects from the
 * keys the board already holds. The keys are written only once an answer has passed the check, so
 * a cancel changes nothing. TableColumnsFit tells beforehand, from a plan made with the current
 * keys, whether they suit a file.
 */
#include "app/column_choice.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "data/data_records.h"
#include "data/table_headings.h"
#include "platform/path_parts.h"
#include "text/ascii_text.h"
#include "text/catalogue.h"

namespace zelkov {
namespace {

// The values index kRoles, the lists, the questions and the answer alike, so the rows of kRoles
// must stand in this order.
enum Role { kCode, kLat, kLon, kGroup, kElevation, kRoleCount };

// Member pointers let one loop serve every role: the same code reaches the role's key, its offered
// columns and its column in the plan.
struct RoleInfo {
  const char* caption;
  std::string Board::*key;
  ColumnOffer TableColumnOffers::*offer;
  int ColumnPlan::*automatic;
};

constexpr std::array<RoleInfo, kRoleCount> kRoles = {{
    {"メッシュコードの列", &Board::CodeColumn, &TableColumnOffers::code, &ColumnPlan::code},
    {"緯度の列", &Board::LatColumn, &TableColumnOffers::lat, &ColumnPlan::lat},
    {"経度の列", &Board::LonColumn, &TableColumnOffers::lon, &ColumnPlan::lon},
    {"グループの列", &Board::GroupColumn, &TableColumnOffers::group, &ColumnPlan::group},
    {"標高の列 (m)", &Board::ElevationColumn, &TableColumnOffers::elevation,
     &ColumnPlan::elevation},
}};

constexpr const char* kCaption = "表の列";

// The first column of that heading: a key names no other.
int FindHeading(const std::vector<std::string>& headings, std::string_view name) {
  for (std::size_t i = 0; i < headings.size(); ++i) {
    // Case is ignored, so of two headings "lat" and "Lat" only the first can be reached by name.
    if (EqualsIgnoringCase(headings[i], name)) return static_cast<int>(i);
  }
  return -1;
}

// What the item of no column says: the code's, that the rows are placed by
// latitude and longitude; the elevation's, the Darwin Core columns a reader
// then takes.
std::string NoColumnText(Role role, const ColumnPlan& plan,
                         const std::vector<std::string>& headings) {
  if (role == kCode) return Tr("使わない (緯度・経度で置く)");
  if (role == kElevation) {
    std::string found;
    for (const int c : {plan.min_elevation, plan.max_elevation, plan.verbatim_elevation}) {
      if (c >= 0) found += (found.empty() ? "" : ", ") + headings[static_cast<std::size_t>(c)];
    }
    if (!found.empty()) return Tr("自動 ({})", found);
  }
  return Tr("なし");
}

// A role's list: the column each item stands for (-1: none).
struct RoleList {
  std::vector<std::string> items;
  std::vector<int> columns;
  int automatic = -1;  // the column a reader takes by its heading

  // A column that is not listed gives item 0, the one a reader takes by itself.
  std::size_t IndexOf(int column) const {
    const auto it = std::find(columns.begin(), columns.end(), column);
    return it == columns.end() ? 0 : static_cast<std::size_t>(it - columns.begin());
  }
};

RoleList ListFor(Role role, const TableColumnOffers& offers, const ColumnPlan& plan) {
  const std::vector<std::string>& headings = offers.headings;
  RoleList list;
  list.automatic = plan.*kRoles[role].automatic;
  const auto add = [&](int column) {
    if (column >= 0) {
      const std::string& heading = headings[static_cast<std::size_t>(column)];
      // A key can only hold a heading, so a column without one, or with one an earlier column has,
      // cannot be named and is not offered. With "code", "lat", "Lat", column 2 is dropped because
      // FindHeading gives 1.
      if (heading.empty() || FindHeading(headings, heading) != column) return;
    }
    if (std::find(list.columns.begin(), list.columns.end(), column) != list.columns.end()) return;
    list.columns.push_back(column);
    list.items.push_back(column >= 0 ? headings[static_cast<std::size_t>(column)]
                                     : NoColumnText(role, plan, headings));
  };
  // The automatic column must be added first, as item 0 is the fallback elsewhere; later repeats
  // are dropped. Automatic 2, offers 2 and 0, and four distinct headings give the order 2, 0, 1,
  // 3.
  add(list.automatic);
  for (const std::size_t c : (offers.*kRoles[role].offer).columns) add(static_cast<int>(c));
  for (std::size_t c = 0; c < headings.size(); ++c) add(static_cast<int>(c));
  if (role == kCode) add(-1);
  return list;
}

// The item each list shows chosen at first: the column the board's key
// names, the code's none when latitude and longitude are named without it.
std::size_t FirstChoice(Role role, const RoleList& list, const Board& board,
                        const std::vector<std::string>& headings) {
  if (role == kCode && board.CodeColumn.empty() &&
      (!board.LatColumn.empty() || !board.LonColumn.empty())) {
    return list.IndexOf(-1);
  }
  const std::string& key = board.*kRoles[role].key;
  // An empty key means the automatic column, item 0. A key whose heading is not in the table gives
  // -1: the item of no column where the list has one, else item 0.
  return key.empty() ? 0 : list.IndexOf(FindHeading(headings, key));
}

}  // namespace

bool TableColumnsFit(const MainForm& form, const std::string& path) {
  const DataReading reading = ReadingFor(form, path);
  if (!IsTableFile(path, reading)) return true;
  const std::vector<std::string> headings = TableHeadingsOf(path);
  // Without headings there is nothing to choose, so the file passes here as it does in
  // AskTableColumns.
  if (headings.empty()) return true;
  std::string missing;
  const ColumnPlan plan = PlanColumns(headings, reading.columns, &missing);
  return missing.empty() && (plan.code >= 0 || plan.HasPosition());
}

bool AskTableColumns(MainForm& form, UiServices& ui, const std::string& path) {
  if (!IsTableFile(path, ReadingFor(form, path))) return true;
  const TableGlance glance = TableGlanceOf(path, kGlanceRows);
  const std::vector<std::string>& headings = glance.headings;
  // An empty table has nothing to choose; its drawing says so.
  if (headings.empty()) return true;
  const TableColumnOffers offers = OfferColumns(headings);
  // Planned without the board's keys, so that "automatic" means what the headings alone give; the
  // test for an empty key below relies on this.
  const ColumnPlan plan = PlanColumns(headings, {});
  std::array<RoleList, kRoleCount> lists;
  std::vector<ListQuestion> questions(kRoleCount);
  for (int r = 0; r < kRoleCount; ++r) {
    const auto role = static_cast<Role>(r);
    lists[r] = ListFor(role, offers, plan);
    questions[r] = {std::string(Translated(kRoles[r].caption)), lists[r].items,
                    FirstChoice(role, lists[r], form.board, headings)};
  }
  const std::string prompt = Tr("{} のどの列を使うかを選んでください", NamePart(path));
  for (;;) {
    const auto answer = ui.ChooseFromLists(kCaption, prompt, glance, questions);
    // An answer without one item per role counts as a cancel, since the loop below reads an item
    // for each.
    if (!answer || answer->size() != kRoleCount) return false;
    std::array<int, kRoleCount> column{};
    for (int r = 0; r < kRoleCount; ++r) {
      const std::size_t item = (*answer)[r] < lists[r].columns.size() ? (*answer)[r] : 0;
      column[r] = lists[r].columns[item];
      // Kept so that a question asked again shows what the user picked, not the first choices.
      questions[r].chosen = item;
    }
    if (column[kCode] < 0 && (column[kLat] < 0 || column[kLon] < 0)) {
      ui.ShowMessage(Tr("メッシュコードの列か、緯度と経度の列を選んでください"), kCaption,
                     MessageKind::kWarning);
      continue;
    }
    // Only for a role with a column: -1 would index far outside the headings.
    const auto heading = [&](Role r) { return headings[static_cast<std::size_t>(column[r])]; };
    // Empty for the column a reader takes by its heading.
    const auto key = [&](Role r) {
      return column[r] < 0 || column[r] == lists[r].automatic ? std::string() : heading(r);
    };
    Board& b = form.board;
    b.LatColumn = key(kLat);
    b.LonColumn = key(kLon);
    // If code, latitude and longitude are all found by heading and the user picks no code, all
    // three keys would be empty and a reader would take the code column again. The check above
    // ensures that both position columns exist here.
    if (column[kCode] < 0 && lists[kCode].automatic >= 0) {
      // Named, they leave the code column its heading gives unused.
      b.LatColumn = heading(kLat);
      b.LonColumn = heading(kLon);
    }
    b.CodeColumn = key(kCode);
    // The reverse case: with a latitude or longitude key set, an empty code key would mean no code
    // column, so an automatic one has to be named too.
    if (column[kCode] >= 0 && (!b.LatColumn.empty() || !b.LonColumn.empty())) {
      b.CodeColumn = heading(kCode);
    }
    b.GroupColumn = key(kGroup);
    b.ElevationColumn = key(kElevation);
    return true;
  }
}

Redraw ChooseDataFile(MainForm& form, UiServices& ui) {
  const std::optional<std::string> path = AskDataFileName(form, ui);
  // The data file is set last, so a cancel of either dialog leaves the old one in place.
  if (path && AskTableColumns(form, ui, *path)) SetDataFile(form, *path);
  return Redraw::kNone;
}

}  // namespace zelkov
