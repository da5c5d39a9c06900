// The window system in use and the stand-in for machines without a display.
#include "platform/window_system.h"

#include <QGuiApplication>
#include <memory>

#include "platform/x11_windows.h"

namespace kelm::platform {
namespace {

// No display: every window is gone.
class NoWindows final : public WindowSystem {
 public:
  bool Available() override { return false; }
  WindowHandle Foreground() override { return 0; }
  std::vector<WindowHandle> TopLevelWindows() override { return {}; }
  std::vector<WindowHandle> ChildWindows(WindowHandle) override { return {}; }
  bool Exists(WindowHandle) override { return false; }
  std::string ClassName(WindowHandle) override { return {}; }
  std::string Title(WindowHandle) override { return {}; }
  int64_t ProcessId(WindowHandle) override { return 0; }
  WindowHandle Owner(WindowHandle) override { return 0; }
  bool IsVisible(WindowHandle) override { return false; }
  bool IsEnabled(WindowHandle) override { return false; }
  bool Activate(WindowHandle) override { return false; }
  bool SetTopmost(WindowHandle, bool) override { return false; }
  bool FrameRect(WindowHandle, WindowRect&) override { return false; }
  bool CapturePixels(WindowHandle, WindowPixels&) override { return false; }
  WindowHandle MDIActiveChild(WindowHandle) override { return 0; }
  bool PostClose(WindowHandle) override { return false; }
  int32_t ScreenDepth() override { return 0; }
  std::vector<uint32_t> ScreenPalette() override { return {}; }
  WindowHandle HandleOf(const QWidget*) override { return 0; }
  bool SendKeys(const std::string&, bool) override { return false; }
  std::vector<std::string> ListItems(WindowHandle) override { return {}; }
  std::vector<TreeItem> TreeItems(WindowHandle) override { return {}; }
  bool SelectTreeItem(WindowHandle, uint32_t) override { return false; }
};

WindowSystem* testWindows = nullptr;

}  // namespace

WindowSystem& Windows() {
  if (testWindows) return *testWindows;
  static std::unique_ptr<WindowSystem> real;
  if (!real) {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) real = MakeX11WindowSystem();
    if (!real) real = std::make_unique<NoWindows>();
  }
  return *real;
}

void SetWindowSystemForTests(WindowSystem* fake) { testWindows = fake; }

}  // namespace kelm::platform
