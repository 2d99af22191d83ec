/*
 * Moves the settings between an ini file and the form's board, legend, fonts and map state.
 * ReadSettings fills the model key by key, with a default for a missing one, then copies the
 * board's choices to the menus. StoreSettings does the reverse without changing the model, which
 * lets WriteSettings and SettingsText share it. The text it makes also serves to detect changes:
 * RememberSavedSettings keeps one copy and SettingsChanged compares a fresh one with it, so the
 * copy must be renewed after a read or a write.
 */
#include "settings/settings_file.h"

#include <string>

#include "geometry/marker_shapes.h"
#include "geometry/print_size.h"
#include "platform/atomic_file.h"
#include "platform/error.h"
#include "settings/board_commands.h"
#include "text/ini_file.h"
#include "text/message_text.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

constexpr const char* kDataFile = "DataFile";
constexpr const char* kMap = "Map";
constexpr const char* kLegend = "Legend";
constexpr const char* kFont = "Font";

std::string MarkSection(int group) { return "PMark" + std::to_string(group); }

bool OneOf(int v, std::initializer_list<int> values) {
  for (int x : values) {
    if (v == x) return true;
  }
  return false;
}

// A radio group takes a stored value only when one of its buttons stands for
// it; otherwise the button checked before stays checked.
void CheckIfListed(RadioGroup<int>& group, int value, bool listed) {
  if (listed) group.Check(value);
}

// A combo box keeps an item index only inside its list.
int ItemIndex(int value, int items) { return value >= 0 && value < items ? value : -1; }

// Text keys of the DataFile and Map sections with the edits they fill.
template <typename B, typename Fn>
void ForEachTextKey(B& b, Fn fn) {
  // One table serves both directions: with a Board the callback can fill the edits, with a const
  // Board it can only read them. StoreSettings hooks further keys onto GrdFile, so renaming that
  // key here alone would drop them from the saved file.
  fn(kDataFile, "Title", std::string(Translated("三面分布図")).c_str(), b.EditTitle);
  fn(kDataFile, "MapFile", "三面図日本全国.mdt", b.EditMapFile);
  fn(kDataFile, "GrdFile", "ZKSample.grd", b.EditGrdFile);
  fn(kMap, "GY1", "24.000", b.EditGY1);
  fn(kMap, "GY2", "46.000", b.EditGY2);
  fn(kMap, "GX1", "122.000", b.EditGX1);
  fn(kMap, "GX2", "150.000", b.EditGX2);
  fn(kMap, "GH2", "3900", b.EditGH2);
  fn(kMap, "WLat", "120", b.EditWLat);
  fn(kMap, "WLon", "120", b.EditWLon);
  fn(kMap, "WEle", "1000", b.EditWEle);
}

void ReadMarkGroups(const IniFile& ini, MainForm& form) {
  for (int i = 1; i <= 6; ++i) {
    const std::string section = MarkSection(i);
    LegendRow& row = form.legend.Row(i);
    row.MarkIndex =
        ItemIndex(ini.ReadInteger(section, "Styl", i), static_cast<int>(kMarkShapes.size()));
    row.SizeText = ini.ReadString(section, "Size", std::to_string(kDefaultMarkerSize));
    row.SwatchColor = static_cast<Color>(ini.ReadInteger(section, "bcol", 0xFF00FF));
    row.Rim = ini.ReadBool(section, "pcol", true);
    try {
      form.state.MarkStyles[i] = RowStyle(row);
    } catch (const UserError& e) {
      // One bad value costs only itself: the key takes its default and
      // reading goes on.
      form.warnings.push_back(Tr("{} の [{}] Size: {}: 既定の {} にしました", ini.Path(), section,
                                 e.what(), kDefaultMarkerSize));
      // The row's text is replaced as well, so the legend editor holds the default and the next
      // save writes it.
      row.SizeText = std::to_string(kDefaultMarkerSize);
      form.state.MarkStyles[i] = RowStyle(row);
    }
  }
}

// Keys an older file does not have are written only when they hold
// something or the file has them already, so that such a file is saved as
// it was.
void WriteNewString(IniFile& ini, const char* section, const char* key, const std::string& v) {
  if (!v.empty() || ini.KeyExists(section, key)) ini.WriteString(section, key, v);
}
// A false is written only over a key already in the file, so that an old true there does not
// survive.
void WriteNewBool(IniFile& ini, const char* section, const char* key, bool v) {
  if (v || ini.KeyExists(section, key)) ini.WriteBool(section, key, v);
}

