<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>QtUiServices</name>
    <message>
        <source>文字種・サイズ変更</source>
        <translation>Font and Size...</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source> 描画中… %1%   Esc で中止</source>
        <translation> Drawing... %1%   Esc stops</translation>
    </message>
</context>
<context>
    <name>zelkov::AboutBox</name>
    <message>
        <source> バージョン情報</source>
        <translation> About</translation>
    </message>
</context>
<context>
    <name>zelkov::AtlasCommand</name>
    <message>
        <source>分布図を描いています…</source>
        <translation>Drawing the sheets...</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>アトラス作成</source>
        <translation>Atlas</translation>
    </message>
    <message>
        <source>分布図を描いています… %1 / %2 枚</source>
        <translation>Drawing the sheets... %1 of %2</translation>
    </message>
    <message>
        <source>%1 枚を描きました。%2 枚は描けませんでした (%3 に理由があります)</source>
        <translation>%1 sheets drawn. %2 could not be drawn (%3 says why)</translation>
    </message>
</context>
<context>
    <name>zelkov::DataEditorWindow</name>
    <message>
        <source>白紙化する</source>
        <translation>Clear all text</translation>
    </message>
    <message>
        <source>文字列削除</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>文字列複写</source>
        <translation>Copy all</translation>
    </message>
    <message>
        <source>文字列貼付</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>再描画</source>
        <translation>Redraw</translation>
    </message>
    <message>
        <source>データを保存</source>
        <translation>Save the data</translation>
    </message>
    <message>
        <source>エディタを閉じる</source>
        <translation>Close the editor</translation>
    </message>
</context>
<context>
    <name>zelkov::FileListModel</name>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>フォルダー</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>サイズ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>種類</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>更新日時</source>
        <translation>Modified</translation>
    </message>
</context>
<context>
    <name>zelkov::LegendPanel</name>
    <message>
        <source>形</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>大きさ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>色</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>縁取</source>
        <translation>Rim</translation>
    </message>
    <message>
        <source>凡例文字列</source>
        <translation>Legend text</translation>
    </message>
    <message>
        <source>凡例表示</source>
        <translation>Legend</translation>
    </message>
    <message>
        <source>左上位置</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>枠表示</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>再描画</source>
        <translation>Redraw</translation>
    </message>
    <message>
        <source>配色</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>クリックで色を選びます</source>
        <translation>Click to choose the colour</translation>
    </message>
    <message>
        <source>縁</source>
        <translation>Rim</translation>
    </message>
