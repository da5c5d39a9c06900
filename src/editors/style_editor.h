// The style editor (frmEditStyle, "Edit Style" / "New Style"): the name, type,
// based-on and next style of one style of CurrentData (Styles(Current(1))), with
// its description and a formatted preview; the font and the paragraph format are
// edited in the font and paragraph editors, which change the stored style at
// once (the caller restores it when the whole dialog is cancelled).
#pragma once
#include <cstdint>

#include "app/dialog_base.h"
#include "template/records.h"

class QWidget;

namespace kelm {

constexpr int kEditStyleSlot = 7;
constexpr int32_t kEditStyleHelp = 1300;
// The command buttons beyond OK, Cancel and Help.
namespace stylecmd {
constexpr int Character = 3, Paragraph = 4;
}

// Creates the dialog, loaded (type and next-style lists filled, window slot restored).
DialogBase* LoadEditStyle(QWidget* parent);
// Moves a style into the loaded dialog (action 0) or back (action 1); isNew makes
// the name editable and the caption "New Style". A based-on or next entry that is
// not listed keeps its stored value. Failing steps are reported under
// "GetPut_StyleToForm".
void GetPut_StyleToForm(int32_t action, Style& style, DialogBase& dialog, bool isNew);

}  // namespace kelm
