/*
 * Translates fixed texts that the core supplies as plain strings. The core's strings are runtime
 * values here, so the table lists them as literals for the translation tools, and both CoreText
 * overloads look texts up under one context.
 */
#include "gui/core_texts.h"

#include <QCoreApplication>

namespace zelkov {
namespace {

// Must equal the context written in the entries below, or the lookup finds none of them. The macro
// needs a literal, so the name is repeated there.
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

// Qt returns the source text when it has no translation, which is how file names and other
// unlisted texts come through unchanged. A listed text must match the core's wording exactly, line
// breaks included.
QString CoreText(const char* text) { return QCoreApplication::translate(kContext, text); }

QString CoreText(const std::string& text) { return CoreText(text.c_str()); }

}  // namespace zelkov
