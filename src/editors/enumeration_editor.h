// The enumeration editor (frmEditEnumerate, "Edit Enumeration"): which kind of
// analysed item a section's enumerated topic (noun "Topic") or a table item's rows
// (noun "Row") repeat for, and the criterion values chosen.
#pragma once
#include <cstdint>

#include "app/dialog_base.h"
#include "template/records.h"

class QWidget;

namespace kelm {

constexpr int kEditEnumerateSlot = 4;
constexpr int32_t kEditEnumerateHelp = 22400;

// Creates the dialog, loaded (kind list filled, window slot restored). The caller
// then sets its setup value (SetSetup) to the noun.
DialogBase* LoadEditEnumerate(QWidget* parent);
// Moves an enumeration into the loaded dialog (action 0) or back (action 1).
void GetPut_EnumerationToForm(int32_t action, Enumeration& enumeration, DialogBase& dialog);
// Whether a kind is selected in the dialog's kind list (the callers read the
// record back only then).
bool EnumerationKindChosen(const DialogBase& dialog);

}  // namespace kelm
