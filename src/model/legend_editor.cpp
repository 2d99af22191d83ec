#include "model/legend_editor.h"

#include "platform/error.h"
#include "text/catalogue.h"
#include "text/number_conv.h"

namespace zelkov {
namespace {

// The lists go to 20; 200 makes a marker 400 px (34 mm on the sheet)
// across, a sixth of the A4 sheet's width. A marker's cost grows with its
// area: 200 points of this size take about a second on the A4 three-view
// sheet, of size 1000 fifteen, of the A4 sheet's width thirty-five.
constexpr int kMaxLegendMarkSize = 200;

}  // namespace

TMarkStyle RowStyle(const LegendRow& row) {
  const int size = StrToInt(row.SizeText);
  if (size > kMaxLegendMarkSize || size < -kMaxLegendMarkSize) {
    throw UserError(Tr("マーカーの大きさ {} は大きすぎます（{} まで）", size, kMaxLegendMarkSize));
  }
  return TMarkStyle{FromCode<MarkShape>(row.MarkIndex), size, row.SwatchColor,
                    row.Rim ? kBlack : row.SwatchColor};
}

}  // namespace zelkov
