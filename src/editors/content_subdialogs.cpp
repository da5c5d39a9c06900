/*
 * Opens the enumeration editor and the jump dialog as modal sub-dialogs of the content editor.
 * Each dialog is created, shown, read back and unloaded within one call, and is deleted by its
 * unique_ptr when the call returns. RunRowEnumeration copies the enumeration editor's window slot
 * before its run and writes it back afterwards. RunInsertJump turns the selection into a jump
 * record or a display text, and inserts the result as a code into the given text box.
 */
#include "editors/content_subdialogs.h"

#include <QLineEdit>
#include <memory>

#include "app/utility_widgets.h"
#include "app/winpos.h"
#include "core/settings.h"
#include "core/shell.h"
#include "editors/enumeration_editor.h"
#include "editors/jump_dialog.h"
#include "platform/cp1252.h"
#include "template/jumps.h"
#include "template/vocabulary.h"

namespace kelm {

std::string RunRowEnumeration(QWidget* caller, Enumeration& rows) {
  // The slot is copied here and written back after Unload, so whatever the editor stores in it
  // during its run is discarded.
  const WindowStatus saved = CurrentSettings().Windows[kEditEnumerateSlot];
  std::string chosen;
  {
    std::unique_ptr<DialogBase> editor(LoadEditEnumerate(caller));
    if (!editor) return {};
    if (caller) {
      const QPoint corner = caller->mapToGlobal(QPoint(0, 0));
      PositionFormNearPoint(PixelsToTwipsX(corner.x()), PixelsToTwipsY(corner.y()), editor.get());
    }
    editor->SetSetup("Row");
    GetPut_EnumerationToForm(0, rows, *editor);
    if (editor->ShowModal() && EnumerationKindChosen(*editor)) {
      GetPut_EnumerationToForm(1, rows, *editor);
      // A negative Kind is taken as 0. A kind past the end of the name table falls back to the
      // record's own KindName.
      const size_t kind = static_cast<size_t>(std::max(rows.Kind, 0));
      chosen = kind < EnumerationKindNames.size() ? std::string(EnumerationKindNames[kind]) : rows.KindName;
    }
    editor->Unload();
  }
  CurrentSettings().Windows[kEditEnumerateSlot] = saved;
  return chosen;
}

bool RunInsertJump(QWidget* caller, QWidget* textBox, const std::string& selection) {
  std::unique_ptr<DialogBase> dialog(LoadJump(caller));
  if (!dialog) return false;
  if (!selection.empty()) {
    Jump jump;
    std::string code = selection;
    // A nonzero result means the selection parsed as a jump code, so the form shows that jump.
    // Otherwise the raw selection becomes the display text.
    if (GetPut_JumpToString(1, code, jump) != 0)
      GetPut_JumpToForm(0, jump, dialog.get());
    else if (auto* display = ctl<QLineEdit>(dialog.get(), "txtDisplay"))
      display->setText(cp1252::ToQString(selection));
  }
  bool inserted = false;
  if (dialog->ShowModal()) {
    Jump jump;
    GetPut_JumpToForm(1, jump, dialog.get());
    std::string code;
    // Only a jump that converts to a nonzero-result code is inserted. An OK that yields no code
    // returns false.
    if (GetPut_JumpToString(0, code, jump) != 0) {
      InsertTextIntoTextBox(code, textBox);
      inserted = true;
    }
  }
  dialog->Unload();
  return inserted;
}

}  // namespace kelm
