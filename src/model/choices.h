#pragma once
#include <array>
#include <cstddef>
#include <type_traits>

namespace zelkov {

// The kinds of sheet: the plan map alone, the two elevation profiles alone,
// or the plan map with the west-east profile above it and the south-north
// profile to its left.
enum class MapType : int { kPlan = 1, kProfiles = 2, kThreeView = 3 };

constexpr bool ShowsPlan(MapType t) { return t == MapType::kPlan || t == MapType::kThreeView; }
constexpr bool ShowsProfiles(MapType t) {
  return t == MapType::kProfiles || t == MapType::kThreeView;
}

// Which coastline the bundled Japan terrain file is drawn with: chosen by
// the plan map's scale, always the bundled one, or always the detailed one.
enum class CoastDetail : int { kAuto = 0, kNormal = 1, kFine = 2 };

// The settings file and the board's radio buttons keep each choice as its
// number, which is the enumerator's value; a number read from a file that
// names no enumerator is kept as it is, so that writing the file back keeps
// it. These two are where numbers and choices meet.
template <typename Choice>
requires std::is_enum_v<Choice>
constexpr Choice FromCode(int code) { return static_cast<Choice>(code); }
template <typename Choice>
requires std::is_enum_v<Choice>
constexpr int CodeOf(Choice choice) { return static_cast<int>(choice); }

// The row of a table of choices (below) whose choice has `code`; none when no
// row has it.
template <typename Row, std::size_t N>
constexpr const Row* FindChoice(const std::array<Row, N>& rows, int code) {
  for (const Row& row : rows) {
    if (CodeOf(row.code) == code) return &row;
  }
  return nullptr;
}

// Each table below has one row per choice, in the order of the board's
// buttons and the menu's items, with the texts they show (the window
// translates them). A button's and an item's name end in the code
// ("GScale10", "PlotSize10Item") but for the sheet sizes, whose rows name
// theirs.

// Plot precisions: where in its mesh cell a point is placed, the cell's
// centre at each size of cell, or for kDegrees where its latitude and
// longitude say (a mesh code's point: its second-order cell's south-west
// corner). The codes are GridSize's.
enum class Precision : int {
  kDegrees = 0,
  kThird = 1,
  kDouble = 2,
  kFiveFold = 5,
  kSecond = 10,
  kHalf = 12,
  kQuarter = 14,
};
struct PrecisionInfo {
  Precision code;
  int lat_cells, lon_cells;   // cells per degree of latitude and of longitude; 0: no cell
  double cell_lat, cell_lon;  // a cell's extent in degrees, 1 / those counts
  const char* caption;        // the status bar's and the sheet's note: "10km mesh"
  const char* board_caption;  // button GScale<code>
  const char* menu_caption;   // item PlotSize<code>Item
};
constexpr PrecisionInfo PrecisionRow(Precision code, int lat_cells, int lon_cells,
                                     const char* caption, const char* board_caption,
                                     const char* menu_caption) {
  // The extents are worked out when compiling: a plotting run asks for them
  // at every point.
  return {code,
          lat_cells,
          lon_cells,
          lat_cells ? 1.0 / lat_cells : 0,
          lon_cells ? 1.0 / lon_cells : 0,
          caption,
          board_caption,
          menu_caption};
}
inline constexpr std::array kPrecisions{
    PrecisionRow(Precision::kSecond, 12, 8, "10km mesh", "２次(10km)区画", "２次(10km)メッシュ"),
    PrecisionRow(Precision::kFiveFold, 24, 16, "5km mesh", "５倍(5km)区画", "５倍(5km)メッシュ"),
    PrecisionRow(Precision::kDouble, 60, 40, "2km mesh", "２倍(2km)区画", "２倍(2km)メッシュ"),
    PrecisionRow(Precision::kThird, 120, 80, "1km mesh", "３次(1km)区画", "３次(1km)メッシュ"),
    PrecisionRow(Precision::kHalf, 240, 160, "500m mesh", "1/2(500m)区画", "1/2(500m)メッシュ"),
    PrecisionRow(Precision::kQuarter, 480, 320, "250m mesh", "1/4(250m)区画", "1/4(250m)メッシュ"),
    PrecisionRow(Precision::kDegrees, 0, 0, "Lat./Lon.", "経度・緯度", "経度・緯度による"),
};
constexpr const PrecisionInfo* FindPrecision(int code) { return FindChoice(kPrecisions, code); }

// Division lines on the sheet: none, the lines of the first, second or third
// order of the regional mesh (each with the coarser orders over it), or the
// graticule of the axis scales. The codes are MScale's.
enum class DivisionLines : int {
  kNone = 0,
  kFirst = 1,
  kSecond = 2,
  kThird = 3,
  kGraticule = 4,
};
struct DivisionLinesInfo {
  DivisionLines code;
  double lat_cells, lon_cells;  // the order's cells per degree; 0: no mesh order
  double cell_lat, cell_lon;    // its cell in degrees, 1 / those counts
  const char* caption;          // the order as messages name it: "第1次区画線"
  const char* board_caption;    // button MScale<code>
  const char* menu_caption;     // item MScale<code>Item
};
constexpr DivisionLinesInfo DivisionLinesRow(DivisionLines code, double lat_cells, double lon_cells,
                                             const char* caption, const char* board_caption,
                                             const char* menu_caption) {
  return {code,
          lat_cells,
          lon_cells,
          lat_cells != 0 ? 1.0 / lat_cells : 0,
          lon_cells != 0 ? 1.0 / lon_cells : 0,
          caption,
          board_caption,
          menu_caption};
}
inline constexpr std::array kDivisionLines{
    DivisionLinesRow(DivisionLines::kNone, 0, 0, "区画線なし", "区画線なし", "区画線表示なし"),
    DivisionLinesRow(DivisionLines::kGraticule, 0, 0, "経度緯度線", "経度緯度線", "経度緯度線表示"),
    // A first-order cell is 40' of latitude by 1 degree of longitude.
    DivisionLinesRow(DivisionLines::kFirst, 1.5, 1, "第1次区画線", "１次区画線", "一次区画線表示"),
    DivisionLinesRow(DivisionLines::kSecond, 12, 8, "第2次区画線", "２次区画線", "二次区画線表示"),
    DivisionLinesRow(DivisionLines::kThird, 120, 80, "第3次区画線", "３次区画線", "三次区画線表示"),
};
constexpr const DivisionLinesInfo& DivisionLinesOf(DivisionLines code) {
  return *FindChoice(kDivisionLines, CodeOf(code));
}
constexpr const DivisionLinesInfo* FindDivisionLines(int code) {
  return FindChoice(kDivisionLines, code);
}

// The finished widths a sheet can be given. The codes are SheetSize's.
enum class SheetPreset : int { kWidth600 = 0, kWidth800 = 1, kA6 = 2, kA5 = 3, kA4 = 4 };
struct SheetPresetInfo {
  SheetPreset code;
  int width;                  // px
  const char* name;           // the word the command line takes: "A4"
  const char* board_button;   // the board's button
  const char* board_caption;  // and its caption
  const char* menu_item;      // the menu's item
  const char* menu_caption;   // and its caption
};
inline constexpr std::array kSheetPresets{
    SheetPresetInfo{SheetPreset::kWidth600, 600, "600", "SheetSizeW6", "幅 600 px",
                    "ShowW4SizeItem", "幅 600 pix"},
    SheetPresetInfo{SheetPreset::kWidth800, 800, "800", "SheetSizeW8", "幅 800 px",
                    "ShowW6SizeItem", "幅 800 pix"},
    SheetPresetInfo{SheetPreset::kA6, 1240, "A6", "SheetSizeA6", "Ａ６版相当", "ShowA6SizeItem",
                    "Ａ６版相当"},
    SheetPresetInfo{SheetPreset::kA5, 1750, "A5", "SheetSizeA5", "Ａ５版相当", "ShowA5SizeItem",
                    "Ａ５版相当"},
    SheetPresetInfo{SheetPreset::kA4, 2480, "A4", "SheetSizeA4", "Ａ４版相当", "ShowA4SizeItem",
                    "Ａ４版相当"},
};
constexpr const SheetPresetInfo* FindSheetPreset(int code) {
  return FindChoice(kSheetPresets, code);
}

}  // namespace zelkov
