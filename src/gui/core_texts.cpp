#include "gui/core_texts.h"

#include <QCoreApplication>

namespace zelkov {
namespace {

constexpr const char* kContext = "CoreText";

// The core's texts as the translation tools find them; CoreText looks each
// up by its text, so this list only has to name them.
[[maybe_unused]] constexpr const char* kTexts[] = {
    QT_TRANSLATE_NOOP("CoreText", "　三面分布図作成（Mercator projection）Zelkov_M Version 1.23"),
    QT_TRANSLATE_NOOP("CoreText", "分布データ："),
    QT_TRANSLATE_NOOP("CoreText", "打点数："),
    QT_TRANSLATE_NOOP("CoreText", "地形図："),
    QT_TRANSLATE_NOOP("CoreText", "点精度："),
    QT_TRANSLATE_NOOP("CoreText", "二次"),
    QT_TRANSLATE_NOOP("CoreText", "地図サイズ："),
    QT_TRANSLATE_NOOP("CoreText", "設定ファイル"),
    QT_TRANSLATE_NOOP("CoreText", "三面図ファイル"),
    QT_TRANSLATE_NOOP("CoreText", "分布データ"),
    QT_TRANSLATE_NOOP("CoreText", "背景地図"),
    QT_TRANSLATE_NOOP("CoreText", "その他"),
    QT_TRANSLATE_NOOP("CoreText", "EMFファイル"),
    QT_TRANSLATE_NOOP("CoreText", "PNGファイル"),
    QT_TRANSLATE_NOOP("CoreText", "打点データ"),
    QT_TRANSLATE_NOOP("CoreText", "PDFファイル"),
    QT_TRANSLATE_NOOP("CoreText", "SVGファイル"),
    QT_TRANSLATE_NOOP("CoreText", "TIFFファイル"),
    QT_TRANSLATE_NOOP("CoreText", "図をEMF形式で保存"),
    QT_TRANSLATE_NOOP("CoreText", "図をPNG形式で保存"),
    QT_TRANSLATE_NOOP("CoreText", "PDFで保存"),
    QT_TRANSLATE_NOOP("CoreText", "SVGで保存"),
    QT_TRANSLATE_NOOP("CoreText", "TIFFで保存"),
    // The buttons and menu items of the plot precisions, the division lines
    // and the sheet sizes (model/choices.h).
    QT_TRANSLATE_NOOP("CoreText", "２次(10km)区画"),
    QT_TRANSLATE_NOOP("CoreText", "５倍(5km)区画"),
    QT_TRANSLATE_NOOP("CoreText", "２倍(2km)区画"),
    QT_TRANSLATE_NOOP("CoreText", "３次(1km)区画"),
    QT_TRANSLATE_NOOP("CoreText", "1/2(500m)区画"),
    QT_TRANSLATE_NOOP("CoreText", "1/4(250m)区画"),
    QT_TRANSLATE_NOOP("CoreText", "経度・緯度"),
    QT_TRANSLATE_NOOP("CoreText", "２次(10km)メッシュ"),
    QT_TRANSLATE_NOOP("CoreText", "５倍(5km)メッシュ"),
    QT_TRANSLATE_NOOP("CoreText", "２倍(2km)メッシュ"),
    QT_TRANSLATE_NOOP("CoreText", "３次(1km)メッシュ"),
    QT_TRANSLATE_NOOP("CoreText", "1/2(500m)メッシュ"),
    QT_TRANSLATE_NOOP("CoreText", "1/4(250m)メッシュ"),
    QT_TRANSLATE_NOOP("CoreText", "経度・緯度による"),
    QT_TRANSLATE_NOOP("CoreText", "区画線なし"),
    QT_TRANSLATE_NOOP("CoreText", "経度緯度線"),
    QT_TRANSLATE_NOOP("CoreText", "１次区画線"),
    QT_TRANSLATE_NOOP("CoreText", "２次区画線"),
    QT_TRANSLATE_NOOP("CoreText", "３次区画線"),
    QT_TRANSLATE_NOOP("CoreText", "区画線表示なし"),
    QT_TRANSLATE_NOOP("CoreText", "経度緯度線表示"),
    QT_TRANSLATE_NOOP("CoreText", "一次区画線表示"),
    QT_TRANSLATE_NOOP("CoreText", "二次区画線表示"),
    QT_TRANSLATE_NOOP("CoreText", "三次区画線表示"),
    QT_TRANSLATE_NOOP("CoreText", "幅 600 px"),
    QT_TRANSLATE_NOOP("CoreText", "幅 800 px"),
    QT_TRANSLATE_NOOP("CoreText", "Ａ６版相当"),
    QT_TRANSLATE_NOOP("CoreText", "Ａ５版相当"),
    QT_TRANSLATE_NOOP("CoreText", "Ａ４版相当"),
    QT_TRANSLATE_NOOP("CoreText", "幅 600 pix"),
    QT_TRANSLATE_NOOP("CoreText", "幅 800 pix"),
    QT_TRANSLATE_NOOP("CoreText",
                      "分布データの編集内容が保存されていません。\n"
                      "保存しますか？（いいえ：編集内容を破棄します）"),
    QT_TRANSLATE_NOOP("CoreText",
                      "描画設定が設定ファイルと異なります。\n"
                      "設定ファイルに保存しますか？"),
    QT_TRANSLATE_NOOP("CoreText", "エラー"),
    QT_TRANSLATE_NOOP("CoreText", "警告"),
    QT_TRANSLATE_NOOP("CoreText", "ブラウザの起動に失敗しました"),
    QT_TRANSLATE_NOOP("CoreText", "現在の色"),
    QT_TRANSLATE_NOOP("CoreText", "色覚多様性対応 (Okabe-Ito)"),
    QT_TRANSLATE_NOOP("CoreText", "灰色 (印刷用)"),
    QT_TRANSLATE_NOOP("CoreText", "濃色 (Dark2)"),
};

}  // namespace

QString CoreText(const char* text) { return QCoreApplication::translate(kContext, text); }

QString CoreText(const std::string& text) { return CoreText(text.c_str()); }

}  // namespace zelkov
