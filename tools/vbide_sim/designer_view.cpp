/*
 * Draws a form designer's client area by handing the painter, the widget's size and the form index
 * to runtime_sim::PaintQuadrants with DesignerPatternColor. The close box never closes the widget;
 * it only runs the callback the IDE passed in.
 */
#include "designer_view.h"

#include <QCloseEvent>
#include <QPainter>

#include "pattern_paint.h"

namespace vbide_sim {

DesignerView::DesignerView(int formIndex, QWidget* parent, std::function<void()> closed)
    : QWidget(parent), formIndex_(formIndex), closed_(std::move(closed)) {
  setAutoFillBackground(false);
}

void DesignerView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  runtime_sim::PaintQuadrants(painter, size(), formIndex_, runtime_sim::DesignerPatternColor);
}

void DesignerView::closeEvent(QCloseEvent* event) {
  event->ignore();  // the IDE decides; closed_ deletes the window
  if (closed_) closed_();
}

}  // namespace vbide_sim
