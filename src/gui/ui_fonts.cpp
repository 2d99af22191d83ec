/*
 * Chooses font faces by trying ordered lists of family names against the installed ones, then sets
 * the size in pixels.
 */
#include "gui/ui_fonts.h"

#include <QFontDatabase>

namespace zelkov {

QString FirstInstalledFamily(const QStringList& wanted) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : wanted) {
    // Case is ignored, and the name comes back as spelled in `wanted`.
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  }
  // The callers end their lists with a generic name such as "serif", which Qt's font matching
  // resolves; an empty list gives an empty name.
  return wanted.isEmpty() ? QString() : wanted.back();
}

QFont JapaneseUiFont(int pixel_size) {
  QFont font(FirstInstalledFamily({"メイリオ", "Meiryo", "Yu Gothic UI", "IPAPGothic",
                                   "IPA Pゴシック", "Noto Sans CJK JP", "IPAGothic", "VL PGothic",
                                   "Takao PGothic", "sans-serif"}));
  // Pixels, not points, keep the text in proportion to the fixed-size controls.
  font.setPixelSize(pixel_size);
  return font;
}

QFont MinchoFont(int pixel_size) {
  QFont font(FirstInstalledFamily({"ＭＳ 明朝", "MS Mincho", "IPAMincho", "IPA明朝", "IPAexMincho",
                                   "Noto Serif CJK JP", "IPAPMincho", "serif"}));
  font.setPixelSize(pixel_size);
  return font;
}

QFont SerifFont(int pixel_size) {
  QFont font(FirstInstalledFamily({"Times New Roman", "Liberation Serif", "Nimbus Roman",
                                   "DejaVu Serif", "IPAPMincho", "serif"}));
  font.setPixelSize(pixel_size);
  return font;
}

}  // namespace zelkov
