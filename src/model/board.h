#pragma once
#include <optional>
#include <string>

#include "model/choices.h"
#include "model/paper.h"
#include "model/radio_group.h"
#include "platform/color.h"
#include "text/catalogue.h"

namespace zelkov {

// A colour button of the board: a small white panel whose caption is drawn in
// the line colour.
struct ColorButton {
  Color FontColor = 0;
  std::string Caption;
  bool operator==(const ColorButton&) const = default;
};

// Captions of the colour buttons by line width.
inline const char* CoastCaption(int width) { return width == 1 ? "───" : "━━━"; }
inline const char* AdminCaption(int width) { return width == 1 ? "------" : "━━━"; }
inline const char* MeshCaption(int width) { return width == 1 ? "───" : "━━━"; }

// How messages name the board's number fields: by the captions the board
// shows beside them.
inline constexpr const char* kFieldSouth = "緯度範囲 南";
inline constexpr const char* kFieldNorth = "緯度範囲 北";
inline constexpr const char* kFieldWest = "経度範囲 西";
inline constexpr const char* kFieldEast = "経度範囲 東";
inline constexpr const char* kFieldTopElevation = "最大標高";
inline constexpr const char* kFieldLatInterval = "緯度 目盛幅";
inline constexpr const char* kFieldLonInterval = "経度 目盛幅";
inline constexpr const char* kFieldEleInterval = "標高 目盛幅";
inline constexpr const char* kFieldWidthMm = "印刷幅";

// The title of a sheet: the base title followed by the data file's name
// without its extension; in English with a blank between them.
inline std::string MapTitle(const std::string& title, const std::string& name) {
  const bool blank = MessageLanguage() == Language::kEnglish && !title.empty() && !name.empty() &&
                     title.back() != ' ';
  return title + (blank ? " " : "") + name;
}

// The settings board: the stored form of the settings between drawings. Each
// radio group holds the value its checked button stands for:
//   map type: HorizonMap 1, ProfileMap 2, CombineMap 3;
//   division lines: MScale<n> as n, a DivisionLines code;
//   precision: GScale<n> as n, a Precision code;
//   sheet size: SheetSizeW6, W8, A6, A5, A4 as their SheetPreset codes 0..4
// (the tables of model/choices.h).
struct Board {
  std::string EditTitle = Tr("三面分布図");
  std::string EditMapTitle = MapTitle(EditTitle, "ZKSample");
  bool ShowTitle = true;
  std::string EditIniFile = "Zelkov_M.ini";
  std::string EditMapFile = "三面図日本全国.mdt";
  std::string EditGrdFile = "ZKSample.grd";

  RadioGroup<int> MapType{3};
  RadioGroup<int> MScale{1};
  bool WithAdmin = false;
  RadioGroup<int> GScale{10};
  RadioGroup<int> SheetSize{3};

  ColorButton MapColorBtn{0x000000, "───"};
  ColorButton SubColorBtn{0x808080, "------"};
  ColorButton MshColorBtn{0xFFFF00, "───"};
  bool IsMapFrame = true;

  std::string EditGY1 = "24.000";
  std::string EditGY2 = "46.000";
  std::string EditWLat = "120";
  std::string EditGX1 = "122.000";
  std::string EditGX2 = "150.000";
  std::string EditWLon = "120";
  std::string EditGH2 = "3900";
  std::string EditWEle = "1000";

  // How data files are read: the table columns the user named (empty: found
  // by their headings), whether a file of any name is a table, whether
  // latitude/longitude points move to the centres of their cells.
  std::string CodeColumn;
  std::string LatColumn;
  std::string LonColumn;
  std::string GroupColumn;
  std::string ElevationColumn;
  bool DataIsTable = false;
  bool SnapToCell = false;
  // Records of a table uncertain by more metres than this are left out.
  std::optional<double> MaxUncertainty;
  // 9-digit 2 km codes in the standard form (digits 7 and 8 even, 0-8)
  // rather than as row and column 0-4.
  bool Jis2km = false;
  // The coastline of the bundled terrain file; a terrain file of the user's
  // is drawn as it is.
  CoastDetail Detail = CoastDetail::kAuto;
  // Vector pictures: black lines, fills and texts of a PDF in pure K rather
  // than RGB black, and a TIFF in CMYK with black in K alone; SVG texts as
  // glyph outlines (not stored).
  bool BlackK = false;
  bool SvgTextAsPaths = false;
  // The printed width of the sheet in millimetres; empty prints it at
  // 300 dpi. The paper a PDF or SVG page is (not stored).
  std::string EditWidthMm;
  PaperSize Paper = PaperSize::kNone;

  bool Visible = true;
  int Left = 34;
  int Top = 20;
};

// Most characters the user can type into each edit.
struct BoardMaxLength {
  static constexpr int kTitle = 80;
  static constexpr int kMapTitle = 80;
  static constexpr int kIniFile = 36;
  static constexpr int kMapFile = 36;
  static constexpr int kBound = 10;
  static constexpr int kTick = 6;
  static constexpr int kWidthMm = 6;
  static constexpr int kElevation = 6;
};

}  // namespace zelkov
