// An in-memory desktop for tests: a table of windows with class, title, process,
// owner, rectangle and pixels, a settable foreground window, and a fake clock
// behind WaitMS and Now. Installing it replaces the real window system.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace kelm::testing {

struct FakeWindow {
  std::string ClassName;
  std::string Title;
  int64_t ProcessId = 0;
  platform::WindowHandle Owner = 0;
  platform::WindowHandle Parent = 0;  // 0: top level
  bool Visible = true;
  bool Enabled = true;
  bool Topmost = false;
  platform::WindowRect Rect{0, 0, 100, 50};
  uint32_t Fill = 0x00C0C0C0;           // colour of every pixel unless Pixels is set
  std::vector<uint32_t> Pixels;          // Rect.Width * Rect.Height, rows top-down
  platform::WindowHandle MDIActive = 0;  // for an MDI client: its active child
  bool CloseRequested = false;
};

class FakeWindowSystem final : public platform::WindowSystem {
 public:
  FakeWindowSystem();  // installs itself
  ~FakeWindowSystem() override;  // restores the real window system

  // Adds a window (top of the stacking order) and returns its handle.
  platform::WindowHandle Add(const FakeWindow& window);
  FakeWindow& Get(platform::WindowHandle handle);  // the handle must exist
  void Remove(platform::WindowHandle handle);
  void SetForeground(platform::WindowHandle handle) { foreground_ = handle; }
  // Maps one of the program's own widgets to a handle (added as a window of class "Kelm").
  platform::WindowHandle AddOwn(const QWidget* widget, const std::string& title = "");

  // Every Activate call, in order.
  std::vector<platform::WindowHandle> Activations;
  int32_t Depth = 24;
  std::vector<uint32_t> Palette;
  bool FailCapture = false;  // CapturePixels answers false

  bool Available() override { return true; }
  platform::WindowHandle Foreground() override { return foreground_; }
  std::vector<platform::WindowHandle> TopLevelWindows() override;
  std::vector<platform::WindowHandle> ChildWindows(platform::WindowHandle window) override;
  bool Exists(platform::WindowHandle window) override { return windows_.count(window) > 0; }
  std::string ClassName(platform::WindowHandle window) override;
  std::string Title(platform::WindowHandle window) override;
  int64_t ProcessId(platform::WindowHandle window) override;
  platform::WindowHandle Owner(platform::WindowHandle window) override;
  bool IsVisible(platform::WindowHandle window) override;
  bool IsEnabled(platform::WindowHandle window) override;
  bool Activate(platform::WindowHandle window) override;
  bool SetTopmost(platform::WindowHandle window, bool onTop) override;
  bool FrameRect(platform::WindowHandle window, platform::WindowRect& rect) override;
  bool CapturePixels(platform::WindowHandle window, platform::WindowPixels& pixels) override;
  platform::WindowHandle MDIActiveChild(platform::WindowHandle mdiClient) override;
  bool PostClose(platform::WindowHandle window) override;
  int32_t ScreenDepth() override { return Depth; }
  std::vector<uint32_t> ScreenPalette() override { return Palette; }
  platform::WindowHandle HandleOf(const QWidget* widget) override;
  // Keys go to OnKeys (which plays the program in front) and are recorded;
  // without a window in front nothing is sent. Keys for which LoseKeys answers
  // true are recorded but never reach the program: with wait the call fails.
  // Lists and trees are set by the test.
  bool SendKeys(const std::string& keys, bool wait) override;
  std::vector<std::string> ListItems(platform::WindowHandle listBox) override;
  std::vector<platform::TreeItem> TreeItems(platform::WindowHandle tree) override;
  bool SelectTreeItem(platform::WindowHandle tree, uint32_t item) override;

  struct SentKey {
    platform::WindowHandle Foreground = 0;
    std::string Keys;
    bool Wait = false;
  };
  std::vector<SentKey> SentKeys;
  std::function<void(platform::WindowHandle foreground, const std::string& keys)> OnKeys;
  std::function<bool(const std::string& keys)> LoseKeys;
  std::map<platform::WindowHandle, std::vector<std::string>> Lists;
  std::map<platform::WindowHandle, std::vector<platform::TreeItem>> Trees;
  std::map<platform::WindowHandle, uint32_t> TreeCaret;  // the selected item of each tree

 private:
  std::map<platform::WindowHandle, FakeWindow> windows_;
  std::vector<platform::WindowHandle> order_;  // stacking, top first
  std::map<const QWidget*, platform::WindowHandle> own_;
  platform::WindowHandle foreground_ = 0;
  platform::WindowHandle next_ = 0x400001;
};

// A clock that only moves when the program waits: WaitMS(n) advances it by n
// milliseconds at once (events are still pumped), and Now/Timer read it.
class FakeClock {
 public:
  FakeClock();   // installs itself, starting at noon of 1 Jan 2026
  ~FakeClock();  // restores the real clock and sleeps
  int64_t ElapsedMs() const { return elapsedMs_; }
  // Every wait in order, in milliseconds.
  std::vector<int32_t> Waits;
  // Called after each wait (e.g. to let a fake window appear after some time).
  std::function<void(int64_t elapsedMs)> OnWait;

 private:
  int64_t elapsedMs_ = 0;
};

}  // namespace kelm::testing
