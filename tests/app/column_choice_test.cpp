/*
 * Runs the dialog that asks which columns of a table hold the code, the position, the group and
 * the elevation, with scripted answers in place of a user. A test writes a small table, sets board
 * keys or queues answers in ui_.lists_answers, and calls the command. It then reads the lists
 * shown from ui_.list_forms, which pile up from call to call until cleared, and the result from
 * the column keys on form_.board. An answer is one item index per list, in the order of the enum
 * below.
 */
#include "app/column_choice.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "data/data_records.h"
#include "data/table_columns.h"
#include "support/scripted_ui.h"
#include "support/temp_dir.h"

namespace zelkov {
namespace {

using Items = std::vector<std::string>;
using Answer = std::vector<std::size_t>;
enum { kCode, kLat, kLon, kGroup, kElevation };

// googletest builds a new fixture for each test, so keys and queued answers do not pass from one
// test to another; within a test they stay until it resets them.
class ColumnChoice : public testing::Test {
 protected:
  TempDir dir_;
  MainForm form_;
  ScriptedUi ui_;

  void SetUp() override { StartForm(form_, "", dir_.Path("z.ini")); }

  // The lists the data dialog shows for a table of these headings.
  std::vector<ListQuestion> ListsFor(const std::string& header) {
    const std::string table = dir_.Write("t.csv", header + "\n");
    ui_.list_forms.clear();
    // With no answer queued the dialog counts as cancelled, but its lists have been recorded by
    // then.
    EXPECT_FALSE(AskTableColumns(form_, ui_, table)) << "cancelled";
    // front() of an empty vector is undefined, so a missing form gives an empty list, which the
    // caller's check for five lists reports with the header.
    return ui_.list_forms.empty() ? std::vector<ListQuestion>{} : ui_.list_forms.front();
  }
};

// Item 0 is the column found by heading, or else the entry for none or automatic. With KEY_CODE
// found, the entry for using no code goes last; in the Darwin Core table, where no code column is
// found, it goes first. The automatic elevation entry is followed by the two columns it names,
// then by the others.
TEST_F(ColumnChoice, EachListOffersTheColumnItsHeadingGivesThenTheLikelyThenTheRest) {
  struct Case {
    const char* header;
    std::vector<Items> lists;  // code, latitude, longitude, group, elevation
  } cases[] = {
      {"species,lat,lon,KEY_CODE,標高",
       {{"KEY_CODE", "species", "lat", "lon", "標高", "使わない (緯度・経度で置く)"},
        {"lat", "species", "lon", "KEY_CODE", "標高"},
        {"lon", "species", "lat", "KEY_CODE", "標高"},
        {"なし", "species", "lat", "lon", "KEY_CODE", "標高"},
        {"標高", "species", "lat", "lon", "KEY_CODE"}}},
      // Darwin Core: no code column, elevations from the range columns.
      {"scientificName,decimalLatitude,decimalLongitude,minimumElevationInMeters,"
       "maximumElevationInMeters",
       {{"使わない (緯度・経度で置く)", "scientificName", "decimalLatitude", "decimalLongitude",
         "minimumElevationInMeters", "maximumElevationInMeters"},
        {"decimalLatitude", "scientificName", "decimalLongitude", "minimumElevationInMeters",
         "maximumElevationInMeters"},
        {"decimalLongitude", "scientificName", "decimalLatitude", "minimumElevationInMeters",
         "maximumElevationInMeters"},
        {"なし", "scientificName", "decimalLatitude", "decimalLongitude",
         "minimumElevationInMeters", "maximumElevationInMeters"},
        {"自動 (minimumElevationInMeters, maximumElevationInMeters)", "minimumElevationInMeters",
         "maximumElevationInMeters", "scientificName", "decimalLatitude", "decimalLongitude"}}},
      // A heading a key cannot tell from an earlier one, and an empty one,
      // are no items.
      {"mesh,,MESH,x",
       {{"mesh", "x", "使わない (緯度・経度で置く)"},
        {"なし", "mesh", "x"},
        {"なし", "mesh", "x"},
        {"なし", "mesh", "x"},
        {"なし", "mesh", "x"}}},
  };
  for (const Case& c : cases) {
    const std::vector<ListQuestion> lists = ListsFor(c.header);
    ASSERT_EQ(lists.size(), 5u) << c.header;
    for (std::size_t i = 0; i < lists.size(); ++i) {
      EXPECT_EQ(lists[i].items, c.lists[i]) << c.header << " list " << i;
      EXPECT_EQ(lists[i].chosen, 0u) << c.header << " list " << i;
    }
  }
  // The glance keeps the headings as they stand in the file, the empty one and the repeated MESH
  // included, though the lists leave both out.
  EXPECT_EQ(ui_.glances.back().headings, (Items{"mesh", "", "MESH", "x"}));
}

// Every answer to a table's lists is kept so that the reader takes exactly
// the columns chosen, and asked again it shows the same answer.
TEST_F(ColumnChoice, TheKeysReadTheTableAsAnsweredAndShowTheAnswerAgain) {
  const std::string table = dir_.Write("t.csv",
                                       "KEY_CODE,lat,lon,y,x,species\n"
                                       "53394611,35.1,139.1,35.2,139.2,Apis\n");
  const std::vector<std::string> headings = {"KEY_CODE", "lat", "lon", "y", "x", "species"};
  ASSERT_FALSE(AskTableColumns(form_, ui_, table));
  // A copy, because list_forms is cleared in the loop below and a reference into it would dangle.
  const std::vector<ListQuestion> lists = ui_.list_forms.front();
  // The column an item stands for, -1 for none.
  const auto column_of = [&](int list, std::size_t item) {
    const std::string& text = lists[list].items[item];
    for (std::size_t c = 0; c < headings.size(); ++c) {
      if (headings[c] == text) return static_cast<int>(c);
    }
    // Entries such as なし match no heading; -1 is also what the plan must hold for a column not
    // used.
    return -1;
  };
  int answers = 0;
  for (std::size_t code = 0; code < lists[kCode].items.size(); ++code) {
    for (std::size_t lat = 0; lat < lists[kLat].items.size(); ++lat) {
      for (std::size_t lon = 0; lon < lists[kLon].items.size(); ++lon) {
        // Group and elevation are derived from the three counters instead of two more loops. With
        // seven group items, code 6, lat 5 and lon 4 give 15 % 7 = 1.
        const std::size_t group = (code + lat + lon) % lists[kGroup].items.size();
        const std::size_t elevation = (code * 3 + lon) % lists[kElevation].items.size();
        const Answer answer = {code, lat, lon, group, elevation};
        // Drops the keys stored by the previous round, so that only this answer can decide the
        // plan.
        form_.board = Board{};
        // Two calls follow: the first takes the answer, the second gets the cancel and so only
        // shows what the stored keys select.
        ui_.lists_answers = {answer, std::nullopt};
        ui_.list_forms.clear();
        ASSERT_TRUE(AskTableColumns(form_, ui_, table));
        const Board& b = form_.board;
        const std::string keys = "code=" + b.CodeColumn + " lat=" + b.LatColumn +
                                 " lon=" + b.LonColumn + " group=" + b.GroupColumn +
                                 " elevation=" + b.ElevationColumn;
        std::string missing;
        const ColumnPlan plan = PlanColumns(headings, ReadingFor(form_, table).columns, &missing);
        EXPECT_TRUE(missing.empty()) << keys;
        EXPECT_EQ(plan.code, column_of(kCode, code)) << keys;
        EXPECT_EQ(plan.lat, column_of(kLat, lat)) << keys;
        EXPECT_EQ(plan.lon, column_of(kLon, lon)) << keys;
        EXPECT_EQ(plan.group, column_of(kGroup, group)) << keys;
        EXPECT_EQ(plan.elevation, column_of(kElevation, elevation)) << keys;

        EXPECT_FALSE(AskTableColumns(form_, ui_, table));
        ASSERT_EQ(ui_.list_forms.size(), 2u);
        for (int i = 0; i < 5; ++i) {
          EXPECT_EQ(ui_.list_forms[1][i].chosen, answer[i]) << keys << " list " << i;
        }
        ++answers;
      }
    }
  }
  // Seven code items (six columns and the entry for none) times six latitude and six longitude
  // items make 252; an empty list would end the loops early and fail here.
  EXPECT_EQ(answers, 7 * 6 * 6);
}

TEST_F(ColumnChoice, KeysNameTheFirstChoicesWhateverTheirCase) {
  const std::string table = dir_.Write("t.csv", "code,Species,period\n");
  form_.board.GroupColumn = "species";
  form_.board.ElevationColumn = "altitude";  // not in this table: its first item
  ASSERT_FALSE(AskTableColumns(form_, ui_, table));
  const std::vector<ListQuestion>& lists = ui_.list_forms.front();
  // Compared by text, not index: the key species in lower case must select the heading Species.
  EXPECT_EQ(lists[kGroup].items[lists[kGroup].chosen], "Species");
  EXPECT_EQ(lists[kElevation].chosen, 0u);
}

TEST_F(ColumnChoice, NoCodeAndNoPositionIsAskedAgainAndCancelKeepsTheKeys) {
  const std::string table = dir_.Write("t.csv", "m3,sp\n53394611,a\n");
  form_.board.GroupColumn = "old";
  // First no code column (the first item, as none is found by heading),
  // then the code column m3 and the group sp.
  ui_.lists_answers = {Answer{0, 0, 0, 2, 0}, Answer{1, 0, 0, 2, 0}};
  // One call takes both answers: with item 0 for code, latitude and longitude there is nothing to
  // place a point by, so it shows a message and opens the form a second time.
  ASSERT_TRUE(AskTableColumns(form_, ui_, table));
  ASSERT_EQ(ui_.list_forms.size(), 2u);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0], "表の列: メッシュコードの列か、緯度と経度の列を選んでください");
  EXPECT_EQ(ui_.list_forms[1][kGroup].chosen, 2u) << "the answer so far is shown again";
  EXPECT_EQ(form_.board.CodeColumn, "m3");
  EXPECT_EQ(form_.board.GroupColumn, "sp");
  EXPECT_TRUE(TableColumnsFit(form_, table));

