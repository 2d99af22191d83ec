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
    {"通常のファイルではありません（名前付きパイプ）", "not a regular file (a named pipe)"},
    {"通常のファイルではありません（キャラクタデバイス）",
     "not a regular file (a character device)"},
    {"通常のファイルではありません（ブロックデバイス）", "not a regular file (a block device)"},
    {"通常のファイルではありません（ソケット）", "not a regular file (a socket)"},
    {"通常のファイルではありません", "not a regular file"},
    {"ファイルが大きすぎます（{} バイト、読めるのは {} バイトまで）",
     "the file is too large ({} bytes; at most {} bytes can be read)"},
    {"{} {} は{} {} と同じファイルです: 読むファイルを書き換えないよう、書き出しません",
     "{} {} is the same file as {} {}: nothing is written, so that a file read is not overwritten"},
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
    {"マーカーの大きさ {} は大きすぎます（{} まで）",
     "the marker size {} is too large (at most {})"},
    {"第1次区画線", "1st order mesh lines"},
    {"第2次区画線", "2nd order mesh lines"},
    {"第3次区画線", "3rd order mesh lines"},
    {"緯度範囲 南", "Latitude, south"},
    {"緯度範囲 北", "Latitude, north"},
    {"経度範囲 西", "Longitude, west"},
    {"経度範囲 東", "Longitude, east"},
    {"最大標高", "Max. elevation"},
    {"緯度 目盛幅", "Latitude ticks"},
    {"経度 目盛幅", "Longitude ticks"},
    {"標高 目盛幅", "Elevation ticks"},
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
    {"説明書が見つかりません: {}", "the user guide cannot be found: {}"},
    {"{} は元の文字コード (Shift_JIS) で書けない文字を含むため、UTF-8 で保存しました",
     "{} holds characters its encoding (Shift_JIS) cannot hold, so it was saved as UTF-8"},
    {"メッシュコードの列", "Mesh code column"},
    {"緯度の列", "Latitude column"},
    {"経度の列", "Longitude column"},
    {"グループの列", "Group column"},
    {"標高の列 (m)", "Elevation column (m)"},
    {"表の列", "Table columns"},
    {"使わない (緯度・経度で置く)", "Not used (place by latitude and longitude)"},
    {"自動 ({})", "Automatic ({})"},
    {"なし", "None"},
    {"{} のどの列を使うかを選んでください", "Choose the columns of {} to use"},
    {"メッシュコードの列か、緯度と経度の列を選んでください",
     "Choose a mesh code column, or a latitude and a longitude column"},
    // geometry
    {"区画", "Cell"},
    // text
    {"{} の {} 行目", "{} line {}"},
    {"{}「{}」を読めません: {}", "{}: cannot read \"{}\": {}"},
    {"'{}' は浮動小数点数ではありません", "'{}' is not a decimal number"},
    {"'{}' は整数ではありません", "'{}' is not a whole number"},
    {"文字コード変換 {} → {} を使えません", "the text conversion {} → {} is not available"},
    {"{}: 行が {} バイトを超えています", "{}: a line is longer than {} bytes"},
    // grid
    {"{}の{}（{} ～ {}）", "{}, {} {} to {}"},
    {"{}: 線が多すぎて描けません（{} 本を超えます）", "{}: too many lines to draw (more than {})"},
    {"経度", "longitude"},
    {"緯度", "latitude"},
    {"標高", "elevation"},
    // mesh
    {"2 km のメッシュコード \"{}\" の7・8桁目は 0～4 です (標準形の 2 km "
     "コードなら、打点精度メニューの「２倍(2km)コードは標準形」か --jis-2km で読めます)",
     "digits 7 and 8 of the 2 km mesh code \"{}\" are 0-4 (a 2 km code in the standard form is "
     "read with \"2 km Codes in the Standard Form\" of the Precision menu, or --jis-2km)"},
    {"2 km のメッシュコード \"{}\" は標準形ではありません: 7・8桁目は偶数 (0, 2, 4, 6, 8) です",
     "the 2 km mesh code \"{}\" is not in the standard form: digits 7 and 8 are even (0, 2, 4, 6, "
     "8)"},
    {"{} (メッシュコード \"{}\")", "{} (mesh code \"{}\")"},
    {"メッシュコード \"{}\" の {} 桁目「{}」に当たる区画はありません",
     "mesh code \"{}\": digit {}, \"{}\", names no cell"},
    // data
    {"標高が ±{} m の外です", "the elevation is beyond ±{} m"},
    {"緯度 {}～{} 度、経度 {}～{} 度の外の点です",
     "the point lies outside latitudes {}–{} and longitudes {}–{}"},
    {"{}、{} 列目「{}」の", "{}, column {} \"{}\""},
    {"。7 つ目のグループは {} 行目の「{}」です", "; the 7th group is \"{1}\" of line {0}"},
    {"{}: グループ 7 以降の行 {} 行を描きませんでした (最大 6 グループまで描けます{})",
     "{}: {} rows of groups 7 and later were not drawn (at most 6 groups are drawn{})"},
    {"{}: タブ区切りの見出し行に、メッシュコードの列 (KEY_CODE, メッシュコード, mesh, meshcode, "
     "code) も緯度・経度の列 (lat, lon, decimalLatitude, decimalLongitude) もありません (列: {})",
     "{}: the tab-separated header row has neither a mesh code column (KEY_CODE, メッシュコード, "
     "mesh, meshcode, code) nor latitude and longitude columns (lat, lon, decimalLatitude, "
     "decimalLongitude) (columns: {})"},
    {"{}: 列「{}」がありません (列: {})", "{}: there is no column \"{}\" (columns: {})"},
    {"{}: メッシュコードの列 (KEY_CODE, メッシュコード, mesh, meshcode, code) も緯度・経度の列 "
     "(lat, lon) もありません (列: {})",
     "{}: there is neither a mesh code column (KEY_CODE, メッシュコード, mesh, meshcode, code) nor "
     "latitude and longitude columns (lat, lon) (columns: {})"},
    {"「\"」で始めた欄が閉じていません", "a field opened with \" is not closed"},
    {"「\"」で始めた欄が閉じないまま {} バイトを超えています",
     "a field opened with \" runs on for more than {} bytes without being closed"},
    {"{}: "
     "列「{}」のコードはどれも「.0」で終わるため、表計算ソフトが数として書いた列とみて「."
     "0」を除いて読みました (標高 0～100 m の帯とはみていません)",
     "{}: every code of column \"{}\" ends in \".0\", so the column was taken for numbers a "
     "spreadsheet wrote and read without the \".0\" (not as the 0-100 m elevation band)"},
    {"コードがありません", "no code"},
    {"指数表記の数です。表計算ソフトでこの列の書式を「文字列」にして、コードを元の桁のまま保存し直"
     "してください",
     "a number in scientific notation: format the column as text in the spreadsheet and save the "
     "codes again with all their digits"},
    {"数ではありません", "not a number"},
    {"標高 (m) の数ではありません", "not a number of metres of elevation"},
    {"位置の不確かさ (m) の数ではありません", "not a number of metres of uncertainty"},
    {"{}: "
     "列「{}」の最初の値「{}」は日本のまわりのメッシュコードではないため、緯度・経度の列「{}」「{}"
     "」で点を置きました",
     "{0}: the first value \"{2}\" of column \"{1}\" is no mesh code around Japan, so the points "
     "were placed by the latitude and longitude columns \"{3}\" and \"{4}\""},
    {"{}: 列「{}」の「{}」は日本のまわり (緯度 {}～{} 度、経度 {}～{} 度) "
     "のメッシュコードではありません。市町村コードや地点番号の列なら、メッシュコードの列を "
     "--code-column で、または緯度・経度の列を見出し lat, lon で示してください",
     "{0}: \"{2}\" of column \"{1}\" is no mesh code around Japan (latitudes {3}–{4}, longitudes "
     "{5}–{6}). If the column holds municipality codes or station numbers, name the mesh code "
     "column with --code-column, or head the latitude and longitude columns lat and lon"},
    {"分布データファイル", "the distribution data file"},
    {"{} の {}", "{}/{}"},
    {"打点データの書き出し先 {} は .geojson、.json または .csv で終わる名前にしてください",
     "the points file {} must have a name ending in .geojson, .json or .csv"},
    {"列の番号「{}」が読めません", "cannot read the column number \"{}\""},
    {"{} の meta.xml を読めません: {}", "cannot read meta.xml of {}: {}"},
    {"メモリが足りません", "out of memory"},
    {"{} 行目: {}", "line {}: {}"},
    {"core の要素がありません", "no core element"},
    {"中心のファイルが出現記録 (Occurrence) ではありません ({})",
     "the core file is no occurrence records (Occurrence) ({})"},
    {"中心のファイルの名前 (location) がありません", "no name (location) of the core file"},
    {"区切り「{}」は読めません", "cannot read the separator \"{}\""},
    {"欄の囲み「{}」は読めません", "cannot read the field enclosure \"{}\""},
    {"ignoreHeaderLines「{}」が読めません", "cannot read ignoreHeaderLines \"{}\""},
    {"{}: zip として開けません: {}", "{}: cannot open it as a zip: {}"},
    {"{}: meta.xml がありません (Darwin Core アーカイブの zip ではありません)",
     "{}: no meta.xml (not the zip of a Darwin Core archive)"},
    {"大きすぎます", "too large"},
    {"{}: meta.xml の名前の {} がありません", "{}: there is no {}, the file meta.xml names"},
    // legend
    {"凡例 {} 行目の大きさ: {}", "legend row {}, size: {}"},
    // basemap
    {"詳細な地形図 {} が見つかりません: {} の海岸線で描きました",
     "the detailed terrain file {} cannot be found: the coastline of {} was drawn"},
    {"{} は UTF-16 で書かれています: UTF-8 か Shift_JIS で保存し直してください",
     "{} is written in UTF-16: save it again as UTF-8 or Shift_JIS"},
    // terrain_tool
    {"'{}' は「経度 緯度」の 2 つの数ではありません",
     "'{}' is not the two numbers \"longitude latitude\""},
    {"'{}' は経度と緯度として読めません（経度、緯度の順に書きます）",
     "'{}' cannot be read as a longitude and a latitude (the longitude comes first)"},
    // atlas
    {"{}「{}」を読めません: 「\"」で始めた欄が閉じないまま {} バイトを超えています",
     "{}: cannot read \"{}\": a field opened with \" runs on for more than {} bytes without being "
     "closed"},
    {"{} に見出しの行がありません", "{} has no header row"},
    {"{} が壊れています", "{} is damaged"},
    {"出力ファイル名「{}」に {{key}} がありません: {} 枚のシートが同じファイルになります",
     "the output name \"{}\" has no {{key}}: {} sheets would be one file"},
    {" ({} と {} は大文字・小文字か Unicode "
     "の正規化が違うだけで、多くのシステムで同じファイルです。区別するなら --keys-as-is)",
     " ({} and {} differ only in letter case or Unicode normalization, and are the same file on "
     "many systems; --keys-as-is tells them apart)"},
    {"キー「{}」と「{}」は同じファイル {} になります{}",
     "the keys \"{}\" and \"{}\" would be the same file {}{}"},
    {"アトラス作成", "Atlas"},
    {"{}（{} 種類より多い値）", "{} (more than {} values)"},
    {"{}（{} 種類の値）", "{} ({} values)"},
    {"列", "Column"},
    {"形式", "Format"},
    {"1 枚ごとに分ける列と、図の形式を選んでください", "Choose the column whose values make one sheet each, and the format of the sheets"},
};

}  // namespace

// The span takes its length from the array, so a new entry needs no count changed. The array and
// its literals last as long as the program, which lets Translated keep views of them in its map
// and return them without copying.
std::span<const CatalogueText> CatalogueTexts() { return kTexts; }

}  // namespace zelkov
