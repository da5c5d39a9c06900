// The enumeration editor (frmEditEnumerate, "Edit Enumeration"): which kind of
// analysed item a section's enumerated topic (noun "Topic") or a table item's rows
// (noun "Row") repeat for, and the criterion values chosen.
//
// The criterion values are the built-in labels of the kind, headed "All <kind>s",
// or for the user-field kinds the known values of the chosen file- or
// procedure-level user field of CurrentData, headed "All Values" ("Field values
// not available" when it has none). A failure while a kind is chosen goes to the
// error routine as "frmEditEnumerate.lstEnumerate_Click"; Abort sets CancelFlag
// and ends that step.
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
// Moves an enumeration into the loaded dialog (action 0) or back (action 1);
// other actions, and a dialog that is not this one, do nothing. Each field is a
// step reported as "GetPut_EnumerationToForm"; Abort ends the routine with the
// fields moved so far. A kind outside 1..16 selects nothing; a count beyond the
// stored labels, and labels that match no entry, mark nothing. Reading back
// with no kind chosen only switches the enumeration off; a switch stored on
// stays as stored; a user field the project does not have (none chosen) keeps
// the stored field and criteria.
void GetPut_EnumerationToForm(int32_t action, Enumeration& enumeration, DialogBase& dialog);
// Whether a kind is selected in the dialog's kind list (the callers read the
// record back only then).
bool EnumerationKindChosen(const DialogBase& dialog);

}  // namespace kelm
