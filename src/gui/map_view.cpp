/*
 * Keeps one merged picture of the sheet, paints it at the current zoom and turns mouse positions
 * back into sheet pixels. ShowLayers and SetZoom both drop the reduced copy, resize the widget and
 * ask for a repaint; the first paint below zoom 1 makes the copy again. Sizing and both coordinate
 * conversions share Scale, so a click lands on the pixel drawn under it. Control with the wheel is
 * only reported as a signal: the zoom stays as it is until SetZoom is called.
 */
#include "gui/map_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "export/picture_export.h"
#include "gui/qt_convert.h"

namespace zelkov {
namespace {

// Must stay in ascending order, since ZoomStep takes the first match from either end. The ends
// equal kMinZoom and kMaxZoom.
constexpr std::array<double, 12> kZoomLadder = {0.125, 1.0 / 6, 0.25, 1.0 / 3, 0.5, 2.0 / 3,
                                                0.75,  1.0,     1.5,  2.0,     3.0, 4.0};
constexpr int kWheelStep = 120;  // one notch of a common wheel

}  // namespace

MapView::MapView(QWidget* parent) : QWidget(parent) {
  setObjectName("CanvasP");
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapView::ShowLayers(const Layers& layers) {
  picture_ = ToQImage(MergeLayers(layers));
  reduced_ = QImage();
  Resize();
  update();
}

// On a screen with a device pixel ratio of 2, zoom 1 gives 0.5 layout units per sheet pixel.
double MapView::Scale() const { return zoom_ / devicePixelRatioF(); }

void MapView::Resize() {
  const double scale = Scale();
  // Rounded up so that a partly covered last row or column still shows, and at least 1 so that an
  // empty picture gives a valid size.
  setFixedSize(std::max(1, static_cast<int>(std::ceil(picture_.width() * scale))),
               std::max(1, static_cast<int>(std::ceil(picture_.height() * scale))));
}

void MapView::SetZoom(double zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  reduced_ = QImage();
  Resize();
  update();
}

double MapView::ZoomStep(double zoom, bool in) {
  // A little slack, so that a zoom a hair off a step does not stop there.
  constexpr double kSlack = 1e-6;
  // From 1.0 the next step in is 1.5; from 0.9 it is 1.0. At or beyond an end of the ladder the
  // end value itself is returned.
  if (in) {
    for (double z : kZoomLadder) {
      if (z > zoom * (1 + kSlack)) return z;
    }
    return kZoomLadder.back();
  }
  for (auto it = kZoomLadder.rbegin(); it != kZoomLadder.rend(); ++it) {
    if (*it < zoom * (1 - kSlack)) return *it;
  }
  return kZoomLadder.front();
}

double MapView::FitZoom(QSize area) const {
  if (picture_.isNull() || area.isEmpty()) return zoom_;
  const double dpr = devicePixelRatioF();
  // The tighter direction decides: a 1600 x 1000 sheet in an 800 x 600 area at ratio 1 gives
  // min(0.5, 0.6) = 0.5.
  const double fit =
      std::min(area.width() * dpr / picture_.width(), area.height() * dpr / picture_.height());
  return std::clamp(fit, kMinZoom, kMaxZoom);
}

QPoint MapView::SheetPixelAt(QPointF at) const {
  const double scale = Scale();
  // Floor, not truncation, so that a point just left of or above the view gives -1 and not pixel
  // 0. The result is not limited to the picture.
  return {static_cast<int>(std::floor(at.x() / scale)),
          static_cast<int>(std::floor(at.y() / scale))};
}

QPoint MapView::ViewPointOf(QPoint sheet_pixel) const {
  const double scale = Scale();
  return {static_cast<int>(std::floor((sheet_pixel.x() + 0.5) * scale)),
          static_cast<int>(std::floor((sheet_pixel.y() + 0.5) * scale))};
}

const QImage& MapView::Reduced() {
  const QSize size(std::max(1, static_cast<int>(std::lround(picture_.width() * zoom_))),
                   std::max(1, static_cast<int>(std::lround(picture_.height() * zoom_))));
  // A null copy has size 0 x 0 and the wanted size is at least 1 x 1, so a dropped copy is always
  // remade here.
  if (reduced_.size() != size) {
    reduced_ = picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return reduced_;
}

void MapView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect exposed = event->rect();
  painter.fillRect(exposed, Qt::white);
  if (picture_.isNull()) return;
  // Below 1 the picture is smoothed down once; from 1 up each sheet pixel
  // becomes a sharp square of screen pixels.
  const bool reduce = zoom_ < 1;
  const QImage& shown = reduce ? Reduced() : picture_;
  const double units = reduce ? 1 / devicePixelRatioF() : Scale();  // per pixel of `shown`
  // The whole pixels of `shown` that cover the exposed part.
  const int left = static_cast<int>(std::floor(exposed.left() / units));
  const int top = static_cast<int>(std::floor(exposed.top() / units));
  // QRect::right() is the last pixel inside the rectangle, so its far edge is one further.
  const int right = static_cast<int>(std::ceil((exposed.right() + 1) / units));
  const int bottom = static_cast<int>(std::ceil((exposed.bottom() + 1) / units));
  const QRect source = QRect(left, top, right - left, bottom - top) & shown.rect();
  if (source.isEmpty()) return;
  const QRectF target(source.left() * units, source.top() * units, source.width() * units,
                      source.height() * units);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(target, shown, source);
}

void MapView::mousePressEvent(QMouseEvent* event) {
  emit pressed(event->button(), event->modifiers(), SheetPixelAt(event->position()));
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
  emit released(event->button(), event->modifiers(), SheetPixelAt(event->position()));
}

void MapView::wheelEvent(QWheelEvent* event) {
  if (!event->modifiers().testFlag(Qt::ControlModifier)) {
    event->ignore();  // the scroll area scrolls
    return;
  }
  // Fine-grained wheels send parts of a notch; whole notches zoom.
  wheel_rest_ += event->angleDelta().y();
  // Division truncates toward zero and the remainder keeps its sign: 200 gives one step and leaves
  // 80, -50 gives none and stays -50 for the next event.
  const int steps = wheel_rest_ / kWheelStep;
  wheel_rest_ -= steps * kWheelStep;
  if (steps != 0) emit zoomWheel(steps, event->position());
  event->accept();
}

}  // namespace zelkov
