#include "gui/map_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "gui/qt_convert.h"
#include "legend/picture_export.h"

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

}  // namespace zelkov