// The smallest text size, 0 (off) when the key is missing or unreadable; a
// size beyond what a sheet can hold is refused with a warning.
double ReadMinTextPt(const IniFile& ini, MainForm& form) {
  const double points = ini.ReadFloat(kFont, "MinTextPt", 0);
  // A NaN fails both comparisons and so ends in the warning below, like a size out of range.
  if (points >= 0 && points <= kMostMinTextPt) return points;
  form.warnings.push_back(
      Tr("{} の [Font] MinTextPt: {} pt は 0 ～ {} pt の外です: 文字の大きさは変えません",
         ini.Path(), FloatToStr(points), FloatToStr(kMostMinTextPt)));
  return 0;
}

// Copies whole radio groups, checked button included, so the menus mark what the board shows even
// where a stored code was not listed and the earlier button stayed checked.
void AlignMenusWithBoard(MainForm& form) {
  const Board& b = form.board;
  Menus& m = form.menus;
  m.ShowTitleItem = b.ShowTitle;
  m.ShowLegendItem = form.legend.ShowLegend;
  m.MapTypeItems = b.MapType;
  m.MScaleItems = b.MScale;
  m.AdminLineItem = b.WithAdmin;
  m.SnapToCellItem = b.SnapToCell;
  m.Jis2kmItem = b.Jis2km;
  m.PlotSizeItems = b.GScale;
  m.SheetSizeItems = b.SheetSize;
}

}  // namespace

void ReadIniFile(MainForm& form) { ReadSettings(IniFile(form.state.IniFileName), form); }

void WriteIniFile(MainForm& form) {
  // Before the old file is read: a device or FIFO could be read forever.
  RequireReplaceable(form.state.IniFileName);
  // Loading the old file first keeps its other lines and lets the KeyExists tests in StoreSettings
  // see which keys it has.
  IniFile ini(form.state.IniFileName);
  WriteSettings(form, ini);
  ini.Save();
}

