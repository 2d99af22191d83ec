#pragma once
#include <QColor>
#include <QImage>
#include <QString>
#include <string>

#include "draw/raster.h"
#include "platform/color.h"

namespace zelkov {

// The core keeps colours as 0x00BBGGRR and text as UTF-8.
inline QColor ToQColor(Color c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}
inline Color FromQColor(const QColor& c) {
  return static_cast<Color>(c.red()) | (static_cast<Color>(c.green()) << 8) |
         (static_cast<Color>(c.blue()) << 16);
}

inline QString ToQString(const std::string& utf8) { return QString::fromStdString(utf8); }
inline std::string FromQString(const QString& text) { return text.toStdString(); }

// A raster as an opaque RGB image of the same size.
QImage ToQImage(const Raster& raster);

}  // namespace zelkov
