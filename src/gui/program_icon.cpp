/*
 * Paints the icon as vector shapes on a fixed 64 x 64 grid, which the painter scales to the size
 * asked for. Later shapes cover earlier ones, so the drawing order matters: sheet, sea, land,
 * grid, frame, profile, points and last the fold. ProgramIcon runs the same drawing once per size
 * and gathers the results into one icon.
 */
#include "gui/program_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace zelkov {

QImage DrawProgramIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so the area outside the sheet has to be cleared first.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Pen widths scale too: at size 16 the factor is 0.25 and the 1.5 outline becomes 0.375 pixels
  // wide.
  p.scale(size / 64.0, size / 64.0);

  // The sheet, with its top right corner folded over.
  QPainterPath sheet;
  sheet.moveTo(8, 4);
  sheet.lineTo(46, 4);
  sheet.lineTo(58, 16);
  sheet.lineTo(58, 60);
  sheet.lineTo(8, 60);
  sheet.closeSubpath();
  p.setPen(QPen(QColor(60, 60, 60), 1.5));
  p.setBrush(QColor(250, 250, 245));
  p.drawPath(sheet);

  // Sea of the plan map.
  const QRectF map(14, 18, 38, 36);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 228, 250));
  p.drawRect(map);

  // An island arc running from south-west to north-east.
  QPainterPath land;
  land.moveTo(16, 50);
  land.cubicTo(20, 44, 26, 46, 30, 40);
  land.cubicTo(34, 34, 38, 34, 42, 28);
  land.cubicTo(44, 24, 48, 22, 50, 20);
  land.lineTo(51, 26);
  land.cubicTo(46, 30, 44, 34, 40, 38);
  land.cubicTo(36, 44, 30, 46, 26, 50);
  land.cubicTo(22, 53, 18, 53, 16, 50);
  p.setBrush(QColor(150, 200, 120));
  p.setPen(QPen(QColor(40, 90, 40), 1.0));
  p.drawPath(land);

  // Mesh division lines.
  p.setPen(QPen(QColor(0, 160, 200), 0.6, Qt::DotLine));
  // Three inner lines each way cut the map into 4 x 4 cells: x at 23.5, 33 and 42.5, y at 27, 36
  // and 45.
  for (int i = 1; i < 4; ++i) {
    const double x = map.left() + i * map.width() / 4;
    const double y = map.top() + i * map.height() / 4;
    p.drawLine(QPointF(x, map.top()), QPointF(x, map.bottom()));
    p.drawLine(QPointF(map.left(), y), QPointF(map.right(), y));
  }
  p.setPen(QPen(QColor(60, 60, 60), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(map);

  // The elevation profile strip above the map.
  QPainterPath profile;
  profile.moveTo(14, 15);
  profile.lineTo(20, 15);
  profile.lineTo(20, 11);
  profile.lineTo(26, 11);
  profile.lineTo(26, 8);
  profile.lineTo(32, 8);
  profile.lineTo(32, 12);
  profile.lineTo(40, 12);
  profile.lineTo(40, 15);
  profile.lineTo(44, 15);
  p.setPen(QPen(QColor(120, 80, 40), 1.2));
  p.drawPath(profile);

  // Plotted points.
  p.setPen(QPen(Qt::black, 0.8));
  p.setBrush(QColor(230, 30, 30));
  for (const QPointF& c : {QPointF(24, 45), QPointF(34, 37), QPointF(45, 26)}) {
    p.drawEllipse(c, 2.6, 2.6);
  }

  // The fold.
  QPainterPath fold;
  fold.moveTo(46, 4);
  fold.lineTo(46, 16);
  fold.lineTo(58, 16);
  fold.closeSubpath();
  p.setPen(QPen(QColor(60, 60, 60), 1.2));
  p.setBrush(QColor(220, 220, 210));
  p.drawPath(fold);
  return image;
}

QIcon ProgramIcon() {
  QIcon icon;
  // Each size is drawn afresh, not resampled from another. QPixmap needs a running GUI
  // application, unlike the QImage drawing above.
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(QPixmap::fromImage(DrawProgramIcon(size)));
  }
  return icon;
}

}  // namespace zelkov