  ui_.lists_answers = {std::nullopt};
  EXPECT_FALSE(AskTableColumns(form_, ui_, table));
  EXPECT_EQ(form_.board.CodeColumn, "m3");
  EXPECT_EQ(form_.board.GroupColumn, "sp");
}

TEST_F(ColumnChoice, OnlyTablesAreAskedAboutAndFit) {
  struct Case {
    const char* name;
    const char* text;
    const char* group_key;
    bool asked, fit;
  } cases[] = {
      {"a.grd", "東京\n53394611\n", "species", false, true},
      {"a.csv", "code,species\n", "", true, true},
      {"a.csv", "code,species\n", "SPECIES", true, true},
      {"a.csv", "code,species\n", "period", true, false},  // the key names no column
      {"a.csv", "x,y\n", "", true, false},                 // no code, no position
      {"a.csv", "", "", false, true},                      // an empty table has nothing to ask
      {"a.txt", "53394611\n", "", false, true},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.Write(c.name, c.text);
    form_.board.GroupColumn = c.group_key;
    ui_.list_forms.clear();
    // The result is left unchecked; with no answer queued an opened form is cancelled, so the keys
    // stay as set for the fit check below.
    AskTableColumns(form_, ui_, path);
    EXPECT_EQ(ui_.list_forms.size(), c.asked ? 1u : 0u) << c.name << " " << c.text;
    EXPECT_EQ(TableColumnsFit(form_, path), c.fit) << c.name << " " << c.text << c.group_key;
  }
}

