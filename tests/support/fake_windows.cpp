// The in-memory desktop and fake clock of the tests.
#include "fake_windows.h"

#include <algorithm>
#include <stdexcept>

#include "platform/system.h"

namespace kelm::testing {

using platform::WindowHandle;

FakeWindowSystem::FakeWindowSystem() { platform::SetWindowSystemForTests(this); }
FakeWindowSystem::~FakeWindowSystem() { platform::SetWindowSystemForTests(nullptr); }

WindowHandle FakeWindowSystem::Add(const FakeWindow& window) {
  WindowHandle h = next_++;
  windows_[h] = window;
  order_.insert(order_.begin(), h);
  return h;
}

FakeWindow& FakeWindowSystem::Get(WindowHandle handle) {
  auto it = windows_.find(handle);
  if (it == windows_.end()) throw std::out_of_range("no such fake window");
  return it->second;
}

void FakeWindowSystem::Remove(WindowHandle handle) {
  windows_.erase(handle);
  order_.erase(std::remove(order_.begin(), order_.end(), handle), order_.end());
  if (foreground_ == handle) foreground_ = 0;
}

WindowHandle FakeWindowSystem::AddOwn(const QWidget* widget, const std::string& title) {
  FakeWindow w;
  w.ClassName = "Kelm";
  w.Title = title;
  WindowHandle h = Add(w);
  own_[widget] = h;
  return h;
}

bool FakeWindowSystem::SendKeys(const std::string& keys, bool wait) {
  if (foreground_ == 0 || !Exists(foreground_)) return false;
  SentKeys.push_back({foreground_, keys, wait});
  if (LoseKeys && LoseKeys(keys)) return !wait;
  if (OnKeys) OnKeys(foreground_, keys);
  return true;
}

std::vector<std::string> FakeWindowSystem::ListItems(WindowHandle listBox) {
  auto it = Lists.find(listBox);
  return it == Lists.end() || !Exists(listBox) ? std::vector<std::string>{} : it->second;
}

std::vector<platform::TreeItem> FakeWindowSystem::TreeItems(WindowHandle tree) {
  auto it = Trees.find(tree);
  return it == Trees.end() || !Exists(tree) ? std::vector<platform::TreeItem>{} : it->second;
}

bool FakeWindowSystem::SelectTreeItem(WindowHandle tree, uint32_t item) {
  if (!Exists(tree)) return false;
  for (const platform::TreeItem& i : TreeItems(tree))
    if (i.Handle == item) {
      TreeCaret[tree] = item;
      return true;
    }
  return false;
}

std::vector<WindowHandle> FakeWindowSystem::TopLevelWindows() {
  std::vector<WindowHandle> out;
  for (WindowHandle h : order_)
    if (windows_[h].Parent == 0) out.push_back(h);
  return out;
}

std::vector<WindowHandle> FakeWindowSystem::ChildWindows(WindowHandle window) {
  std::vector<WindowHandle> out;
  for (WindowHandle h : order_)
    if (window != 0 && windows_[h].Parent == window) out.push_back(h);
  return out;
}

std::string FakeWindowSystem::ClassName(WindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? std::string() : it->second.ClassName;
}

std::string FakeWindowSystem::Title(WindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? std::string() : it->second.Title;
}

int64_t FakeWindowSystem::ProcessId(WindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? 0 : it->second.ProcessId;
}

WindowHandle FakeWindowSystem::Owner(WindowHandle window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? 0 : it->second.Owner;
}

bool FakeWindowSystem::IsVisible(WindowHandle window) {
  auto it = windows_.find(window);
  return it != windows_.end() && it->second.Visible;
}

bool FakeWindowSystem::IsEnabled(WindowHandle window) {
  auto it = windows_.find(window);
  return it != windows_.end() && it->second.Enabled;
}

bool FakeWindowSystem::Activate(WindowHandle window) {
  Activations.push_back(window);
  if (!Exists(window)) return false;
  foreground_ = window;
  order_.erase(std::remove(order_.begin(), order_.end(), window), order_.end());
  order_.insert(order_.begin(), window);
  return true;
}

bool FakeWindowSystem::SetTopmost(WindowHandle window, bool onTop) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  it->second.Topmost = onTop;
  return true;
}

bool FakeWindowSystem::FrameRect(WindowHandle window, platform::WindowRect& rect) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  rect = it->second.Rect;
  return true;
}

bool FakeWindowSystem::CapturePixels(WindowHandle window, platform::WindowPixels& pixels) {
  auto it = windows_.find(window);
  if (FailCapture || it == windows_.end()) return false;
  const FakeWindow& w = it->second;
  pixels.Width = w.Rect.Width;
  pixels.Height = w.Rect.Height;
  const size_t n = static_cast<size_t>(std::max(0, w.Rect.Width)) * static_cast<size_t>(std::max(0, w.Rect.Height));
  if (w.Pixels.size() == n)
    pixels.Rgb = w.Pixels;
  else
    pixels.Rgb.assign(n, w.Fill);
  return true;
}

WindowHandle FakeWindowSystem::MDIActiveChild(WindowHandle mdiClient) {
  auto it = windows_.find(mdiClient);
  return it == windows_.end() ? 0 : it->second.MDIActive;
}

bool FakeWindowSystem::PostClose(WindowHandle window) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return false;
  it->second.CloseRequested = true;
  return true;
}

WindowHandle FakeWindowSystem::HandleOf(const QWidget* widget) {
  auto it = own_.find(widget);
  return it == own_.end() ? 0 : it->second;
}

namespace {
// Noon of 1 Jan 2026 as a Visual Basic date.
constexpr double kFakeStart = 46023.5;
}

FakeClock::FakeClock() {
  platform::SetWaitForTests([this](int32_t ms) {
    Waits.push_back(ms);
    if (ms > 0) elapsedMs_ += ms;
    if (OnWait) OnWait(elapsedMs_);
  });
  platform::SetClockForTests([this] { return kFakeStart + static_cast<double>(elapsedMs_) / 86400000.0; });
}

FakeClock::~FakeClock() {
  platform::SetWaitForTests({});
  platform::SetClockForTests({});
}

}  // namespace kelm::testing
