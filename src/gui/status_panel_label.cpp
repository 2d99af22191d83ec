#include "gui/status_panel_label.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace zelkov {
namespace {

// The narrowest a panel that shortens its text goes: room for "…" and a
// few characters.
constexpr int kShortestPanel = 48;

}  // namespace

StatusPanelLabel::StatusPanelLabel(int form_width, bool may_shorten, const QString& room_for,
                                   QWidget* parent)
    : QLabel(parent), form_width_(form_width), may_shorten_(may_shorten), room_for_(room_for) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void StatusPanelLabel::SetText(const QString& text) {
  if (text == this->text()) return;
  setText(text);
  setToolTip(may_shorten_ ? text : QString());
  updateGeometry();
}

int StatusPanelLabel::TextWidth(const QString& text) const {
  const QMargins m = contentsMargins();
  return fontMetrics().horizontalAdvance(text) + 2 * indent() + m.left() + m.right() +
         2 * frameWidth() + 2;
}

QSize StatusPanelLabel::sizeHint() const {
  const int width = std::max({form_width_, TextWidth(text()), TextWidth(room_for_)});
  return {width, QLabel::sizeHint().height()};
}

QSize StatusPanelLabel::minimumSizeHint() const {
  const int width = may_shorten_ ? std::min(kShortestPanel, sizeHint().width())
                                 : std::max(TextWidth(text()), TextWidth(room_for_));
  return {width, QLabel::minimumSizeHint().height()};
}

void StatusPanelLabel::paintEvent(QPaintEvent* event) {
  // The frame as a label draws it, the text cut short to the room it has.
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect room = contentsRect().adjusted(indent(), 0, -indent(), 0);
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(room, static_cast<int>(alignment()), shown);
}

}  // namespace zelkov
