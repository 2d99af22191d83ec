#pragma once
#include <QFont>
#include <QStringList>

namespace zelkov {

// The first of `wanted` that is installed, else the last entry.
QString FirstInstalledFamily(const QStringList& wanted);

// The window's Japanese user-interface face at a pixel size: Meiryo where it
// is installed, else the nearest Japanese gothic face.
QFont JapaneseUiFont(int pixel_size);

// The data editor's face at a pixel size: "ＭＳ 明朝" where it is installed,
// else the nearest Mincho face.
QFont MinchoFont(int pixel_size);

// A Times-like serif face at a pixel size.
QFont SerifFont(int pixel_size);

}  // namespace zelkov
