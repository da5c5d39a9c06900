// A key witness for the display tests: another program's window, which keys
// must never reach. A plain X top-level window of class "KelmKeyWitness" with
// its _NET_WM_PID that publishes, on itself:
//   _KELM_KEYS_RECEIVED the key presses it has received, updated as each arrives;
//   _KELM_TEST_PONG     the value last written to _KELM_TEST_PING on it, copied
//                       once every event the server sent it before that write has
//                       been handled (a test's barrier).
// Writing n (CARDINAL, not 0) to _KELM_TEST_ARMED on it arms it: it notes the
// _KELM_TEST_DROP count of the window named by its argument (the key target's),
// and once that count has fallen by n (the target has thrown n key presses away)
// it takes the front, asking the window manager to activate it as a pager
// would, and disarms.
// Usage: display_key_witness TARGET-WINDOW-ID
#include <cstdlib>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace {

constexpr long kSourcePager = 2;  // EWMH source indication

Display* display = nullptr;

Atom Intern(const char* name) { return XInternAtom(display, name, False); }

void SetCardinal(Window w, Atom name, unsigned long value) {
  XChangeProperty(display, w, name, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value), 1);
  XFlush(display);
}

// The property's first value; 0 when absent.
unsigned long Cardinal(Window w, Atom name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0, value = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, w, name, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    if (count == 1 && format == 32) value = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
  }
  return value;
}

void AskToBeActivated(Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = Intern("_NET_ACTIVE_WINDOW");
  e.xclient.format = 32;
  e.xclient.data.l[0] = kSourcePager;
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const Window target = std::strtoul(argv[1], nullptr, 0);
  display = XOpenDisplay(nullptr);
  if (!display || target == 0) return 1;
  const int screen = DefaultScreen(display);
  const Window self = XCreateSimpleWindow(display, RootWindow(display, screen), 200, 520, 300, 100, 0,
                                          BlackPixel(display, screen), WhitePixel(display, screen));
  std::string instance = "kelm-test", cls = "KelmKeyWitness";
  XClassHint hint{instance.data(), cls.data()};
  XSetClassHint(display, self, &hint);
  XStoreName(display, self, "Key witness");
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(display, self, &hints);
  Atom deleteWindow = Intern("WM_DELETE_WINDOW");
  XSetWMProtocols(display, self, &deleteWindow, 1);
  SetCardinal(self, Intern("_NET_WM_PID"), static_cast<unsigned long>(getpid()));
  const Atom received = Intern("_KELM_KEYS_RECEIVED"), ping = Intern("_KELM_TEST_PING"),
             pong = Intern("_KELM_TEST_PONG"), armed = Intern("_KELM_TEST_ARMED"), drop = Intern("_KELM_TEST_DROP");
  SetCardinal(self, received, 0);
  XSelectInput(display, self, KeyPressMask | PropertyChangeMask);
  XSelectInput(display, target, PropertyChangeMask);
  XMapWindow(display, self);
  XFlush(display);

  unsigned long keys = 0;
  unsigned long toDrop = 0, dropBase = 0;  // armed: presses to be dropped, the count they are dropped from
  for (;;) {
    XEvent e;
    XNextEvent(display, &e);
    if (e.type == KeyPress && e.xkey.window == self) {
      SetCardinal(self, received, ++keys);
    } else if (e.type == PropertyNotify && e.xproperty.window == self && e.xproperty.atom == ping) {
      SetCardinal(self, pong, Cardinal(self, ping));
    } else if (e.type == PropertyNotify && e.xproperty.window == self && e.xproperty.atom == armed) {
      toDrop = Cardinal(self, armed);
      dropBase = Cardinal(target, drop);
    } else if (e.type == PropertyNotify && e.xproperty.window == target && e.xproperty.atom == drop && toDrop != 0) {
      const unsigned long left = Cardinal(target, drop);
      if (left + toDrop <= dropBase) {
        toDrop = 0;
        AskToBeActivated(self);
      }
    } else if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow) {
      break;
    }
  }
  XCloseDisplay(display);
  return 0;
}
