#pragma once
#include <QLabel>

namespace zelkov {

// A panel of the main status bar. It asks for the width the form gives it,
// or more when its text needs it (`room_for`: a text it must always have
// room for, such as the largest count), so that no text is cut or runs into
// the next panel. A panel that may shorten (a file name) gives way when the
// window is narrow: its text is cut short with "…", whole in its tooltip.
class StatusPanelLabel : public QLabel {
  Q_OBJECT
 public:
  StatusPanelLabel(int form_width, bool may_shorten, const QString& room_for, QWidget* parent);

  // The whole text; text() stays the whole text too.
  void SetText(const QString& text);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int TextWidth(const QString& text) const;

  int form_width_;
  bool may_shorten_;
  QString room_for_;
};

}  // namespace zelkov
