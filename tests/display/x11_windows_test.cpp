// The X11 window system on a real display: discovery, texts, owner, activation, stay-on-top, frames, captures, gone windows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>

#include "platform/screen.h"
#include "platform/window_system.h"
#include "x11_testing.h"

namespace kelm::platform {
namespace {

using testing::x11::HasNetState;
using testing::x11::SetCardinal;
using testing::x11::SetUtf8;
using testing::x11::SetWindowId;
using testing::x11::ShowClassedWindow;
using testing::x11::WaitUntil;

// Colours as 0xRRGGBB, the form WindowPixels::Rgb is compared in below.
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;
// Screens this deep or shallower work through a colormap; tests that need Qt to paint skip there.
constexpr int32_t kColormapDepth = 8;

// Every test starts here; the checks are EXPECTs, so a wrong platform fails the test without
// stopping it.
WindowSystem& X() {
  WindowSystem& w = Windows();
  EXPECT_EQ(QGuiApplication::platformName(), "xcb");
  EXPECT_TRUE(w.Available());
  return w;
}

bool Contains(const std::vector<WindowHandle>& list, WindowHandle w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

// A handle not in the list gets list.size(), so it sorts after every present one.
long IndexOf(const std::vector<WindowHandle>& list, WindowHandle w) {
  return std::find(list.begin(), list.end(), w) - list.begin();
}

// Pixels are row-major: with Width 250, (3, 2) is index 503.
uint32_t At(const WindowPixels& p, int x, int y) { return p.Rgb[static_cast<size_t>(y * p.Width + x)]; }

// Frame extents as the difference of the frame and the client's own rectangle.
struct Extents {
  int left, top, right, bottom;
};
// E.g. frame 95,75 310x230 around client 100,100 300x200 gives left 5, top 25, right 5, bottom 5.
Extents FrameAround(const WindowRect& frame, const QWidget& w) {
  const QRect client = w.geometry();
  return {client.left() - frame.Left, client.top() - frame.Top,
          frame.Left + frame.Width - (client.left() + client.width()),
          frame.Top + frame.Height - (client.top() + client.height())};
}

TEST(X11Windows, OwnWindowsShowTheirClassTitleProcessAndOwner) {
  WindowSystem& x = X();
  // The caption holds two non-ASCII characters to test how Title converts text.
  auto main = ShowClassedWindow("KelmTestMain", QString::fromUtf8("Caf\u00e9 \u2013 main"), Qt::red, {100, 100, 300, 200});
  auto dialog = ShowClassedWindow("KelmTestDialog", "Owned", Qt::blue, {150, 150, 200, 120}, main.get());
  const WindowHandle m = x.HandleOf(main.get()), d = x.HandleOf(dialog.get());
  ASSERT_NE(m, 0u);
  ASSERT_NE(d, 0u);
  EXPECT_EQ(x.ClassName(m), "KelmTestMain");
  EXPECT_EQ(x.ClassName(d), "KelmTestDialog");
  // Title does not return the caption's UTF-8: the expected bytes are one per character.
  EXPECT_EQ(x.Title(m), "Caf\xe9 \x96 main");
  EXPECT_EQ(x.ProcessId(m), getpid());
  // The dialog was made transient for the main window, and Owner reports that window.
  EXPECT_EQ(x.Owner(d), m);
  EXPECT_EQ(x.Owner(m), 0u);
  EXPECT_TRUE(x.Exists(m));
  EXPECT_TRUE(x.IsVisible(m));
  EXPECT_TRUE(x.IsEnabled(m));

  // SetWindowClass calls winId(), so this widget gets an X window that is never mapped.
  QWidget hidden;
  testing::x11::SetWindowClass(&hidden, "KelmTestHidden");
  const WindowHandle h = static_cast<WindowHandle>(hidden.winId());
  EXPECT_FALSE(x.IsVisible(h));
  const std::vector<WindowHandle> tops = x.TopLevelWindows();
  EXPECT_TRUE(Contains(tops, m));
  EXPECT_TRUE(Contains(tops, d));
  EXPECT_TRUE(Contains(tops, h)) << "unmapped top-level windows count too";
  EXPECT_EQ(x.HandleOf(&hidden), h);
}

TEST(X11Windows, ChildWindowsTextsEnabledStateAndMDIActiveChild) {
  WindowSystem& x = X();
  auto top = ShowClassedWindow("KelmTestMDIForm", "MDI", Qt::white, {400, 100, 300, 200});
  // WA_NativeWindow gives the child its own X window inside the top-level one.
  QWidget client(top.get());
  client.setAttribute(Qt::WA_NativeWindow);
  client.setGeometry(10, 10, 100, 80);
  testing::x11::SetWindowClass(&client, "MDIClient");
  client.show();
  const WindowHandle t = x.HandleOf(top.get()), c = static_cast<WindowHandle>(client.winId());
  EXPECT_EQ(x.HandleOf(&client), t) << "a widget's handle is its top-level window's";

  // The native child is the only child window the system reports for the top-level window.
  EXPECT_EQ(x.ChildWindows(t), std::vector<WindowHandle>{c});
  EXPECT_EQ(x.ClassName(c), "MDIClient");
  // Title reads this property from a child window; the UTF-8 in comes back as single bytes, as for
  // captions.
  SetUtf8(c, "_KELM_TEXT", "File not found: \xc3\xa9t\xc3\xa9.frm");
  EXPECT_EQ(x.Title(c), "File not found: \xe9t\xe9.frm");

  // Without the property the answer is 0.
  EXPECT_EQ(x.MDIActiveChild(c), 0u);
  // MDIActiveChild reads the value whether the property is typed WINDOW or, after the replace
  // below, CARDINAL.
  SetWindowId(c, "_KELM_MDI_ACTIVE", 0x1234567);
  EXPECT_EQ(x.MDIActiveChild(c), 0x1234567u);
  SetCardinal(c, "_KELM_MDI_ACTIVE", 0x7654321);
  EXPECT_EQ(x.MDIActiveChild(c), 0x7654321u);

  // _KELM_DISABLED at 1 makes the window disabled and 0 enabled again.
  SetCardinal(t, "_KELM_DISABLED", 1);
  EXPECT_FALSE(x.IsEnabled(t));
  SetCardinal(t, "_KELM_DISABLED", 0);
  EXPECT_TRUE(x.IsEnabled(t));
}

TEST(X11Windows, ActivateBringsTheWindowToTheFrontAndTopmostKeepsItsPlace) {
  WindowSystem& x = X();
  auto a = ShowClassedWindow("KelmTestA", "A", Qt::red, {100, 400, 200, 150});
  auto b = ShowClassedWindow("KelmTestB", "B", Qt::blue, {200, 450, 200, 150});
  const WindowHandle ha = x.HandleOf(a.get()), hb = x.HandleOf(b.get());
  // The window manager handles requests in order: once one made after the
  // windows were shown has taken effect, their mapping (and any focus it gives)
  // is done.
  EXPECT_TRUE(x.SetTopmost(hb, true));
  EXPECT_TRUE(WaitUntil([&] { return HasNetState(hb, "_NET_WM_STATE_ABOVE"); }));
  EXPECT_TRUE(x.SetTopmost(hb, false));
  EXPECT_TRUE(WaitUntil([&] { return !HasNetState(hb, "_NET_WM_STATE_ABOVE"); }));
  // Activation must make the window the foreground one and raise it above b.
  EXPECT_TRUE(x.Activate(ha));
  EXPECT_EQ(x.Foreground(), ha);
  std::vector<WindowHandle> tops = x.TopLevelWindows();
  // TopLevelWindows lists the top of the stacking order first, so the activated window has the
  // smaller index.
  EXPECT_LT(IndexOf(tops, ha), IndexOf(tops, hb)) << "the top of the stacking order comes first";
  EXPECT_TRUE(x.Activate(hb));
  EXPECT_EQ(x.Foreground(), hb);

  // Setting and clearing stay-on-top must not move the window.
  WindowRect before, after;
  ASSERT_TRUE(x.FrameRect(ha, before));
  EXPECT_TRUE(x.SetTopmost(ha, true));
  EXPECT_TRUE(WaitUntil([&] { return HasNetState(ha, "_NET_WM_STATE_ABOVE"); }));
  // The window manager handles requests in order: once a later one shows, any
  // move the first one caused has been made.
  EXPECT_TRUE(x.SetTopmost(hb, true));
  EXPECT_TRUE(WaitUntil([&] { return HasNetState(hb, "_NET_WM_STATE_ABOVE"); }));
  EXPECT_TRUE(x.SetTopmost(hb, false));
  EXPECT_TRUE(WaitUntil([&] { return !HasNetState(hb, "_NET_WM_STATE_ABOVE"); }));
  ASSERT_TRUE(x.FrameRect(ha, after));
  EXPECT_EQ(std::tie(before.Left, before.Top, before.Width, before.Height),
            std::tie(after.Left, after.Top, after.Width, after.Height));
  EXPECT_TRUE(a->isVisible());
  EXPECT_TRUE(x.SetTopmost(ha, false));
  EXPECT_TRUE(WaitUntil([&] { return !HasNetState(ha, "_NET_WM_STATE_ABOVE"); }));

  // Minimising unmaps the window, so IsVisible turns false.
  a->showMinimized();
  ASSERT_TRUE(WaitUntil([&] { return !x.IsVisible(ha); }));
  EXPECT_TRUE(x.Activate(ha)) << "a minimised window is restored";
  EXPECT_TRUE(x.IsVisible(ha));

  // PostClose asks the window to close the way its close box does, so Qt hides the widget.
  EXPECT_TRUE(x.PostClose(hb));
  EXPECT_TRUE(WaitUntil([&] { return !b->isVisible(); })) << "the window closes as by its close box";
}

TEST(X11Windows, FrameRectHoldsTheClientWithTheWindowManagersFrame) {
  WindowSystem& x = X();
  auto w = ShowClassedWindow("KelmTestFrame", "Frame", Qt::red, {300, 300, 240, 160});
  WindowRect r;
  ASSERT_TRUE(x.FrameRect(x.HandleOf(w.get()), r));
  const Extents e = FrameAround(r, *w);
  EXPECT_GT(e.top, 0) << "a title bar above the client";
  EXPECT_GE(e.left, 0);
  EXPECT_GE(e.right, 0);
  EXPECT_GE(e.bottom, 0);
  // The frame is the client plus the extents, e.g. 240 + 5 + 5 = 250 wide.
  EXPECT_EQ(r.Width, 240 + e.left + e.right);
  EXPECT_EQ(r.Height, 160 + e.top + e.bottom);
}

TEST(X11Windows, CaptureShowsTheClientsColourOverTheFrameRectangle) {
  WindowSystem& x = X();
  if (x.ScreenDepth() <= kColormapDepth) GTEST_SKIP() << "Qt does not paint on colormap screens";
  auto w = ShowClassedWindow("KelmTestCapture", "Capture", QColor::fromRgb(kRed), {500, 500, 240, 160});
  const WindowHandle h = x.HandleOf(w.get());
  // Activation raises the window so nothing covers it in the capture.
  ASSERT_TRUE(x.Activate(h));
  WindowRect r;
  ASSERT_TRUE(x.FrameRect(h, r));
  const Extents e = FrameAround(r, *w);
  WindowPixels p;
  // The capture is retried until it is as wide as the frame and the client's centre (120, 80 of
  // 240x160) is red.
  ASSERT_TRUE(WaitUntil([&] {
    return x.CapturePixels(h, p) && p.Width == r.Width && At(p, e.left + 120, e.top + 80) == kRed;
  }));
  EXPECT_EQ(p.Height, r.Height);
  EXPECT_EQ(p.Rgb.size(), static_cast<size_t>(r.Width * r.Height));
  // Points 2 pixels inside each client corner: 237 is 240 - 3 and 157 is 160 - 3.
  for (auto [cx, cy] : {std::pair{2, 2}, {237, 2}, {2, 157}, {237, 157}})
    EXPECT_EQ(At(p, e.left + cx, e.top + cy), kRed) << cx << "," << cy;
}

TEST(X11Windows, CaptureOfAWindowPartlyOffTheScreenIsBlackOutsideIt) {
  WindowSystem& x = X();
  if (x.ScreenDepth() <= kColormapDepth) GTEST_SKIP() << "Qt does not paint on colormap screens";
  auto w = ShowClassedWindow("KelmTestEdge", "Edge", QColor::fromRgb(kBlue), {1180, 300, 200, 100});
  const WindowHandle h = x.HandleOf(w.get());
  ASSERT_TRUE(x.Activate(h));
  WindowRect r;
  ASSERT_TRUE(x.FrameRect(h, r));
  // The test takes the screen to be 1280 pixels wide; the client spans 1180 to 1380, so part lies
  // past the edge.
  const int32_t screenWidth = 1280;
  ASSERT_GT(r.Left + r.Width, screenWidth) << "the window reaches past the screen's right edge";
  const Extents e = FrameAround(r, *w);
  WindowPixels p;
  ASSERT_TRUE(WaitUntil([&] { return x.CapturePixels(h, p) && At(p, e.left + 10, e.top + 50) == kBlue; }));
  EXPECT_EQ(p.Width, r.Width);
  // The first capture column past the screen's right edge, e.g. 1280 - 1175 = 105 for a frame at
  // 1175.
  const int offScreen = screenWidth - r.Left;
  // The top row, a row through the client and the bottom row are each black from the edge to the
  // last column.
  for (int y : {0, e.top + 50, r.Height - 1}) {
    EXPECT_EQ(At(p, offScreen, y), 0u);
    EXPECT_EQ(At(p, r.Width - 1, y), 0u);
  }
  // The column just inside the edge still shows the client's colour.
  EXPECT_EQ(At(p, offScreen - 1, e.top + 50), kBlue);
}

// Runs on any depth: by hand at KELM_X_DEPTH=8 it reads the pixels through the colormap.
TEST(X11Windows, CaptureOfAPlainXWindowMatchesItsBackground) {
  WindowSystem& x = X();
  // A plain X window is used because Qt does not paint on colormap screens.
  const unsigned long w = testing::x11::ShowRawWindow("KelmTestPlain", kRed, {700, 200, 160, 100});
  const auto h = static_cast<WindowHandle>(w);
  EXPECT_EQ(x.ClassName(h), "KelmTestPlain");
  ASSERT_TRUE(x.Activate(h));
  WindowRect r;
  ASSERT_TRUE(x.FrameRect(h, r));
  WindowPixels p;
  EXPECT_TRUE(WaitUntil([&] { return x.CapturePixels(h, p) && At(p, r.Width / 2, r.Height - 50) == kRed; }));
  const std::vector<uint32_t> palette = x.ScreenPalette();
  // Only a colormap screen has a palette, and then the allocated red must be in it.
  EXPECT_EQ(palette.empty(), x.ScreenDepth() > kColormapDepth);
  if (!palette.empty()) {
    EXPECT_NE(std::find(palette.begin(), palette.end(), kRed), palette.end());
  }
  // The raw window is not owned by a widget, so it is destroyed by hand.
  testing::x11::DestroyRawWindow(w);
}

TEST(X11Windows, AGoneWindowAnswersNothing) {
  WindowSystem& x = X();
  auto w = ShowClassedWindow("KelmTestGone", "Gone", Qt::red, {50, 50, 100, 100});
  const WindowHandle h = x.HandleOf(w.get());
  // Deleting the widget destroys its X window; the wait below covers the time until the server no
  // longer knows it.
  w.reset();
  EXPECT_TRUE(WaitUntil([&] { return !x.Exists(h); }));
  // The destroyed handle, the zero handle and another nonzero handle must each give the empty
  // answer of every call.
  for (WindowHandle gone : {h, WindowHandle{0}, WindowHandle{0x7ffffff0}}) {
    SCOPED_TRACE(gone);
    WindowRect r;
    WindowPixels p;
    EXPECT_FALSE(x.Exists(gone));
    EXPECT_EQ(x.ClassName(gone), "");
    EXPECT_EQ(x.Title(gone), "");
    EXPECT_EQ(x.ProcessId(gone), 0);
    EXPECT_EQ(x.Owner(gone), 0u);
    EXPECT_FALSE(x.IsVisible(gone));
    EXPECT_FALSE(x.IsEnabled(gone));
    EXPECT_TRUE(x.ChildWindows(gone).empty());
    EXPECT_FALSE(x.Activate(gone));
    EXPECT_FALSE(x.SetTopmost(gone, true));
    EXPECT_FALSE(x.FrameRect(gone, r));
    EXPECT_FALSE(x.CapturePixels(gone, p));
    EXPECT_EQ(x.MDIActiveChild(gone), 0u);
    EXPECT_FALSE(x.PostClose(gone));
  }
  EXPECT_FALSE(Contains(x.TopLevelWindows(), h));
}

TEST(X11Windows, ScreenDepthIsTheRootVisualsDepth) {
  WindowSystem& x = X();
  const char* depth = std::getenv("KELM_X_DEPTH");
  // KELM_X_DEPTH gives the depth the server runs at, 24 when it is unset.
  const int32_t expected = depth ? std::atoi(depth) : 24;
  EXPECT_EQ(x.ScreenDepth(), expected);
  EXPECT_EQ(ScreenColorDepth(), expected);
  // A test depth of 8 overrides ScreenColorDepth, and 0 clears the override so the real depth
  // shows again.
  SetScreenDepthForTests(8);
  EXPECT_EQ(ScreenColorDepth(), 8);
  SetScreenDepthForTests(0);
  EXPECT_EQ(ScreenColorDepth(), expected);
}

}  // namespace
}  // namespace kelm::platform
