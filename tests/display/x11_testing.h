// Aids for tests on a real X display: top-level windows of a chosen WM_CLASS
// filled with one colour, waits bounded in time that keep Qt's events flowing,
// and X properties written the way another program would.
#pragma once
#include <QColor>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

namespace kelm::testing::x11 {

// Processes Qt events until done() answers true or ms pass; done()'s last answer.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000);

// True once the window manager has published the window's frame extents.
bool HasFrameExtents(unsigned long window);

// Gives a created widget (native window) a WM_CLASS of "kelm-test" / className.
void SetWindowClass(QWidget* widget, const std::string& className);

// A top-level window of the class, caption and colour given at a place on the
// screen (client area), shown and waited for until the window manager framed it
// and its colour is painted. With an owner the window is a dialog transient for it.
std::unique_ptr<QWidget> ShowClassedWindow(const std::string& className, const QString& title, QColor colour,
                                           QRect place, QWidget* owner = nullptr);

// A plain X window (no Qt, so it paints on screens of any depth, 8-bit colormap
// screens included) of the class given, its background one colour, mapped and
// waited for until the window manager framed it. DestroyRawWindow ends it.
unsigned long ShowRawWindow(const std::string& className, QRgb colour, QRect place);
void DestroyRawWindow(unsigned long window);

// Properties on any window, through a connection of the test's own.
void SetCardinal(unsigned long window, const char* name, unsigned long value);
void SetWindowId(unsigned long window, const char* name, unsigned long value);
void SetUtf8(unsigned long window, const char* name, const std::string& utf8);
// A property's bytes / first 32-bit value as another program sees them; empty / 0 when absent.
std::string GetUtf8(unsigned long window, const char* name);
unsigned long GetCardinal(unsigned long window, const char* name);
// True when some keycode of the keyboard mapping (asked of the server) gives the keysym.
bool KeysymMapped(unsigned long keysym);
// True when the window's _NET_WM_STATE holds the atom named.
bool HasNetState(unsigned long window, const char* state);

}  // namespace kelm::testing::x11
