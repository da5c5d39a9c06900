// Classed, coloured test windows and X properties for tests on a real display.
#include "x11_testing.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kelm::testing::x11 {
namespace {

// How long a test window may take to show (a loaded machine is slow).
constexpr int kShowBoundMs = 30000;

// Opens the display named by DISPLAY once, on the first call, and every helper here shares it; it
// is a connection apart from Qt's own, so properties written through it reach the code under test
// as another program's would.
Display* Connection() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

// Asks for up to four 32-bit CARDINAL values of _NET_FRAME_EXTENTS and answers true only when all
// four came back; an absent property yields a count of 0 and so false.
bool Framed(Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Display* d = Connection();
  if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) != Success)
    return false;
  // The buffer is freed whatever the count, since Xlib allocates it even for short answers.
  if (data) XFree(data);
  return count == 4;
}

// True once the window's centre shows the colour (0xRRGGBB) on the screen (it
// is mapped and painted), or once it is mapped when another window covers it.
bool ShowsColourAtCentre(Window window, unsigned long rgb) {
  // A window that is unmapped, or has an unmapped ancestor, is not IsViewable and fails at once.
  Display* d = Connection();
  XWindowAttributes a;
  if (XGetWindowAttributes(d, window, &a) == 0 || a.map_state != IsViewable) return false;
  // The centre of the part of the window on the screen.
  Window child = 0;
  int left = 0, top = 0;
  // Root coordinates of the client's origin; they are negative when the window starts off the left
  // or top edge.
  XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &left, &top, &child);
  const int screenWidth = DisplayWidth(d, DefaultScreen(d)), screenHeight = DisplayHeight(d, DefaultScreen(d));
  // Clip to the screen so the sampled point is one the screen shows, e.g. left 1180, width 200 on
  // a 1280-wide screen gives x0 1180, x1 1280 and x 1230.
  const int x0 = std::max(left, 0), y0 = std::max(top, 0);
  const int x1 = std::min(left + a.width, screenWidth), y1 = std::min(top + a.height, screenHeight);
  if (x1 <= x0 || y1 <= y0) return false;
  const int x = (x0 + x1) / 2, y = (y0 + y1) / 2;
  // Under another window the colour cannot show: mapped and framed is all there is to wait for.
  Window frame = window, root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // Climbs parents until the child of the root, which is the window manager's frame, or the window
  // itself when it was not reparented.
  while (XQueryTree(d, frame, &root, &parent, &children, &count) != 0) {
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    frame = parent;
  }
  Window under = 0;
  int rx = 0, ry = 0;
  // Translating a root point onto the root fills `under` with the root's child that holds it, the
  // top of the stack at that point.
  XTranslateCoordinates(d, DefaultRootWindow(d), DefaultRootWindow(d), x, y, &rx, &ry, &under);
  if (under != frame) return true;
  // Reads what the screen shows from the root, not the window's own contents.
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  XColor c{};
  c.pixel = pixel;
  // Turns the pixel into 16-bit components through the default colormap, so true-colour and
  // palette screens compare alike.
  XQueryColor(d, DefaultColormap(d, DefaultScreen(d)), &c);
  // Within the rounding of a screen with fewer bits per colour.
  auto near = [](unsigned shown, unsigned long wanted) { return std::abs(static_cast<int>(shown) - static_cast<int>(wanted)) <= 8; };
  return near(c.red >> 8, rgb >> 16 & 0xFF) && near(c.green >> 8, rgb >> 8 & 0xFF) && near(c.blue >> 8, rgb & 0xFF);
}

}  // namespace

bool HasFrameExtents(unsigned long window) { return Framed(window); }

// done() is asked after each round of events, so it runs at least once even when ms is 0, and
// false comes only from a check made after the bound.
bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    // Each round handles events for at most 20 ms, then the 10 ms sleep keeps the loop from
    // spinning.
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done()) return true;
    if (timer.elapsed() > ms) return false;
    QThread::msleep(10);
  }
}

// winId() makes Qt create the native window if it had none; the strings are copied because
// XClassHint takes mutable char pointers.
void SetWindowClass(QWidget* widget, const std::string& className) {
  std::string instance = "kelm-test";
  std::string cls = className;
  XClassHint hint{instance.data(), cls.data()};
  XSetClassHint(Connection(), widget->winId(), &hint);
  // Sync so the hint is on the server before the caller maps the window or asks for it through
  // another connection.
  XSync(Connection(), False);
}

std::unique_ptr<QWidget> ShowClassedWindow(const std::string& className, const QString& title, QColor colour,
                                           QRect place, QWidget* owner) {
  // With an owner the widget is a QDialog parented to it, which Qt maps as transient for the
  // owner's window.
  std::unique_ptr<QWidget> w = owner ? std::make_unique<QDialog>(owner) : std::make_unique<QWidget>();
  w->setWindowTitle(title);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, colour);
  w->setPalette(pal);
  // Without auto-fill the palette's Window colour would not be painted, and the colour wait could
  // not succeed.
  w->setAutoFillBackground(true);
  w->setGeometry(place);
  // The class is set before show() so WM_CLASS is already there when the window is mapped.
  SetWindowClass(w.get(), className);
  w->show();
  const Window id = w->winId();
  // QColor::rgb() carries alpha in the top byte; the mask leaves 0xRRGGBB for comparison.
  const unsigned long rgb = colour.rgb() & 0xFFFFFFu;
  // (A window mapped under another one is never exposed: its colour is looked
  // for only where it shows.)
  EXPECT_TRUE(WaitUntil([&] { return w->isVisible() && Framed(id) && ShowsColourAtCentre(id, rgb); }, kShowBoundMs))
      << "the window was not mapped, framed and painted in time: " << className;
  // The wait is an EXPECT, so a slow window fails the test but is still returned and destroyed
  // with it.
  return w;
}

