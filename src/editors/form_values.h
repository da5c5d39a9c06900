// Moving values between records and the editors' lists, colour swatches and font
// sample labels.
#pragma once
#include <cstdint>

#include "template/records.h"

class QCheckBox;
class QLabel;
class QWidget;

namespace kelm {

// A list (QComboBox or QListWidget) of styles, layouts or tables. Unsorted lists
// (no item data): action 0 selects entry value - 1 (value -1 leaves the selection),
// action 1 gives the selected index + 1. Sorted lists (entries carry their record
// index as item data, Qt::UserRole): action 0 selects the first entry whose data
// equals value (none: the selection stays), action 1 gives the selected entry's
// data or -1 when nothing is selected.
void GetPut_ListValue(int32_t action, int32_t& value, QWidget* list);

// A flag as a check box: action 0 ticks the box when the flag is set; action 1
// reads it back as 0 or 1, except that a set flag left ticked keeps its stored
// value (records hold "on" as -1 as well as 1), so an untouched record stays as
// it was.
void GetPut_CheckFlag(int32_t action, int32_t& flag, QCheckBox* box);

// A colour swatch: action 0 shows 0, negative or above 0xFFFFFF as "Auto" on the
// system's 3D highlight colour, any other colour as an empty caption on that
// colour; action 1 gives 0 for a swatch with a caption, else its colour.
void GetPut_ColorToLabel(int32_t action, QLabel* label, int32_t& color);

// Runs the colour chooser for a swatch (which 1: its background) or a sample
// label (other values: its text colour), starting from the label's colour.
// Cancelled: the label is unchanged and the result is 0; otherwise the label
// shows the chosen colour, which is returned.
int32_t PickLabelColor(QLabel* label, int32_t which);

// A font on a sample label (action 0; an empty Name is first replaced by the
// default font, entry 0 of the font table, in the caller's record) and read back
// (action 1; fields the label does not carry keep their values). The label's
// "Tag" property carries the underline kind and the effects a label cannot show.
// Failures are ignored step by step.
void GetPut_FontToLabel(int32_t action, SFont& font, QLabel* label);

}  // namespace kelm
