// Temporary: the IDE command set's helpers until they are built.
#include "ide/ide.h"

namespace kelm {

// Holds the IDE link state that the IDE command set reads and writes.
IDELinkRec IDELink;

// Wraps each of + ^ % ~ ( ) { } [ ] in braces so that SendKeys types it literally. For example,
// "a+b" becomes "a{+}b".
std::string EscapeSendKeys(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string("+^%~(){}[]").find(c) != std::string::npos)
      out += std::string("{") + c + "}";
    else
      out += c;
  }
  return out;
}
bool SendIDEKeys(const std::string& keys, bool wait) { return platform::Windows().SendKeys(keys, wait); }
// Returns handle 0 for any arguments, so no dialog is ever reported.
WindowHandle FindNewIDEDialog(int32_t, const std::string&) { return 0; }
std::string GetDialogText(WindowHandle window) { return "hWnd=" + std::to_string(window) + ", no text available"; }
// Leaves items with one empty entry at index 0 and returns a count of 0.
int32_t GetIDEProjectList(std::vector<std::string>& items) {
  items.assign(1, "");
  return 0;
}
bool SetIDESDIMode(int32_t, int32_t) { return true; }
// Clears map and returns 0 without setting either handle.
int32_t GetProjectTreeViewHandles(WindowHandle&, WindowHandle&, std::vector<TreeFileRow>& map) {
  map.clear();
  return 0;
}

}  // namespace kelm