void ReadSettings(const IniFile& ini, MainForm& form) {
  Board& b = form.board;
  MapState& s = form.state;

  ForEachTextKey(b, [&](const char* section, const char* key, const char* def, std::string& edit) {
    edit = ini.ReadString(section, key, def);
  });
  form.manual_url = ini.ReadString(kDataFile, "ManualURL", kDefaultManualUrl);
  b.CodeColumn = ini.ReadString(kDataFile, "CodeColumn", "");
  b.LatColumn = ini.ReadString(kDataFile, "LatColumn", "");
  b.LonColumn = ini.ReadString(kDataFile, "LonColumn", "");
  b.GroupColumn = ini.ReadString(kDataFile, "GroupColumn", "");
  b.ElevationColumn = ini.ReadString(kDataFile, "ElevationColumn", "");
  b.DataIsTable = ini.ReadBool(kDataFile, "Table", false);
  // Must follow the title and GrdFile edits, from which it builds the in-map title. The edits are
  // plain strings here, so filling them does not start the change handler by itself.
  EditTitleChange(b);

  const int maps_type = ini.ReadInteger(kMap, "MapsType", CodeOf(MapType::kThreeView));
  s.MapsType = FromCode<MapType>(maps_type);
  // A code of 7 checks nothing, so an earlier button, say 3, stays checked; the next save then
  // writes 3, because StoreSettings prefers the checked button to the state.
  CheckIfListed(b.MapType, maps_type, OneOf(maps_type, {1, 2, 3}));
  const int sheet_size = ini.ReadInteger(kMap, "SheetSize", CodeOf(SheetPreset::kA5));
  s.SheetSize = FromCode<SheetPreset>(sheet_size);
  CheckIfListed(b.SheetSize, sheet_size, FindSheetPreset(sheet_size));
  b.IsMapFrame = ini.ReadBool(kMap, "IsMapFrame", true);
  s.GridSize = ini.ReadInteger(kMap, "GridSize", 10);
  CheckIfListed(b.GScale, s.GridSize, FindPrecision(s.GridSize));

  b.MapColorBtn.FontColor = static_cast<Color>(ini.ReadInteger(kMap, "MapLineColor", 0));
  b.SubColorBtn.FontColor = static_cast<Color>(ini.ReadInteger(kMap, "SubLineColor", 0x808080));
  b.MshColorBtn.FontColor = static_cast<Color>(ini.ReadInteger(kMap, "MshLineColor", 0xFFFF00));

  // The captions are not stored; they are rebuilt from the values read, as the click handlers do
  // after a change.
  s.WcoastL = ini.ReadInteger(kMap, "WcoastL", 1);
  b.MapColorBtn.Caption = CoastCaption(s.WcoastL);
  s.WadminL = ini.ReadInteger(kMap, "WadminL", 1);
  b.SubColorBtn.Caption = AdminCaption(s.WadminL);
  s.WmeshL = ini.ReadInteger(kMap, "WmeshL", 1);
  b.MshColorBtn.Caption = MeshCaption(s.WmeshL);

  s.MScale = ini.ReadInteger(kMap, "MScale", 1);
  CheckIfListed(b.MScale, s.MScale, FindDivisionLines(s.MScale));

  b.WithAdmin = ini.ReadBool(kMap, "WithAdmin", false);
  b.ShowTitle = ini.ReadBool(kMap, "ShowTitle", true);
  b.SnapToCell = ini.ReadBool(kMap, "SnapToCell", false);
  b.Jis2km = ini.ReadBool(kMap, "Jis2km", false);
  b.Detail =
      FromCode<CoastDetail>(ini.ReadInteger(kMap, "CoastDetail", CodeOf(CoastDetail::kAuto)));
  b.BlackK = ini.ReadBool(kMap, "BlackK", false);
  b.EditWidthMm = ini.ReadString(kMap, "WidthMm", "");
  form.legend.ShowLegend = ini.ReadBool(kLegend, "ShowLegend", true);
  form.legend.LegendFrame = ini.ReadBool(kLegend, "LegendFrame", true);
  form.legend.EditLabelX = ini.ReadString(kLegend, "LabX", "25");
  form.legend.EditLabelY = ini.ReadString(kLegend, "LabY", "25");

  ReadMarkGroups(ini, form);

  form.sheet_font.name = ini.ReadString(kFont, "FontName", "ＭＳ Ｐ明朝");
  form.sheet_font.size = ini.ReadInteger(kFont, "FontSize", 10);
  // StoreSettings writes FontSize from the state, so it has to be set here as well as in the sheet
  // font.
  s.FontSize = form.sheet_font.size;
  form.layers.CanvasM.font().name = form.sheet_font.name;
  form.layers.CanvasM.font().size = form.sheet_font.size;
  s.ScaleFactorLegend = ini.ReadFloat(kFont, "ScaleFactorLegend", 1.2);
  s.ScaleFactorHeader = ini.ReadFloat(kFont, "ScaleFactorHeader", 1.5);
  s.MinTextPt = ReadMinTextPt(ini, form);

  // Comes last because the menus are copied from the board and legend filled above.
  AlignMenusWithBoard(form);
}

