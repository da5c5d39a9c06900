// The insert-alias dialog (frmInsertAlias, "Alias Variables Available for
// Insertion"): picks an alias, a test or an other name to insert, between percent
// signs and with its scope prefix, into a text box of an editor. Loaded once and
// kept loaded (hidden) between uses.
#pragma once
#include <cstdint>
#include <string>

#include "app/dialog_base.h"

class QWidget;

namespace kelm {

constexpr int kInsertAliasSlot = 17;
constexpr int32_t kInsertAliasHelp = 2700;

// The dialog, loaded on first use and kept (owned by this module; parent is used
// when it is created).
DialogBase& InsertAliasDialog(QWidget* parent);
// 0 when text is not a token; else the tab chosen + 1, with the matching entry
// selected.
int32_t FindAndSelectCurrentAlias(const std::string& text, DialogBase& dialog);
// The text to insert the dialog holds (its label lblInsert).
std::string AliasToInsert(const DialogBase& dialog);
// Ctrl+I in an editor's text box (QLineEdit, QTextEdit or QPlainTextEdit): selected text is
// handed to the search first; on Insert the chosen text replaces the selection
// at the caret. True when something was inserted.
bool RunInsertAlias(QWidget* textBox);

}  // namespace kelm