</context>
<context>
    <name>zelkov::ListFormDialog</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>zelkov::MainWindow</name>
    <message>
        <source>内部エラー: </source>
        <translation>Internal error: </translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>分布データを読込む</source>
        <translation>Open Distribution Data...</translation>
    </message>
    <message>
        <source>分布データを編集</source>
        <translation>Edit Distribution Data</translation>
    </message>
    <message>
        <source>設定ファイルを読込</source>
        <translation>Open Settings File...</translation>
    </message>
    <message>
        <source>設定ファイルを保存</source>
        <translation>Save Settings File...</translation>
    </message>
    <message>
        <source>打点データを書き出す</source>
        <translation>Export Plotted Points...</translation>
    </message>
    <message>
        <source>アトラス作成…</source>
        <translation>Make an Atlas...</translation>
    </message>
    <message>
        <source>背景画像読み込み</source>
        <translation>Open Background Picture...</translation>
    </message>
    <message>
        <source>終  了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>描画編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>描画設定一覧へ</source>
        <translation>Settings Board</translation>
    </message>
    <message>
        <source>凡例を編集</source>
        <translation>Edit Legend</translation>
    </message>
    <message>
        <source>分布データをクリア</source>
        <translation>Clear Plotted Points</translation>
    </message>
    <message>
        <source>クリップボードから打点</source>
        <translation>Plot from Clipboard</translation>
    </message>
    <message>
        <source>分布図をクリップボードへ</source>
        <translation>Copy Sheet to Clipboard</translation>
    </message>
    <message>
        <source>文字種・サイズ変更</source>
        <translation>Font and Size...</translation>
    </message>
    <message>
        <source>分布図作成(&amp;D)</source>
        <translation>&amp;Draw Sheet</translation>
    </message>
    <message>
        <source>再描画(&amp;R)</source>
        <translation>&amp;Redraw</translation>
    </message>
    <message>
        <source>表示設定(&amp;M)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>標題を表示</source>
        <translation>Show Title</translation>
    </message>
    <message>
        <source>凡例の表示</source>
        <translation>Show Legend</translation>
    </message>
    <message>
        <source>三面分布図表示</source>
        <translation>Three-view Sheet</translation>
    </message>
    <message>
        <source>水平分布図表示</source>
        <translation>Plan Map</translation>
    </message>
    <message>
        <source>垂直分布図表示</source>
        <translation>Profiles</translation>
    </message>
    <message>
        <source>行政界を表示</source>
        <translation>Show Boundaries</translation>
    </message>
    <message>
        <source>打点精度(&amp;P)</source>
        <translation>&amp;Precision</translation>
    </message>
    <message>
        <source>２倍(2km)コードは標準形</source>
        <translation>2 km Codes in the Standard Form</translation>
    </message>
    <message>
        <source>緯度・経度の点を区画の中心へ寄せる</source>
        <translation>Snap Lat./Lon. Points to Cell Centres</translation>
    </message>
    <message>
        <source>地図サイズ(&amp;S)</source>
        <translation>&amp;Sheet Size</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>WEB 説明書</source>
        <translation>User Guide</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>拡大(&amp;I)</source>
        <translation>Zoom &amp;In</translation>
    </message>
    <message>
        <source>縮小(&amp;O)</source>
        <translation>Zoom &amp;Out</translation>
    </message>
    <message>
        <source>全体表示(&amp;W)</source>
        <translation>&amp;Whole Sheet</translation>
    </message>
    <message>
        <source>100%表示(&amp;A)</source>
        <translation>&amp;Actual Pixels</translation>
    </message>
    <message>
        <source>最近使ったファイル</source>
        <translation>Recent Files</translation>
    </message>
</context>
<context>
    <name>zelkov::SettingsBoard</name>
    <message>
        <source>基 本 標 題</source>
        <translation>Base title</translation>
    </message>
    <message>
        <source>&#x3000;図中</source>
        <translation>On sheet</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>設 定  ファイル</source>
        <translation>Settings file</translation>
    </message>
    <message>
        <source>参照</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>地形図ファイル</source>
        <translation>Terrain file</translation>
    </message>
    <message>
        <source>データ ファイル</source>
        <translation>Data file</translation>
    </message>
    <message>
        <source>作成分布図</source>
        <translation>Map type</translation>
    </message>
    <message>
        <source>三面分布図</source>
        <translation>Three-view</translation>
    </message>
    <message>
        <source>水平分布図</source>
        <translation>Plan map</translation>
    </message>
    <message>
        <source>垂直分布図</source>
        <translation>Profiles</translation>
    </message>
    <message>
        <source>&#x3000;補助線</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>行政界</source>
        <translation>Borders</translation>
    </message>
    <message>
        <source>打点精度</source>
        <translation>Precision</translation>
    </message>
    <message>
        <source>仕上がり幅</source>
        <translation>Sheet width</translation>
    </message>
    <message>
        <source>海岸線</source>
        <translation>Coast</translation>
    </message>
    <message>
        <source>区画線</source>
        <translation>Mesh</translation>
    </message>
    <message>
        <source>分布図外枠</source>
        <translation>Map frame</translation>
    </message>
    <message>
        <source>緯度範囲 (dd.dddd)</source>
        <translation>Latitude (dd.dddd)</translation>
    </message>
    <message>
        <source>～</source>
        <translation>to</translation>
    </message>
    <message>
        <source>目盛幅 (分)</source>
        <translation>Ticks (min)</translation>
    </message>
    <message>
        <source>経度範囲 (dd.dddd)</source>
        <translation>Longitude (dd.dddd)</translation>
    </message>
    <message>
        <source>最大標高（m）</source>
        <translation>Max. elevation (m)</translation>
    </message>
    <message>
        <source>目盛幅（m）</source>
        <translation>Ticks (m)</translation>
    </message>
    <message>
        <source>全終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>変更中止</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>分布図作成</source>
        <translation>Draw Sheet</translation>
    </message>
    <message>
        <source>印刷幅（mm）</source>
        <translation>Print width (mm)</translation>
    </message>
</context>
</TS>
