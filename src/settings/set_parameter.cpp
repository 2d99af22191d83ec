#include "settings/set_parameter.h"

#include <array>
#include <utility>

#include "geometry/projection.h"
#include "platform/error.h"
#include "platform/file_lookup.h"
#include "platform/path_parts.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

double ReadReal(const std::string& text, const char* field) {
  if (auto v = ParseFloat(HalfWidthNumber(text))) return *v;
  throw UserError(NotAFloatMessage(text) + "（" + field + "）");
}

int ReadInteger(const std::string& text, const char* field) {
  if (auto v = ParseInt(HalfWidthNumber(text))) return *v;
  throw UserError(NotAnIntegerMessage(text) + "（" + field + "）");
}

// Sheet widths by the sheet-size code 0..4.
constexpr std::array<int, 5> kSheetWidths = {600, 800, 1240, 1750, 2480};

}  // namespace

std::optional<std::string> PrecisionText(int grid_size) {
  switch (grid_size) {
    case 0:
      return "Lat./Lon.";
    case 1:
      return "1km mesh";
    case 2:
      return "2km mesh";
    case 5:
      return "5km mesh";
    case 10:
      return "10km mesh";
    case 12:
      return "500m mesh";
    case 14:
      return "250m mesh";
    default:
      return std::nullopt;
  }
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

  s.MY1 = MercY(s.GY1);
  s.MY2 = MercY(s.GY2);

  if (auto t = b.MapType.Checked()) {
    s.MapsType = FromCode<MapType>(*t);
    form.menus.MapTypeItems.Check(*t);
  }
  if (auto m = b.MScale.Checked()) {
    s.MScale = *m;
    form.menus.MScaleItems.Check(*m);
  }
  form.menus.AdminLineItem = b.WithAdmin;
  if (auto z = b.SheetSize.Checked(); z && *z >= 0 && *z < 5) {
    s.SheetWidth = kSheetWidths[*z];
    form.menus.SheetSizeItems.Check(*z);
  }

  // The first checked in this order wins; none checked means degrees.
  s.GridSize = 0;
  for (int g : {1, 2, 5, 10, 12, 14}) {
    if (b.GScale.IsChecked(g)) {
      s.GridSize = g;
      break;
    }
  }
  form.menus.PlotSizeItems.Check(s.GridSize);

  s.MapFileName = b.EditMapFile;
  s.GrdFileName = b.EditGrdFile;
  s.MapLineColor = b.MapColorBtn.FontColor;
  s.SubLineColor = b.SubColorBtn.FontColor;
  s.MshLineColor = b.MshColorBtn.FontColor;

  StatusBar& bar = form.status;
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
