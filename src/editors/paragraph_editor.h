// The paragraph editor (frmEditParagraph, "Paragraph"): the paragraph format of a
// paragraph style, opened by the style editor.
#pragma once
#include <cstdint>

#include "app/dialog_base.h"
#include "template/records.h"

class QWidget;

namespace kelm {

constexpr int kEditParagraphSlot = 6;
constexpr int32_t kEditParagraphHelp = 23200;

// Creates the dialog, loaded (lists and spin fields set up, window slot restored).
DialogBase* LoadEditParagraph(QWidget* parent);
// Moves a paragraph format into the loaded dialog (action 0) or back (action 1).
void GetPut_ParStyleToForm(int32_t action, ParStyle& par, DialogBase& dialog);
// The border controls of the paragraph editor.
void GetPut_BorderToForm(int32_t action, Border& border, DialogBase& dialog);

}  // namespace kelm
