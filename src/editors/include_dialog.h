// The inclusion dialog (frmInclude, "Inclusion Criteria"): the conditions under
// which a section or a content item goes into the output.
#pragma once
#include <cstdint>
#include <string>

#include "app/dialog_base.h"
#include "template/records.h"

class QWidget;

namespace kelm {

constexpr int32_t kIncludeHelp = 6600;

// Creates the dialog, loaded.
DialogBase* LoadInclude(QWidget* parent);
// Moves an Include record into the loaded dialog (action 0) or back (action 1).
void GetPut_IncludeToForm(int32_t action, DialogBase& dialog, Include& include);
// Runs the dialog over the caller on the record, its option captions naming the
// noun ("Section", "Item"); the record changes only on OK.
void GetPut_Include(QWidget* caller, Include& include, const std::string& noun);

}  // namespace kelm