TEST_F(ColumnChoice, TheDataFileIsChosenWithItsColumnsOrNotAtAll) {
  const std::string table = dir_.Write("蝶.csv", "code,species\n53394611,Apis\n");
  const std::string before = form_.board.EditGrdFile;
  ui_.open_answers = {table};
  ui_.lists_answers = {std::nullopt};
  ChooseDataFile(form_, ui_);
  EXPECT_EQ(form_.board.EditGrdFile, before) << "a cancel of the columns keeps the file";

  ui_.open_answers = {table};
  // Group item 1 is species although code comes first in the table, since likely columns are
  // listed before the rest.
  ui_.lists_answers = {Answer{0, 0, 0, 1, 0}};
  ChooseDataFile(form_, ui_);
  EXPECT_EQ(form_.board.EditGrdFile, table);
  EXPECT_EQ(form_.state.GrdFileName, table);
  EXPECT_EQ(form_.board.EditMapTitle, "三面分布図蝶");
  EXPECT_EQ(form_.board.GroupColumn, "species");
  EXPECT_EQ(ui_.glances.back().rows, (std::vector<std::vector<std::string>>{{"53394611", "Apis"}}));

  const std::string grd = dir_.Write("a.grd", "東京\n53394611\n");
  ui_.open_answers = {grd};
  ui_.list_forms.clear();
  ChooseDataFile(form_, ui_);
  EXPECT_EQ(form_.board.EditGrdFile, grd);
  EXPECT_TRUE(ui_.list_forms.empty()) << "a .grd file has no columns to ask about";
  EXPECT_EQ(form_.board.GroupColumn, "species");
}

}  // namespace
}  // namespace zelkov
