// Painting the stand-ins' quadrant pattern (pattern.h) over a widget.
#pragma once
#include <QColor>
#include <QPainter>
#include <QSize>

#include "pattern.h"

namespace runtime_sim {

// Fills the four quadrants of an area of size with colorOf(formIndex, quadrant).
inline void PaintQuadrants(QPainter& painter, QSize size, int formIndex,
                           std::uint32_t (*colorOf)(int, Quadrant)) {
  const int w = size.width() / 2;
  const int h = size.height() / 2;
  const QRect rects[] = {{0, 0, w, h}, {w, 0, size.width() - w, h}, {0, h, w, size.height() - h},
                         {w, h, size.width() - w, size.height() - h}};
  for (int q = 0; q < 4; ++q)
    painter.fillRect(rects[q], QColor(QRgb(colorOf(formIndex, static_cast<Quadrant>(q)))));
}

}  // namespace runtime_sim
