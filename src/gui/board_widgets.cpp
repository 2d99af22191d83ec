/*
 * Small controls of the board that report what the user does through signals: a length-limited
 * edit, a clickable label and a button that draws its caption in a colour. The edit compares each
 * change with the text it last showed, so that only real changes by the user are reported. The
 * label and the button share the press keys and the dotted focus box.
 */
#include "gui/board_widgets.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>

#include "gui/qt_convert.h"

namespace zelkov {

BoardEdit::BoardEdit(int max_chars, QWidget* parent) : QLineEdit(parent), max_chars_(max_chars) {
  connect(this, &QLineEdit::textEdited, this, &BoardEdit::OnEdited);
}

// The text is remembered even when the edit already shows it, since OnEdited measures the next
// change against it. An unchanged text leaves the cursor where the user has it.
void BoardEdit::ShowText(const QString& text) {
  shown_ = text;
  if (this->text() != text) {
    const QSignalBlocker block(this);
    setText(text);
    setCursorPosition(0);
  }
}

// With a limit of 5 and "abc" shown, pasting WXYZ at the end gives 4 added characters and room for
// 2, so the 2 before the cursor go and "abcWX" stays. If the shown text is already over the limit,
// room is 0 and a typed character is taken out again; the text then equals shown_ and nothing is
// reported.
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
  if (text == shown_) return;
  shown_ = text;
  emit userEdited(text);
}

namespace {

bool IsPressKey(const QKeyEvent* event) {
  return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
         event->key() == Qt::Key_Enter;
}

// The dotted box of a control that has the keyboard's focus.
void DrawFocus(QWidget* w) {
  if (!w->hasFocus()) return;
  QPainter painter(w);
  painter.setPen(QPen(w->palette().color(QPalette::Highlight), 1, Qt::DotLine));
  // drawRect reaches one pixel past the width and height it is given, so -2 at the right and
  // bottom leaves the same 1 px gap as at the left and top.
  painter.drawRect(w->rect().adjusted(1, 1, -2, -2));
}

}  // namespace

ClickableLabel::ClickableLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setFocusPolicy(Qt::StrongFocus);
}

// A press key is not passed on, so it does not also act on the parent window.
void ClickableLabel::keyPressEvent(QKeyEvent* event) {
  if (IsPressKey(event)) {
    emit clicked();
    return;
  }
  QLabel::keyPressEvent(event);
}

void ClickableLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  DrawFocus(this);
}

void ColorCaptionButton::keyPressEvent(QKeyEvent* event) {
  if (IsPressKey(event)) {
    emit clicked();
    return;
  }
  QFrame::keyPressEvent(event);
}

// A release outside the label does not count, so the user can still back out by dragging off it.
void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
  QLabel::mouseReleaseEvent(event);
}

ColorCaptionButton::ColorCaptionButton(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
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
  // A widget takes one active painter at a time, and DrawFocus opens its own.
  painter.end();
  DrawFocus(this);
}

void ColorCaptionButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
  QFrame::mouseReleaseEvent(event);
}

}  // namespace zelkov
