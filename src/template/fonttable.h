// The font table: the screen fonts with the character set, family and pitch the
// RTF font table needs, and the default font in entry 0. It is kept in
// "Fontable.ini" (section [FontTable]: NumFonts, Font0 .. FontN) in the
// program's folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "template/records.h"

class QWidget;

namespace kelm {

// Entries 0..NumFonts; entry 0 is the default font.
extern std::vector<SFont> FontTable;
extern int32_t NumFonts;

// The font table file in the program's folder.
std::string FontTableFile();

// Mode 0 reads the table from its file and returns the number of fonts (0 when
// missing or empty; for the program's own table also when it lacks a standard
// Windows font that the font list now names, so that start-up measures again); mode 1 writes the whole table, mode 3 entry 0 only, and
// both return -1 on success, 0 otherwise. Other modes return 0. Mode 0 tells a
// file that stands but cannot be read once, through the error routine, and
// reads nothing more from it.
int32_t GetPut_FontTableToDisk(int mode);
int32_t GetPut_FontTableToDisk(int mode, std::vector<SFont>& table, const std::string& file);

// Builds the table by measuring the screen fonts, keeping a named entry 0, and
// writes it; returns the number of fonts, 0 when the table could not be written
// (or was not: a file that stands at its name and cannot be read, which mode 0
// told, is not written over).
// A window without a caption (the splash screen) shows "Initializing Font Table...".
int32_t InitFontTable(QWidget* measureWith);

// The default font: entry 0, or "Times New Roman" 12 pt when the table is empty.
const SFont& DefaultFont();

// The font a style shows: its own, else the first named font along its based-on
// chain, else the default font.
void GetStyleFont(int32_t styleIndex, SFont& font);
// Sets a control's font from the record (an empty name stands for the default font).
void ApplyFontToControl(const SFont& font, QWidget* control);

}  // namespace kelm