namespace {

// Every setting into `ini`. A radio group with no button checked stores the
// map state's value.
void StoreSettings(const MainForm& form, IniFile& ini) {
  const Board& b = form.board;
  const MapState& s = form.state;

  ForEachTextKey(b,
                 [&](const char* section, const char* key, const char*, const std::string& edit) {
                   ini.WriteString(section, key, edit);
                   // Compared as string_view because == on two char pointers would compare
                   // addresses. After GrdFile the remaining DataFile keys follow at once, before
                   // the first Map key.
                   if (std::string_view(key) != "GrdFile") return;
                   ini.WriteString(kDataFile, "ManualURL", form.manual_url);
                   WriteNewString(ini, kDataFile, "CodeColumn", b.CodeColumn);
                   WriteNewString(ini, kDataFile, "LatColumn", b.LatColumn);
                   WriteNewString(ini, kDataFile, "LonColumn", b.LonColumn);
                   WriteNewString(ini, kDataFile, "GroupColumn", b.GroupColumn);
                   WriteNewString(ini, kDataFile, "ElevationColumn", b.ElevationColumn);
                   WriteNewBool(ini, kDataFile, "Table", b.DataIsTable);
                 });

  // The checked button wins over the state: with 2 checked and the state at 3, 2 is written.
  // SheetSize, GridSize and MScale follow the same rule.
  ini.WriteInteger(kMap, "MapsType", b.MapType.Checked().value_or(CodeOf(s.MapsType)));
  ini.WriteInteger(kMap, "SheetSize", b.SheetSize.Checked().value_or(CodeOf(s.SheetSize)));
  ini.WriteBool(kMap, "IsMapFrame", b.IsMapFrame);
  ini.WriteInteger(kMap, "GridSize", b.GScale.Checked().value_or(s.GridSize));

  ini.WriteInteger(kMap, "MapLineColor", static_cast<int>(b.MapColorBtn.FontColor));
  ini.WriteInteger(kMap, "SubLineColor", static_cast<int>(b.SubColorBtn.FontColor));
  ini.WriteInteger(kMap, "MshLineColor", static_cast<int>(b.MshColorBtn.FontColor));
  ini.WriteInteger(kMap, "WcoastL", s.WcoastL);
  ini.WriteInteger(kMap, "WadminL", s.WadminL);
  ini.WriteInteger(kMap, "WmeshL", s.WmeshL);
  ini.WriteInteger(kMap, "MScale", b.MScale.Checked().value_or(s.MScale));
  ini.WriteBool(kMap, "WithAdmin", b.WithAdmin);
  ini.WriteBool(kMap, "ShowTitle", b.ShowTitle);
  WriteNewBool(ini, kMap, "SnapToCell", b.SnapToCell);
  WriteNewBool(ini, kMap, "Jis2km", b.Jis2km);
  // The default is left out of a file that lacks the key but written over an existing one, or the
  // earlier choice would come back at the next read.
  if (b.Detail != CoastDetail::kAuto || ini.KeyExists(kMap, "CoastDetail"))
    ini.WriteInteger(kMap, "CoastDetail", CodeOf(b.Detail));
  WriteNewBool(ini, kMap, "BlackK", b.BlackK);
  WriteNewString(ini, kMap, "WidthMm", b.EditWidthMm);

  ini.WriteBool(kLegend, "ShowLegend", form.legend.ShowLegend);
  ini.WriteBool(kLegend, "LegendFrame", form.legend.LegendFrame);
  ini.WriteString(kLegend, "LabX", form.legend.EditLabelX);
  ini.WriteString(kLegend, "LabY", form.legend.EditLabelY);

  for (int i = 1; i <= 6; ++i) {
    const std::string section = MarkSection(i);
    const LegendRow& row = form.legend.Row(i);
    ini.WriteInteger(section, "Styl", row.MarkIndex);
    ini.WriteString(section, "Size", row.SizeText);
    ini.WriteInteger(section, "bcol", static_cast<int>(row.SwatchColor));
    ini.WriteBool(section, "pcol", row.Rim);
  }

  ini.WriteString(kFont, "FontName", form.sheet_font.name);
  ini.WriteInteger(kFont, "FontSize", s.FontSize);
  ini.WriteFloat(kFont, "ScaleFactorLegend", s.ScaleFactorLegend);
  ini.WriteFloat(kFont, "ScaleFactorHeader", s.ScaleFactorHeader);
  // 0 means off. If a file's MinTextPt of -5 was refused, the state holds 0, and since the key
  // exists the save replaces -5 with 0, so the warning does not return.
  if (s.MinTextPt > 0 || ini.KeyExists(kFont, "MinTextPt"))
    ini.WriteFloat(kFont, "MinTextPt", s.MinTextPt);
}

// Writing the settings also gives the map state the board's checked choices.
void TakeCheckedChoices(MainForm& form) {
  const Board& b = form.board;
  MapState& s = form.state;
  // Unlike SetParameter, this leaves SheetWidth and the menus alone; with nothing checked a value
  // stays as it is.
  if (auto t = b.MapType.Checked()) s.MapsType = FromCode<MapType>(*t);
  if (auto z = b.SheetSize.Checked()) s.SheetSize = FromCode<SheetPreset>(*z);
  s.GridSize = b.GScale.Checked().value_or(s.GridSize);
  s.MScale = b.MScale.Checked().value_or(s.MScale);
}

}  // namespace

void WriteSettings(MainForm& form, IniFile& ini) {
  StoreSettings(form, ini);
  TakeCheckedChoices(form);
}

// Saves nothing: the bytes are returned from memory. As the same routine fills the real file, a
// key added to StoreSettings takes part in the change test by itself.
std::string SettingsText(const MainForm& form) {
  IniFile ini("");
  StoreSettings(form, ini);
  return ini.Bytes();
}

// Called after reading, when refused values have already been replaced, it keeps those corrections
// from counting as changes.
void RememberSavedSettings(MainForm& form) { form.saved_settings = SettingsText(form); }

// Compares the resulting values, not the steps taken: a box switched on and off again counts as
// unchanged.
bool SettingsChanged(const MainForm& form) { return SettingsText(form) != form.saved_settings; }

}  // namespace zelkov