unsigned long ShowRawWindow(const std::string& className, QRgb colour, QRect place) {
  Display* d = Connection();
  const int screen = DefaultScreen(d);
  XColor c{};
  // Multiplying by 257 widens 8 bits to 16: 0xFF gives 0xFFFF and 0x80 gives 0x8080.
  c.red = static_cast<unsigned short>(qRed(colour) * 257);
  c.green = static_cast<unsigned short>(qGreen(colour) * 257);
  c.blue = static_cast<unsigned short>(qBlue(colour) * 257);
  // XAllocColor writes back the pixel and the colour actually allocated, which on a palette screen
  // can be only the nearest one.
  XAllocColor(d, DefaultColormap(d, screen), &c);
  const Window w = XCreateSimpleWindow(d, RootWindow(d, screen), place.x(), place.y(),
                                       static_cast<unsigned>(place.width()), static_cast<unsigned>(place.height()), 0,
                                       0, c.pixel);
  std::string instance = "kelm-test";
  std::string cls = className;
  XClassHint hint{instance.data(), cls.data()};
  XSetClassHint(d, w, &hint);
  // USPosition and USSize ask the window manager to keep the placement given.
  XSizeHints size{};
  size.flags = USPosition | USSize;
  size.x = place.x();
  size.y = place.y();
  size.width = place.width();
  size.height = place.height();
  XSetWMNormalHints(d, w, &size);
  XMapWindow(d, w);
  XSync(d, False);
  // The colour the server gave (the nearest one on a screen with a palette).
  const unsigned long rgb = static_cast<unsigned long>(c.red >> 8) << 16 | static_cast<unsigned long>(c.green >> 8) << 8 |
                            (c.blue >> 8);
  EXPECT_TRUE(WaitUntil([&] { return Framed(w) && ShowsColourAtCentre(w, rgb); }, kShowBoundMs))
      << "the window was not mapped, framed and painted in time: " << className;
  return w;
}

// Sync so the window is gone on the server before the test goes on.
void DestroyRawWindow(unsigned long window) {
  XDestroyWindow(Connection(), window);
  XSync(Connection(), False);
}

// Format 32 data goes through Xlib as an array of long, so one unsigned long is one item;
// PropModeReplace also replaces the property's type.
void SetCardinal(unsigned long window, const char* name, unsigned long value) {
  Display* d = Connection();
  XChangeProperty(d, window, XInternAtom(d, name, False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&value), 1);
  // Sync so the code under test, reading over its own connection, already sees the value.
  XSync(d, False);
}

// Like SetCardinal but typed WINDOW, as properties naming another window are.
void SetWindowId(unsigned long window, const char* name, unsigned long value) {
  Display* d = Connection();
  XChangeProperty(d, window, XInternAtom(d, name, False), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&value), 1);
  XSync(d, False);
}

// Format 8 with the string's byte count; an empty string leaves an empty property.
void SetUtf8(unsigned long window, const char* name, const std::string& utf8) {
  Display* d = Connection();
  XChangeProperty(d, window, XInternAtom(d, name, False), XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  XSync(d, False);
}

// The length is in 32-bit units, so up to 4 MiB of any type is read, but only format 8 data
// becomes text.
std::string GetUtf8(unsigned long window, const char* name) {
  Display* d = Connection();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 1L << 20, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    if (format == 8) text.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  return text;
}

// Asks only for CARDINAL; a value is taken only when exactly one 32-bit item came back, else 0.
unsigned long GetCardinal(unsigned long window, const char* name) {
  Display* d = Connection();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long value = 0;
  if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    // Xlib hands 32-bit items back as longs, so the first item is read as an unsigned long.
    if (format == 32 && count == 1) value = *reinterpret_cast<const unsigned long*>(data);
    XFree(data);
  }
  return value;
}

bool KeysymMapped(unsigned long keysym) {
  Display* d = Connection();
  int min = 0, max = 0, per = 0;
  XDisplayKeycodes(d, &min, &max);
  // The mapping holds `per` keysyms for each keycode, e.g. keycodes 8 to 255 give 248 times per
  // entries, all of which are scanned.
  KeySym* syms = XGetKeyboardMapping(d, static_cast<KeyCode>(min), max - min + 1, &per);
  bool found = false;
  for (int i = 0; syms && i < (max - min + 1) * per; ++i) found = found || syms[i] == keysym;
  if (syms) XFree(syms);
  return found;
}

// Reads up to 64 atoms of _NET_WM_STATE; without the property the count is 0 and the answer false.
bool HasNetState(unsigned long window, const char* state) {
  Display* d = Connection();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM, &type, &format,
                         &count, &after, &data) != Success)
    return false;
  const Atom wanted = XInternAtom(d, state, False);
  bool found = false;
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == wanted;
  if (data) XFree(data);
  return found;
}

}  // namespace kelm::testing::x11
