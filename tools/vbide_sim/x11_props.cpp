/*
 * Writes window-manager hints and X11 properties on the native windows behind Qt widgets, using
 * the Xlib display that Qt's X11 platform interface exposes. Each setter checks for that display
 * first and returns without effect when there is none. It then interns the property's atom by
 * name, replaces the whole property value, and flushes so the change reaches the server at once.
 */
#include "x11_props.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vbide_sim::x11 {
namespace {

constexpr long kSourcePager = 2;  // _NET_ACTIVE_WINDOW source indication the window manager always obeys

// Null when Qt runs on a platform other than X11; every call below tests this through Available.
Display* XDisplay() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

}  // namespace

bool Available() { return XDisplay() != nullptr; }

// With only_if_exists set to False, the server creates the atom if it does not have it yet.
unsigned long Intern(const char* name) { return Available() ? XInternAtom(XDisplay(), name, False) : 0; }

unsigned long WindowId(QWidget* widget) { return widget->winId(); }

void SetWindowClass(QWidget* widget, const char* windowClass) {
  if (!Available()) return;
  std::string name = "vbide_sim";
  std::string cls = windowClass;
  // XClassHint holds non-const char pointers, so both strings are copied into local std::strings
  // whose buffers live until XSetClassHint returns.
  XClassHint hint{name.data(), cls.data()};
  XSetClassHint(XDisplay(), widget->winId(), &hint);
  XFlush(XDisplay());
}

void SetOwner(QWidget* widget, QWidget* owner) {
  if (!Available()) return;
  XSetTransientForHint(XDisplay(), widget->winId(), owner->winId());
  XFlush(XDisplay());
}

void SetChildCaption(QWidget* widget, const QString& caption) {
  if (!Available()) return;
  // WM_NAME gets Latin-1 bytes, so characters outside Latin-1 do not survive there; the UTF-8
  // properties keep the full caption.
  const QByteArray latin1 = caption.toLatin1();
  const QByteArray utf8 = caption.toUtf8();
  const Window w = widget->winId();
  XStoreName(XDisplay(), w, latin1.constData());
  for (const char* property : {"_NET_WM_NAME", "_KELM_TEXT"}) {
    XChangeProperty(XDisplay(), w, Intern(property), Intern("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.constData()), static_cast<int>(utf8.size()));
  }
  XFlush(XDisplay());
}

void SetCardinal(QWidget* widget, const char* property, uint32_t value) {
  if (!Available()) return;
  // Xlib takes format-32 data as an array of long, so the 32-bit value is widened first.
  const unsigned long item = value;
  XChangeProperty(XDisplay(), widget->winId(), Intern(property), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&item), 1);
  XFlush(XDisplay());
}

void SetWindowProperty(QWidget* widget, const char* property, QWidget* value) {
  if (!Available()) return;
  // A null value stores window 0.
  const unsigned long item = value != nullptr ? value->winId() : 0;
  XChangeProperty(XDisplay(), widget->winId(), Intern(property), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&item), 1);
  XFlush(XDisplay());
}

void SetTextList(QWidget* widget, const char* property, const QStringList& texts) {
  if (!Available()) return;
  QByteArray bytes;
  for (const QString& text : texts) {
    bytes += text.toUtf8();
    // Every text, the last included, ends in a NUL: {"A","BC"} gives the 5 bytes "A\0BC\0", and an
    // empty list gives an empty property.
    bytes += '\0';
  }
  XChangeProperty(XDisplay(), widget->winId(), Intern(property), Intern("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<int>(bytes.size()));
  XFlush(XDisplay());
}

// Qt's own raise and activate run even without X11. The client message goes to the root window
// with the substructure masks so the window manager receives it; CurrentTime stands for no
// timestamp.
void Activate(QWidget* window) {
  window->raise();
  window->activateWindow();
  if (!Available()) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window->winId();
  event.xclient.message_type = Intern("_NET_ACTIVE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = kSourcePager;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(XDisplay(), DefaultRootWindow(XDisplay()), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(XDisplay());
}

}  // namespace vbide_sim::x11
