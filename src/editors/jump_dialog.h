// The jump dialog (frmJump, "Edit Jump"): the section a jump of template text
// goes to, jump or pop-up, main topic or current item, and the text shown. The
// record moves with GetPut_JumpToForm (template/jumps.h).
#pragma once
#include <cstdint>

#include "app/dialog_base.h"

class QWidget;

namespace kelm {

constexpr int kJumpSlot = 18;
constexpr int32_t kJumpHelp = 20300;

// Creates the dialog, loaded (section list filled, window slot restored).
DialogBase* LoadJump(QWidget* parent);

}  // namespace kelm
