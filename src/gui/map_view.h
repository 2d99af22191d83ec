#pragma once
#include <QImage>
#include <QWidget>

#include "model/layers.h"

namespace zelkov {

// The sheet on screen: the base layer with the plot layer over it, white of
// the plot layer see-through, at the top left and sized to the sheet. It
// receives the mouse in sheet pixels.
class MapView : public QWidget {
  Q_OBJECT
 public:
  explicit MapView(QWidget* parent = nullptr);

  // Takes a fresh picture of the two layers.
  void ShowLayers(const Layers& layers);
  const QImage& Picture() const { return picture_; }

 signals:
  // A mouse button pressed or released at a sheet pixel, with the keys held.
  void pressed(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint at);
  void released(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint at);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace zelkov
