#pragma once
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "platform/color.h"

namespace zelkov {

// A label that reports a left click, or Space or Enter while it has the
// focus (Tab reaches it): the width toggles of the line rows.
class ClickableLabel : public QLabel {
  Q_OBJECT
 public:
  ClickableLabel(const QString& text, QWidget* parent);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// An edit of the board. The user can type at most `max_chars` characters
// (0: no limit), while a longer text the program shows (a chosen path) stays
// whole and can still be shortened; QLineEdit::setMaxLength would cut it.
class BoardEdit : public QLineEdit {
  Q_OBJECT
 public:
  BoardEdit(int max_chars, QWidget* parent);

  int MaxChars() const { return max_chars_; }
  // Shows a text without reporting it as an edit and without the limit.
  void ShowText(const QString& text);

 signals:
  // The user changed the text; the limit is already applied.
  void userEdited(const QString& text);

 private:
  void OnEdited(QString text);

  int max_chars_;
  QString shown_;
};

// A colour button of the board: a small white panel whose caption is drawn in
// the line colour. Tab reaches it; Space or Enter clicks it.
class ColorCaptionButton : public QFrame {
  Q_OBJECT
 public:
  explicit ColorCaptionButton(QWidget* parent = nullptr);

  void SetLook(Color font_color, const QString& caption);
  Color FontColor() const { return font_color_; }
  QString Caption() const { return caption_; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Color font_color_ = 0;
  QString caption_;
};

}  // namespace zelkov
