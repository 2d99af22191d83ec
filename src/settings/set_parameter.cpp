/*
 * Turns what the board's edits and buttons hold into the map state for a new drawing. SetParameter
 * reads the number fields first, in a fixed order, through helpers that throw UserError with the
 * field's name. The choices, files, colours and status panels are written only after those fields
 * have passed, so a bad number leaves them as they were, while the fields before it already hold
 * new values.
 */
#include "settings/set_parameter.h"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "geometry/print_size.h"
#include "geometry/projection.h"
#include "platform/error.h"
#include "platform/file_lookup.h"
#include "platform/path_parts.h"
#include "text/catalogue.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

double ReadReal(const std::string& text, const char* field) {
  if (auto v = ParseFloat(HalfWidthNumber(text))) return *v;
  throw UserError(Tr("{}（{}）", NotAFloatMessage(text), Translated(field)));
}

int ReadInteger(const std::string& text, const char* field) {
  if (auto v = ParseInt(HalfWidthNumber(text))) return *v;
  throw UserError(Tr("{}（{}）", NotAnIntegerMessage(text), Translated(field)));
}

// A printed width: a number of millimetres in the range a page can take.
double ReadWidthMm(const std::string& text) {
  const double mm = ReadReal(text, kFieldWidthMm);
  // Written as a negated range test so that a NaN, for which both comparisons are false, is
  // refused too.
  if (!(mm >= kLeastWidthMm && mm <= kMostWidthMm)) {
    throw UserError(Tr("{} が {} mm です: {} ～ {} mm にしてください", Translated(kFieldWidthMm),
                       FloatToStr(mm), FloatToStr(kLeastWidthMm), FloatToStr(kMostWidthMm)));
  }
  return mm;
}

}  // namespace

std::optional<std::string> PrecisionText(int grid_size) {
  if (const PrecisionInfo* p = FindPrecision(grid_size)) return p->caption;
  return std::nullopt;
}

void SetParameter(MainForm& form) {
  const Board& b = form.board;
  MapState& s = form.state;

  s.GY1 = ReadReal(b.EditGY1, kFieldSouth);
  s.GY2 = ReadReal(b.EditGY2, kFieldNorth);
  s.GX1 = ReadReal(b.EditGX1, kFieldWest);
  s.GX2 = ReadReal(b.EditGX2, kFieldEast);
  s.GH1 = 0;
  s.GH2 = ReadReal(b.EditGH2, kFieldTopElevation);
  s.WLat = ReadInteger(b.EditWLat, kFieldLatInterval);
  s.WLon = ReadInteger(b.EditWLon, kFieldLonInterval);
  s.WEle = ReadInteger(b.EditWEle, kFieldEleInterval);

  // An empty or all-blank field gives 0 and skips the range check; other text must be a width in
  // range.
  s.WidthMm =
      b.EditWidthMm.find_first_not_of(' ') == std::string::npos ? 0 : ReadWidthMm(b.EditWidthMm);

  // MY1 and MY2 derive from the two latitudes, so they are computed after both have been read.
  s.MY1 = MercY(s.GY1);
  s.MY2 = MercY(s.GY2);

  // With no button checked the state keeps its value and the menu its mark; the scale and sheet
  // size below work alike.
  if (auto t = b.MapType.Checked()) {
    s.MapsType = FromCode<MapType>(*t);
    form.menus.MapTypeItems.Check(*t);
  }
  if (auto m = b.MScale.Checked()) {
    s.MScale = *m;
    form.menus.MScaleItems.Check(*m);
  }
  form.menus.AdminLineItem = b.WithAdmin;
  if (auto z = b.SheetSize.Checked()) {
    if (const SheetPresetInfo* preset = FindSheetPreset(*z)) {
      s.SheetWidth = preset->width;
      form.menus.SheetSizeItems.Check(*z);
    }
  }

  // None checked, or a code that is no precision, means degrees.
  const std::optional<int> g = b.GScale.Checked();
  s.GridSize = g && FindPrecision(*g) ? *g : CodeOf(Precision::kDegrees);
  // Marks the menu from the settled code, so that the fallback to degrees shows there too.
  form.menus.PlotSizeItems.Check(s.GridSize);

  s.MapFileName = b.EditMapFile;
  s.GrdFileName = b.EditGrdFile;
  s.MapLineColor = b.MapColorBtn.FontColor;
  s.SubLineColor = b.SubColorBtn.FontColor;
  s.MshLineColor = b.MshColorBtn.FontColor;

  StatusBar& bar = form.status;
  // When the lookup gives nothing, the panel shows the name part of the entry instead.
  bar.Panel(StatusPanel::kDataFile) =
      FoundByLastComponent(s.GrdFileName, s.IniFileName, form.data_dir)
          .value_or(NamePart(s.GrdFileName));
  bar.Panel(StatusPanel::kMapFile) =
      FoundByLastComponent(s.MapFileName, s.IniFileName, form.data_dir)
          .value_or(NamePart(s.MapFileName));
  // not a literal: works around a GCC 12 -Wrestrict false alarm
  bar.Panel(StatusPanel::kPlotCount) = std::string(1, '0');
  if (auto text = PrecisionText(s.GridSize)) bar.Panel(StatusPanel::kPrecision) = *text;
}

}  // namespace zelkov
