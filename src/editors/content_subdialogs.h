// The sub-dialogs the topic content editor opens for a table item's rows and for
// a jump in one of its text boxes.
#pragma once
#include <string>

#include "template/records.h"

class QWidget;

namespace kelm {

// Runs the enumeration editor (noun "Row") on a table item's row enumeration,
// placed near the caller's top-left corner; the editor's window slot is left as
// it was. The enumeration changes only on OK with a kind chosen; then the chosen
// kind's name is returned, else "".
std::string RunRowEnumeration(QWidget* caller, Enumeration& rows);

// Runs the jump dialog for a text box: a selection that is a jump code is shown
// as that jump, other selected text as its display text; on OK the jump's code
// is inserted at the caret. True when something was inserted.
bool RunInsertJump(QWidget* caller, QWidget* textBox, const std::string& selection);

}  // namespace kelm
