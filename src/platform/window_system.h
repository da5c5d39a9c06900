// The desktop's windows as the bitmap capture and the IDE driver see them:
// discovery by class, title, process and owner; the foreground window and
// activation; stay-on-top; frame rectangles; the pixels of a window with its
// frame; the screen's colour depth. On an X11 display the real windows are used;
// without one every query answers "none" (0, empty, false). Tests install a fake.
//
// Texts (classes, titles) are Windows-1252 like the rest of the program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace kelm::platform {

// A window: its X window id on X11 (fits 32 bits); 0 is no window.
using WindowHandle = uint32_t;

// Screen rectangle of a window in pixels, frame included.
struct WindowRect {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// Pixels of a captured window, rows top-down, each pixel 0x00RRGGBB.
struct WindowPixels {
  int32_t Width = 0, Height = 0;
  std::vector<uint32_t> Rgb;  // Width * Height entries
};

// One item of a tree view: its handle, its parent's (0 at the top level) and its text.
struct TreeItem {
  uint32_t Handle = 0;
  uint32_t Parent = 0;
  std::string Text;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // True when there is a display whose windows can be queried.
  virtual bool Available() = 0;
  // The window in front (with the focus); 0 when none or unknown.
  virtual WindowHandle Foreground() = 0;
  // Top-level windows, the top of the stacking order first; unmapped ones included.
  virtual std::vector<WindowHandle> TopLevelWindows() = 0;
  // Direct child windows of a window (those that carry a class).
  virtual std::vector<WindowHandle> ChildWindows(WindowHandle window) = 0;
  virtual bool Exists(WindowHandle window) = 0;
  // Class name (WM_CLASS class part on X11); "" when gone.
  virtual std::string ClassName(WindowHandle window) = 0;
  // Caption; "" when gone or untitled.
  virtual std::string Title(WindowHandle window) = 0;
  // Process that owns the window; 0 when unknown.
  virtual int64_t ProcessId(WindowHandle window) = 0;
  // The window this one is owned by (transient for); 0 when none.
  virtual WindowHandle Owner(WindowHandle window) = 0;
  virtual bool IsVisible(WindowHandle window) = 0;
  // False while the window's program marks it disabled (a modal dialog runs).
  virtual bool IsEnabled(WindowHandle window) = 0;
  // Brings the window to the front with the focus (restoring it when minimised).
  // True when it became the foreground window within a short wait.
  virtual bool Activate(WindowHandle window) = 0;
  // Keeps the window above others (or no longer), without moving or sizing it.
  virtual bool SetTopmost(WindowHandle window, bool onTop) = 0;
  // Screen rectangle with the frame; false when the window is gone.
  virtual bool FrameRect(WindowHandle window, WindowRect& rect) = 0;
  // The screen's pixels over the window's frame rectangle (other windows on top
  // of it show, as on the screen); parts off the screen are black. False when the
  // window is gone or the screen cannot be read.
  virtual bool CapturePixels(WindowHandle window, WindowPixels& pixels) = 0;
  // The active child of an MDI client window; 0 when none.
  virtual WindowHandle MDIActiveChild(WindowHandle mdiClient) = 0;
  // Asks the window to close, as its close box would.
  virtual bool PostClose(WindowHandle window) = 0;
  // The screen's colour depth in bits per pixel; 0 when unknown.
  virtual int32_t ScreenDepth() = 0;
  // The screen's palette (0x00RRGGBB) when it works with one; empty otherwise.
  virtual std::vector<uint32_t> ScreenPalette() = 0;
  // The handle of one of the program's own windows (after it is shown); 0 when none.
  virtual WindowHandle HandleOf(const QWidget* widget) = 0;

  // Types keys in the send-keys notation (platform/send_keys.h) into the window
  // in front (waiting a moment for one while the focus moves between two
  // windows). With wait, returns once that window's program has processed them
  // (or after a bounded wait). False for a malformed string, when no window is in
  // front, or when keys cannot be sent on this display; with wait also when the
  // program shows (by its key counter) that it has not handled them all within
  // the bound. Keys of which it shows that none arrived are typed again first, a
  // few times at most; keys of which some arrived never are.
  virtual bool SendKeys(const std::string& keys, bool wait) = 0;
  // The entries of a list box window, in order; empty when it has none or is gone.
  virtual std::vector<std::string> ListItems(WindowHandle listBox) = 0;
  // The items of a tree view window in display order (each parent before its
  // children); empty when it has none or is gone.
  virtual std::vector<TreeItem> TreeItems(WindowHandle tree) = 0;
  // Selects an item of a tree view as the caret (the selected and focused item).
  // False when the tree or the item is gone.
  virtual bool SelectTreeItem(WindowHandle tree, uint32_t item) = 0;
};

// The window system in use: the test fake when one is installed, the X11 display
// when the program runs on one, otherwise one that answers "none" to everything.
WindowSystem& Windows();
// Tests install a fake (nullptr restores the real one). The caller keeps ownership.
void SetWindowSystemForTests(WindowSystem* fake);

}  // namespace kelm::platform
