// Until the IDE command set is built: no IDE is ever open, and none can be started.
#include "ide/ide.h"

#include "core/settings.h"
#include "core/shell.h"
#include "platform/cp1252.h"

namespace kelm {

int32_t VBVersionSlot() { return CurrentSettings().RunState[runstate::VBVersionSlot]; }

bool VBControl(int32_t command, const std::string&) {
  return command == vbi::CloseIfOpen;  // nothing is open, so nothing is left open
}

std::string GetWindowTitle(WindowHandle window) { return window ? platform::Windows().Title(window) : std::string(); }
std::string GetWindowClass(WindowHandle window) {
  return window ? platform::Windows().ClassName(window) : std::string();
}

WindowHandle FindMDIClient(WindowHandle window) {
  for (WindowHandle child : platform::Windows().ChildWindows(window))
    if (cp1252::EqualsNoCase(GetWindowClass(child), "MDIClient")) return child;
  return 0;
}

}  // namespace kelm
