#pragma once
#include <QImage>
#include <QWidget>

#include "model/layers.h"

namespace zelkov {

// The sheet on screen: the base layer with the plot layer over it, white of
// the plot layer see-through, at the top left and sized to the sheet.
class MapView : public QWidget {
  Q_OBJECT
 public:
  explicit MapView(QWidget* parent = nullptr);

  // Takes a fresh picture of the two layers.
  void ShowLayers(const Layers& layers);
  const QImage& Picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace zelkov
