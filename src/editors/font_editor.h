// The font editor (frmEditFont, "Edit Font"): one SFont record, opened by the style
// editor for a style's font and by the table editor for a row font.
#pragma once
#include <cstdint>

#include "app/dialog_base.h"
#include "template/records.h"

class QWidget;

namespace kelm {

constexpr int kEditFontSlot = 3;
constexpr int32_t kEditFontHelp = 16400;

// Creates the dialog, loaded (lists filled, window slot restored).
DialogBase* LoadEditFont(QWidget* parent);
// Moves a font into the loaded dialog (action 0) or back (action 1).
void GetPut_FontToForm(int32_t action, SFont& font, DialogBase& dialog);

}  // namespace kelm
