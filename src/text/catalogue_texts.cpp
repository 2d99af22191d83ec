// The Japanese of every text the program shows or writes, with its English,
// by the folder that writes it. A Japanese text of the sources that is not
// here stays Japanese in English: tests/text/catalogue_test.cpp finds it.
#include "text/catalogue.h"

namespace zelkov {
namespace {

constexpr CatalogueText kTexts[] = {
    // platform
    {"{} を読めません", "cannot read {}"},
    {"{} に書き込めません", "cannot write {}"},
    {"設定ファイル", "Settings files"},
    {"三面図ファイル", "Terrain files"},
    {"分布データ", "Distribution data"},
    {"背景地図", "Background maps"},
    {"その他", "All files"},
    {"打点データ", "Point data"},
    // model
    {"分布データ：", "Data:"},
    {"打点数：", "Points:"},
    {"地形図：", "Terrain:"},
    {"点精度：", "Precision:"},
    {"二次", "2nd order"},
    {"地図サイズ：", "Sheet:"},
    {"現在の色", "Current colours"},
    {"色覚多様性対応 (Okabe-Ito)", "Colour-blind safe (Okabe-Ito)"},
    {"灰色 (印刷用)", "Greys (for print)"},
    {"濃色 (Dark2)", "Dark (Dark2)"},
    {"２次(10km)区画", "2nd order (10 km)"},
    {"５倍(5km)区画", "5 km cells"},
    {"２倍(2km)区画", "2 km cells"},
    {"３次(1km)区画", "3rd order (1 km)"},
    {"1/2(500m)区画", "1/2 (500 m)"},
    {"1/4(250m)区画", "1/4 (250 m)"},
    {"経度・緯度", "Lon./lat."},
    {"２次(10km)メッシュ", "2nd Order (10 km) Mesh"},
    {"５倍(5km)メッシュ", "5 km Mesh"},
    {"２倍(2km)メッシュ", "2 km Mesh"},
    {"３次(1km)メッシュ", "3rd Order (1 km) Mesh"},
    {"1/2(500m)メッシュ", "1/2 (500 m) Mesh"},
    {"1/4(250m)メッシュ", "1/4 (250 m) Mesh"},
    {"経度・緯度による", "By Longitude and Latitude"},
    {"区画線なし", "None"},
    {"経度緯度線", "Graticule"},
    {"１次区画線", "1st order"},
    {"２次区画線", "2nd order"},
    {"３次区画線", "3rd order"},
    {"区画線表示なし", "No Division Lines"},
    {"経度緯度線表示", "Graticule"},
    {"一次区画線表示", "1st Order Mesh Lines"},
    {"二次区画線表示", "2nd Order Mesh Lines"},
    {"三次区画線表示", "3rd Order Mesh Lines"},
    {"幅 600 px", "600 px"},
    {"幅 800 px", "800 px"},
    {"Ａ６版相当", "A6"},
    {"Ａ５版相当", "A5"},
    {"Ａ４版相当", "A4"},
    {"幅 600 pix", "600 px Wide"},
    {"幅 800 pix", "800 px Wide"},
    {"三面分布図", "Distribution map"},
    // export
    {"EMFファイル", "EMF files"},
    {"PNGファイル", "PNG files"},
    {"PDFファイル", "PDF files"},
    {"SVGファイル", "SVG files"},
    {"図をEMF形式で保存", "Save Sheet as EMF..."},
    {"図をPNG形式で保存", "Save Sheet as PNG..."},
    {"PDFで保存", "Save as PDF..."},
    {"SVGで保存", "Save as SVG..."},
    {"TIFFファイル", "TIFF files"},
    {"TIFFで保存", "Save as TIFF..."},
    // app
    {"　三面分布図作成（Mercator projection）Zelkov_M Version 1.23",
     "Three-view distribution map (Mercator projection) Zelkov_M Version 1.23"},
    {"分布データの編集内容が保存されていません。\n保存しますか？（いいえ：編集内容を破棄します）",
     "The edited distribution data has not been saved.\nSave it? (No: discard the edits)"},
    {"描画設定が設定ファイルと異なります。\n設定ファイルに保存しますか？",
     "The drawing settings differ from the settings file.\nSave them to the settings file?"},
    {"エラー", "Error"},
    {"警告", "Warning"},
    {"ブラウザの起動に失敗しました", "The web browser could not be started"},
    // geometry
    {"区画", "Cell"},
};

}  // namespace

std::span<const CatalogueText> CatalogueTexts() { return kTexts; }

}  // namespace zelkov
