// The font table "Fontable.ini".
#pragma once
#include <cstdint>

class QWidget;

namespace kelm {

// Mode 0 reads the font table and returns the number of fonts (0 when it could
// not be read); mode 1 writes it.
int32_t GetPut_FontTableToDisk(int mode);
// Builds the font table by measuring the screen fonts; returns the number of fonts.
int32_t InitFontTable(QWidget* measureWith);

}  // namespace kelm
