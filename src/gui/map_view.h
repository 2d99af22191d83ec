#pragma once
#include <QImage>
#include <QWidget>

#include "model/layers.h"

namespace zelkov {

// The sheet on screen: the base layer with the plot layer over it, white of
// the plot layer see-through, at the top left. It is shown at a zoom, where
// 1 puts one sheet pixel on one pixel of the screen (also on a high-density
// screen, where that is less than one unit of the window's layout), and it
// reports the mouse in sheet pixels at every zoom.
class MapView : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kMinZoom = 0.125;
  static constexpr double kMaxZoom = 4.0;

  explicit MapView(QWidget* parent = nullptr);

  // Takes a fresh picture of the two layers.
  void ShowLayers(const Layers& layers);
  const QImage& Picture() const { return picture_; }

  double Zoom() const { return zoom_; }
  // Clamped to kMinZoom..kMaxZoom.
  void SetZoom(double zoom);
  // The next step of the zoom ladder above or below the present zoom.
  static double ZoomStep(double zoom, bool in);
  // The zoom at which the whole sheet fits `area` (layout units).
  double FitZoom(QSize area) const;

  // The sheet pixel under a point of the view, and the view point nearest
  // the centre of a sheet pixel (below zoom 1 one point covers several).
  QPoint SheetPixelAt(QPointF at) const;
  QPoint ViewPointOf(QPoint sheet_pixel) const;

 signals:
  // A mouse button pressed or released at a sheet pixel, with the keys held.
  void pressed(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint at);
  void released(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint at);
  // Control + wheel: `steps` up (in, positive) or down, at a point of the view.
  void zoomWheel(int steps, QPointF at);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Layout units per sheet pixel.
  double Scale() const;
  void Resize();
  const QImage& Reduced();

  QImage picture_;
  double zoom_ = 1.0;
  // The picture smoothed down to the zoom, made when first painted below 1.
  QImage reduced_;
  int wheel_rest_ = 0;
};

}  // namespace zelkov
