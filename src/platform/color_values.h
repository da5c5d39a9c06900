// Colours as Visual Basic keeps them (one long: red + 256 * green + 65536 * blue)
// and as Qt shows them.
#pragma once
#include <QColor>
#include <cstdint>

namespace kelm {

inline QColor ColorOf(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }
inline int32_t RGBOf(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

}  // namespace kelm
