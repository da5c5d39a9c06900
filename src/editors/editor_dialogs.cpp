#include "editors/editor_dialogs.h"

#include <QApplication>
#include <QCursor>

#include "app/mainwindow.h"
#include "core/files.h"

namespace kelm {

EditorDialogs& Editors() {
  static EditorDialogs dialogs;
  return dialogs;
}

LoadedDialog::LoadedDialog(const DialogLoader& loader) {
  if (!loader) return;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  dialog_.reset(loader(MainForm));
  QApplication::restoreOverrideCursor();
}

LoadedDialog::~LoadedDialog() {
  if (!dialog_) return;
  dialog_->Unload();
  dialog_.reset();
  WaitMS(10);
}

bool LoadedDialog::Show() { return dialog_ && dialog_->ShowModal(); }

}  // namespace kelm
