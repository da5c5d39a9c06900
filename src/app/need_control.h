// The controls a transfer routine moves, found by name on a dialog.
#pragma once
#include <string>

#include "app/dialog_base.h"
#include "platform/errors.h"

namespace kelm {

// The dialog's control of type T named name (an element of a control array when
// index is 0 or more). Fails with error 340 when the dialog holds no such control.
template <class T>
T* NeedControl(const QObject* dialog, const std::string& name, int index = -1) {
  T* control = index < 0 ? ctl<T>(dialog, name) : ctl<T>(dialog, name, index);
  if (!control) Raise(340, "Control array element '" + name + "' doesn't exist");
  return control;
}
template <class T>
T* NeedControl(const DialogBase& dialog, const std::string& name, int index = -1) {
  return NeedControl<T>(static_cast<const QObject*>(&dialog), name, index);
}

}  // namespace kelm
