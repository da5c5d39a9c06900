// Tab strips that tabbed dialogs draw on their own surface, with one borderless
// frame per tab (the dialog's children "fraTab(0)", "fraTab(1)", ...).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QObject;
class QPainter;
class QWidget;

namespace kelm {

constexpr int kMaxTabs = 11;

struct TabStruct {
  int32_t CurrentTab = 0;
  std::array<std::string, kMaxTabs> Captions;
  std::array<int32_t, kMaxTabs> HotkeyPos{};   // 1-based position of the access character; 0 none
  std::array<int32_t, kMaxTabs> HotkeyCode{};  // its upper-case code, filled by the first draw
  std::array<int32_t, kMaxTabs + 1> TabX{};    // left edge of each tab; [TabCount] the strip's right end
  int32_t TabCount = 0;
  // Geometry in twips; a field left at 0 gets its default.
  int32_t TabLeft = 0, TabTop = 0, TabHeight = 0, StripWidth = 0, BoxHeight = 0;
};

// Sets a strip up from "Caption|Caption|..." and shows the initial tab. The dialog
// has its size and its frames when this runs: the strip's default width follows
// the dialog's, and its height the frames'.
void InitTabStruct(QWidget* dialog, TabStruct& tabs, const std::string& captionList, int slot);
// Turns a key (keyCode is a Visual Basic key code, set to 0 when used; shift: 1
// Shift, 2 Ctrl, 4 Alt) or a mouse click (x, y in twips) into a change of tab.
// Returns the tab now shown, or -1 when the input selects no tab. All inputs 0
// select the initial tab.
int CheckChangeTab(QWidget* dialog, TabStruct& tabs, int& keyCode, int shift, int button, int32_t x, int32_t y,
                   int slot);
// Paints the strip; call from the dialog's paint handler (painter null: paints on the dialog).
void DrawTabs(QWidget* dialog, TabStruct& tabs, QPainter* painter = nullptr);

// The parts of the strip that need no window.
void ParseTabCaptions(TabStruct& tabs, const std::string& captionList);
void AssignHotkeys(TabStruct& tabs);
void ComputeTabX(TabStruct& tabs);
// The tab whose header holds the point (twips), or -1.
int TabAtPoint(const TabStruct& tabs, int32_t x, int32_t y);

// Visual Basic key codes and shift masks of Qt key events.
int VBKeyCode(int qtKey);
int VBShift(int qtModifiers);
constexpr int kKeyTab = 9, kKeyEscape = 27, kKeyF1 = 112;
constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

// Key preview: every key pressed anywhere in the window reaches the handler first
// (before access keys of controls); setting keyCode to 0 consumes the key.
using KeyDownHandler = std::function<void(int& keyCode, int shift)>;
QObject* InstallKeyPreview(QWidget* window, KeyDownHandler handler);

}  // namespace kelm
