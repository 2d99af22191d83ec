#include "model/legend_editor.h"

#include "platform/number_conv.h"

namespace zelkov {

TMarkStyle RowStyle(const LegendRow& row) {
  const int size = StrToInt(row.SizeText);
  return TMarkStyle{row.MarkIndex, size, row.SwatchColor, row.Rim ? kBlack : row.SwatchColor};
}

}  // namespace zelkov
