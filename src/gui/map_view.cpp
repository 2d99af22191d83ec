#include "gui/map_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "export/picture_export.h"
#include "gui/qt_convert.h"

namespace zelkov {

MapView::MapView(QWidget* parent) : QWidget(parent) {
  setObjectName("CanvasP");
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void MapView::ShowLayers(const Layers& layers) {
  picture_ = ToQImage(MergeLayers(layers));
  setFixedSize(std::max(1, picture_.width()), std::max(1, picture_.height()));
  update();
}

void MapView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::white);
  painter.drawImage(event->rect().topLeft(), picture_, event->rect());
}

void MapView::mousePressEvent(QMouseEvent* event) {
  emit pressed(event->button(), event->modifiers(), event->position().toPoint());
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
  emit released(event->button(), event->modifiers(), event->position().toPoint());
}

}  // namespace zelkov
