#include "designer_view.h"

#include <QCloseEvent>
#include <QPainter>

#include "pattern.h"

namespace vbide_sim {

DesignerView::DesignerView(int formIndex, QWidget* parent, std::function<void()> closed)
    : QWidget(parent), formIndex_(formIndex), closed_(std::move(closed)) {
  setAutoFillBackground(false);
}

void DesignerView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int w = width() / 2;
  const int h = height() / 2;
  const QRect rects[] = {{0, 0, w, h}, {w, 0, width() - w, h}, {0, h, w, height() - h},
                         {w, h, width() - w, height() - h}};
  for (int q = 0; q < 4; ++q) {
    const auto color = runtime_sim::DesignerPatternColor(formIndex_, static_cast<runtime_sim::Quadrant>(q));
    painter.fillRect(rects[q], QColor(QRgb(color)));
  }
}

void DesignerView::closeEvent(QCloseEvent* event) {
  event->ignore();  // the IDE decides; closed_ deletes the window
  if (closed_) closed_();
}

}  // namespace vbide_sim
