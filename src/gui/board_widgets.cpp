/*
 * Implements the small input widgets of a settings board. BoardEdit limits what the user types but
 * not what the program shows, and remembers the last text in shown_ to tell the two apart. The
 * label and the colour button turn a left mouse release into a clicked signal.
 */
#include "gui/board_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>

#include "gui/qt_convert.h"

namespace zelkov {

BoardEdit::BoardEdit(int max_chars, QWidget* parent) : QLineEdit(parent), max_chars_(max_chars) {
  connect(this, &QLineEdit::textEdited, this, &BoardEdit::OnEdited);
}

void BoardEdit::ShowText(const QString& text) {
  shown_ = text;
  // Setting an equal text again would move the cursor while the user is typing.
  if (this->text() != text) {
    const QSignalBlocker block(this);
    setText(text);
    setCursorPosition(0);
  }
}

// With a limit of 5 and "abc" shown, pasting "XYZW" after the "a" gives "aXYZWbc". Four characters
// were added and there is room for two, so the two before the cursor go and "aXYbc" remains. A
// text already over the limit has no room, yet deleting from it passes untouched.
void BoardEdit::OnEdited(QString text) {
  const qsizetype added = text.size() - shown_.size();
  if (max_chars_ > 0 && text.size() > max_chars_ && added > 0) {
    // Drop what does not fit from the characters just typed or pasted, which
    // end at the cursor.
    const qsizetype room = std::max<qsizetype>(0, max_chars_ - shown_.size());
    const qsizetype excess = std::min(added - room, qsizetype{cursorPosition()});
    const qsizetype cut = cursorPosition() - excess;
    text.remove(cut, excess);
    const QSignalBlocker block(this);
    setText(text);
    setCursorPosition(static_cast<int>(cut));
  }
  // If everything typed was dropped, the text is as before and no edit is reported.
  if (text == shown_) return;
  shown_ = text;
  emit userEdited(text);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing outside the widget does not count, so a press can be abandoned by dragging away.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
  QLabel::mouseReleaseEvent(event);
}

ColorCaptionButton::ColorCaptionButton(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setCursor(Qt::PointingHandCursor);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void ColorCaptionButton::SetLook(Color font_color, const QString& caption) {
  if (font_color == font_color_ && caption == caption_) return;
  font_color_ = font_color;
  caption_ = caption;
  update();
}

void ColorCaptionButton::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setPen(ToQColor(font_color_));
  painter.setFont(font());
  painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

void ColorCaptionButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
  QFrame::mouseReleaseEvent(event);
}

}  // namespace zelkov
