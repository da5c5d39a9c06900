// The window system of an X11 display, on a connection of its own, with an EWMH
// window manager (openbox here). Windows vanish at any time: every call on a
// gone window answers 0, "" or false. X errors are caught while a call runs
// (the handler records them instead of ending the program) and make that call
// fail; calls that send requests without a reply sync with the server first.
// Titles are _KELM_TEXT (the text a control's program publishes), else
// _NET_WM_NAME, else WM_NAME. Texts arrive as UTF-8 (or Latin-1 for the older
// properties) and leave as Windows-1252. A wait for an effect (a window in
// front, keys handled, a tree item selected) polls until a deadline on the
// steady clock: it lasts the time its constant names on a busy machine too.
#include "platform/x11_windows.h"

#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_set>

#include "platform/cp1252.h"
#include "platform/deadline.h"

// Xlib's macros (None, KeyPress, Bool, ...) clash with Qt's names: after Qt.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/kelm_x11_protocol.h"
#include "platform/send_keys.h"
#include "platform/x11_keys.h"
#include "platform/x11_pixels.h"

namespace kelm::platform {
namespace {

constexpr int kActivateWaitMs = 10000;  // a bound only: a loaded machine is slow
constexpr int kActivatePollMs = 20;
constexpr long kSourcePager = 2;  // EWMH source indication: a pager acting for the user
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
constexpr long kIconicState = 3;  // ICCCM WM_STATE value of a minimised window
// Waiting for a program to process the keys sent to it: at most this long when
// it counts them (tests may shorten it), this long when it does not; the counter
// is polled this often. Keys that never arrived are typed at most this many
// times in all.
constexpr int kKeysCountedWaitMs = 10000;
int keysCountedWaitMs = kKeysCountedWaitMs;
constexpr int kKeysUncountedWaitMs = 50;
constexpr int kKeysPollMs = 5;
constexpr int kKeysAttempts = 3;
// While the window manager names no window in front (the focus moving between
// two windows), keys wait this long at most for one, looking this often.
constexpr int kFrontWaitMs = 2000;
constexpr int kFrontPollMs = 10;
int keyTypings = 0;  // how often SendKeys has typed, for tests
// Waiting for a tree view to show the item selected.
constexpr int kTreeSelectWaitMs = 5000;
constexpr int kTreeSelectPollMs = 10;
// List boxes and tree views larger than this (in bytes) are not read.
constexpr size_t kMaxItemsBytes = 4u << 20;

// Errors of the display a call is talking to; set by the handler while a Trap lives.
Display* trapDisplay = nullptr;
int trappedErrors = 0;

int RecordError(Display* display, XErrorEvent*) {
  if (display == trapDisplay) ++trappedErrors;
  return 0;
}

// Catches X errors for the duration of one call; Failed() syncs first so that
// errors of requests without a reply have arrived.
class Trap {
 public:
  explicit Trap(Display* display) : display_(display), outer_(trapDisplay), outerCount_(trappedErrors) {
    previous_ = XSetErrorHandler(RecordError);
    trapDisplay = display;
    trappedErrors = 0;
  }
  ~Trap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
    trapDisplay = outer_;
    trappedErrors = outerCount_;
  }
  Trap(const Trap&) = delete;
  Trap& operator=(const Trap&) = delete;
  bool Failed() {
    XSync(display_, False);
    return trappedErrors != 0;
  }

 private:
  Display* display_;
  Display* outer_;
  int outerCount_;
  XErrorHandler previous_ = nullptr;
};

// One property's items: 8-bit bytes or 32-bit values (longs, as Xlib gives them).
struct Property {
  Atom type = 0;
  int format = 0;
  std::vector<unsigned char> bytes;
  std::vector<unsigned long> values;
  bool complete = true;  // false when the property holds more than was read
};

// What became of keys sent to a program that counts them.
enum class Arrival {
  Handled,     // all handled (or nothing to tell: no counter, the window gone)
  Lost,        // none of them arrived
  Unfinished,  // not all handled, some arrived (or the program does not say)
};

// The key counters of a program before keys are sent to it, as one of its
// windows carries them.
struct KeyCounts {
  Window Carrier = 0;
  bool Counted = false;  // kKeysSeen published
  unsigned long Seen = 0;
  bool Receives = false;  // kKeysReceived published
  unsigned long Received = 0;
};

// How far a 32-bit counter (which may wrap) has moved since before.
uint32_t Grown(unsigned long now, unsigned long before) {
  return static_cast<uint32_t>(now) - static_cast<uint32_t>(before);
}

std::string Latin1To1252(const std::string& text) {
  return cp1252::FromQString(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

class X11Windows final : public WindowSystem {
 public:
  explicit X11Windows(Display* display) : display_(display) {
    screen_ = DefaultScreen(display);
    root_ = RootWindow(display, screen_);
    activeWindow_ = Intern("_NET_ACTIVE_WINDOW");
    wmState_ = Intern("WM_STATE");
    netWmName_ = Intern("_NET_WM_NAME");
    utf8String_ = Intern("UTF8_STRING");
    compoundText_ = Intern("COMPOUND_TEXT");
    kelmText_ = Intern("_KELM_TEXT");
    netWmPid_ = Intern("_NET_WM_PID");
    kelmDisabled_ = Intern("_KELM_DISABLED");
    netWmState_ = Intern("_NET_WM_STATE");
    stateAbove_ = Intern("_NET_WM_STATE_ABOVE");
    frameExtents_ = Intern("_NET_FRAME_EXTENTS");
    mdiActive_ = Intern("_KELM_MDI_ACTIVE");
    wmProtocols_ = Intern("WM_PROTOCOLS");
    wmDelete_ = Intern("WM_DELETE_WINDOW");
    keysSeen_ = Intern(x11protocol::kKeysSeen);
    keysReceived_ = Intern(x11protocol::kKeysReceived);
    listItems_ = Intern(x11protocol::kListItems);
    treeItems_ = Intern(x11protocol::kTreeItems);
    treeCaret_ = Intern(x11protocol::kTreeCaret);
    treeSelect_ = Intern(x11protocol::kTreeSelectMessage);
  }
  ~X11Windows() override { XCloseDisplay(display_); }
  X11Windows(const X11Windows&) = delete;
  X11Windows& operator=(const X11Windows&) = delete;

  bool Available() override { return true; }

  WindowHandle Foreground() override {
    Trap trap(display_);
    return static_cast<WindowHandle>(FirstValue(root_, activeWindow_));
  }

  std::vector<WindowHandle> TopLevelWindows() override {
    Trap trap(display_);
    std::vector<WindowHandle> found;
    std::vector<Window> children = Children(root_);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      Window client = ClientOf(*it);
      if (client == 0) client = *it;
      const auto handle = static_cast<WindowHandle>(client);
      if (std::find(found.begin(), found.end(), handle) == found.end()) found.push_back(handle);
    }
    return found;
  }

  std::vector<WindowHandle> ChildWindows(WindowHandle window) override {
    Trap trap(display_);
    std::vector<WindowHandle> found;
    if (window == 0) return found;
    for (Window child : Children(window)) {
      Property p;
      if (Read(child, XA_WM_CLASS, p) && !p.bytes.empty()) found.push_back(static_cast<WindowHandle>(child));
    }
    return found;
  }

  bool Exists(WindowHandle window) override {
    Trap trap(display_);
    XWindowAttributes a;
    return Attributes(window, a);
  }

  std::string ClassName(WindowHandle window) override {
    Trap trap(display_);
    Property p;
    if (window == 0 || !Read(window, XA_WM_CLASS, p)) return {};
    // "instance\0class\0"
    const std::string both(p.bytes.begin(), p.bytes.end());
    const size_t cut = both.find('\0');
    if (cut == std::string::npos) return {};
    std::string cls = both.substr(cut + 1);
    const size_t end = cls.find('\0');
    if (end != std::string::npos) cls.resize(end);
    return Latin1To1252(cls);
  }

  std::string Title(WindowHandle window) override {
    Trap trap(display_);
    if (window == 0) return {};
    // A control's text, kept by its program, wins over the name Qt gives every native window.
    for (Atom name : {kelmText_, netWmName_, static_cast<Atom>(XA_WM_NAME)}) {
      std::string text = Text(window, name);
      if (!text.empty()) return text;
    }
    return {};
  }

  int64_t ProcessId(WindowHandle window) override {
    Trap trap(display_);
    return static_cast<int64_t>(FirstValue(window, netWmPid_));
  }

  WindowHandle Owner(WindowHandle window) override {
    Trap trap(display_);
    const Window owner = FirstValue(window, XA_WM_TRANSIENT_FOR);
    return owner == root_ ? 0 : static_cast<WindowHandle>(owner);
  }

  bool IsVisible(WindowHandle window) override {
    Trap trap(display_);
    XWindowAttributes a;
    return Attributes(window, a) && a.map_state == IsViewable;
  }

  bool IsEnabled(WindowHandle window) override {
    Trap trap(display_);
    XWindowAttributes a;
    return Attributes(window, a) && FirstValue(window, kelmDisabled_) == 0;
  }

  bool Activate(WindowHandle window) override {
    {
      Trap trap(display_);
      XWindowAttributes a;
      if (!Attributes(window, a)) return false;
      if (static_cast<long>(FirstValue(window, wmState_)) == kIconicState)
        XMapWindow(display_, window);  // ICCCM: a client leaves the iconic state by mapping itself
      if (!SendToRoot(window, activeWindow_, {kSourcePager, CurrentTime, 0, 0, 0}) || trap.Failed()) return false;
    }
    bool inFront = false;
    SleepUntil([&] { return (inFront = Foreground() == window) || !Exists(window); }, kActivateWaitMs,
               kActivatePollMs);
    return inFront;
  }

  bool SetTopmost(WindowHandle window, bool onTop) override {
    Trap trap(display_);
    XWindowAttributes a;
    if (!Attributes(window, a)) return false;
    const long action = onTop ? kStateAdd : kStateRemove;
    const long above = static_cast<long>(stateAbove_);
    return SendToRoot(window, netWmState_, {action, above, 0, kSourcePager, 0}) && !trap.Failed();
  }

  bool FrameRect(WindowHandle window, WindowRect& rect) override {
    Trap trap(display_);
    return Frame(window, rect);
  }

  bool CapturePixels(WindowHandle window, WindowPixels& pixels) override {
    Trap trap(display_);
    WindowRect r;
    if (!Frame(window, r) || r.Width <= 0 || r.Height <= 0) return false;
    const int32_t screenW = DisplayWidth(display_, screen_), screenH = DisplayHeight(display_, screen_);
    const int32_t left = std::max(r.Left, 0), top = std::max(r.Top, 0);
    const int32_t right = std::min(r.Left + r.Width, screenW), bottom = std::min(r.Top + r.Height, screenH);
    WindowPixels out;
    out.Width = r.Width;
    out.Height = r.Height;
    out.Rgb.assign(static_cast<size_t>(r.Width) * static_cast<size_t>(r.Height), 0);
    if (right > left && bottom > top) {
      XImage* image = XGetImage(display_, root_, left, top, static_cast<unsigned>(right - left),
                                static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
      if (!image) return false;
      const x11::PixelColours colours(display_, DefaultColormap(display_, screen_), DefaultVisual(display_, screen_));
      x11::CopyImage(image, colours, out.Rgb, out.Width, left - r.Left, top - r.Top);
      XDestroyImage(image);
    }
    pixels = std::move(out);
    return true;
  }

  WindowHandle MDIActiveChild(WindowHandle mdiClient) override {
    Trap trap(display_);
    return static_cast<WindowHandle>(FirstValue(mdiClient, mdiActive_));
  }

  bool PostClose(WindowHandle window) override {
    Trap trap(display_);
    XWindowAttributes a;
    if (!Attributes(window, a)) return false;
    XEvent e = ClientMessageEvent(window, wmProtocols_, {static_cast<long>(wmDelete_), CurrentTime});
    return XSendEvent(display_, window, False, NoEventMask, &e) != 0 && !trap.Failed();
  }

  int32_t ScreenDepth() override { return DefaultDepth(display_, screen_); }

  std::vector<uint32_t> ScreenPalette() override {
    Trap trap(display_);
    return x11::ColormapEntries(display_, DefaultColormap(display_, screen_), DefaultVisual(display_, screen_));
  }

  WindowHandle HandleOf(const QWidget* widget) override {
    if (!widget || QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
    return static_cast<WindowHandle>(widget->window()->internalWinId());
  }

  // Keys go to whatever has the focus; the caller has made sure that the window
  // in front is the one meant. While there is none (or the window manager still
  // names one that has gone) they wait a moment for one. With wait, the
  // kKeysSeen counter of that window's program (on that window, or on another
  // top-level window of the same process when it carries none or goes
  // meanwhile) must grow by every key
  // press sent (modifiers and added Shifts included), as a program that counts
  // the X key presses it receives makes it grow; without a counter the wait is a
  // short fixed one, and when the program has no window left the keys count as
  // handled (they may have ended it). X errors while waiting do not make the
  // call fail.
  // Keys the counter shows not all handled within the bound fail the call; but
  // when the program's kKeysReceived counter shows that none of them arrived (the
  // focus was elsewhere for a moment) and a window of the program is in front
  // again (it may have opened a dialog meanwhile), they are typed again first,
  // up to kKeysAttempts times in all. Keys of which some arrived are never typed
  // again: that would double those.
  bool SendKeys(const std::string& keys, bool wait) override {
    std::vector<sendkeys::KeyEvent> events;
    if (!sendkeys::ParseSendKeys(keys, events)) return false;
    const WindowHandle target = LiveForeground();
    if (target == 0) return false;
    Trap trap(display_);
    const unsigned long program = FirstValue(target, netWmPid_);
    for (int attempt = 1;; ++attempt) {
      const KeyCounts before = Counts(target, program);
      Arrival arrival = Arrival::Handled;
      const x11::BatchSent settle = [&](int presses, bool remapped) {
        if (wait || remapped) arrival = WaitForKeys(before, program, presses);
        return !wait || arrival == Arrival::Handled;
      };
      ++keyTypings;
      if (!x11::TypeKeys(display_, events, settle)) return false;
      if (!wait || arrival == Arrival::Handled) return true;
      if (arrival != Arrival::Lost || attempt == kKeysAttempts || !OfProgram(Foreground(), target, program)) return false;
    }
  }

  std::vector<std::string> ListItems(WindowHandle listBox) override {
    Trap trap(display_);
    std::vector<std::string> items;
    for (std::string& entry : Entries(listBox, listItems_)) items.push_back(cp1252::FromUtf8(entry));
    return items;
  }

  std::vector<TreeItem> TreeItems(WindowHandle tree) override {
    Trap trap(display_);
    return ReadTree(tree);
  }

  bool SelectTreeItem(WindowHandle tree, uint32_t item) override {
    {
      Trap trap(display_);
      if (item == 0) return false;
      const std::vector<TreeItem> items = ReadTree(tree);
      if (std::none_of(items.begin(), items.end(), [&](const TreeItem& i) { return i.Handle == item; })) return false;
      XEvent e = ClientMessageEvent(tree, treeSelect_, {static_cast<long>(item)});
      if (XSendEvent(display_, tree, False, NoEventMask, &e) == 0 || trap.Failed()) return false;
    }
    bool selected = false;
    SleepUntil([&] {
      Trap trap(display_);
      XWindowAttributes a;
      return (selected = FirstValue(tree, treeCaret_) == item) || !Attributes(tree, a);
    }, kTreeSelectWaitMs, kTreeSelectPollMs);
    return selected;
  }

 private:
  Atom Intern(const char* name) { return XInternAtom(display_, name, False); }

  bool Attributes(WindowHandle window, XWindowAttributes& a) {
    return window != 0 && XGetWindowAttributes(display_, window, &a) != 0;
  }

  std::vector<Window> Children(Window window) {
    Window rootReturn = 0, parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> children;
    if (XQueryTree(display_, window, &rootReturn, &parent, &list, &count) == 0) return children;
    if (list) {
      children.assign(list, list + count);
      XFree(list);
    }
    return children;
  }

  // Reads a whole property of any type; false when absent or the window is gone.
  bool Read(Window window, Atom name, Property& p) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, name, 0, 1L << 20, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success)
      return false;
    p.type = type;
    p.format = format;
    p.complete = after == 0;
    if (data) {
      if (format == 8) p.bytes.assign(data, data + count);
      if (format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        p.values.assign(longs, longs + count);
      }
      XFree(data);
    }
    return type != 0;
  }

  // The first 32-bit value of a property (a window, a number); 0 when absent.
  unsigned long FirstValue(Window window, Atom name) {
    Property p;
    if (window == 0 || !Read(window, name, p) || p.values.empty()) return 0;
    return p.values[0];
  }

  std::string Text(Window window, Atom name) {
    Property p;
    if (!Read(window, name, p) || p.bytes.empty()) return {};
    std::string raw(p.bytes.begin(), p.bytes.end());
    if (p.type == utf8String_) return cp1252::FromUtf8(raw);
    if (p.type == XA_STRING) return Latin1To1252(raw);
    if (p.type == compoundText_) {
      XTextProperty tp{p.bytes.data(), p.type, 8, p.bytes.size()};
      char** list = nullptr;
      int n = 0;
      std::string text;
      if (Xutf8TextPropertyToTextList(display_, &tp, &list, &n) >= Success && list) {
        if (n > 0 && list[0]) text = cp1252::FromUtf8(list[0]);
        XFreeStringList(list);
      }
      return text;
    }
    return {};
  }

  // The window in front once there is one that exists, within kFrontWaitMs; 0 when none.
  WindowHandle LiveForeground() {
    WindowHandle front = 0;
    const bool live = SleepUntil([&] { return (front = Foreground()) != 0 && Exists(front); }, kFrontWaitMs,
                                 kFrontPollMs);
    return live ? front : 0;
  }

  // Whether a window (one that exists) is target or another window of its
  // program, the process program (0 when target named none).
  bool OfProgram(Window window, Window target, unsigned long program) {
    XWindowAttributes a;
    if (!Attributes(window, a)) return false;
    return window == target || (program != 0 && FirstValue(window, netWmPid_) == program);
  }

  // The window that carries the key counters of target's program: target when
  // it does, else another top-level window of the program; 0 when none does.
  Window CounterCarrier(Window target, unsigned long program) {
    unsigned long count = 0;
    if (target != 0 && Counter(target, keysSeen_, count)) return target;
    if (program == 0) return 0;
    for (WindowHandle w : TopLevelWindows())
      if (w != target && FirstValue(w, netWmPid_) == program && Counter(w, keysSeen_, count)) return w;
    return 0;
  }

  // A key counter of a window; false when it has none (or is gone).
  bool Counter(Window window, Atom name, unsigned long& count) {
    Property p;
    if (!Read(window, name, p) || p.format != 32 || p.values.empty()) return false;
    count = p.values[0];
    return true;
  }

  KeyCounts Counts(Window target, unsigned long program) {
    KeyCounts c;
    c.Carrier = CounterCarrier(target, program);
    c.Counted = c.Carrier != 0 && Counter(c.Carrier, keysSeen_, c.Seen);
    c.Receives = c.Counted && Counter(c.Carrier, keysReceived_, c.Received);
    return c;
  }

  // Until the program's kKeysSeen has grown by presses since before, the
  // program has no window left that carries it, or the wait is over; a fixed
  // short wait for a program without a counter. Keys not all handled by then
  // were lost when kKeysReceived has not moved either.
  Arrival WaitForKeys(const KeyCounts& before, unsigned long program, int presses) {
    if (!before.Counted) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kKeysUncountedWaitMs));
      return Arrival::Handled;
    }
    Window carrier = before.Carrier;
    auto handled = [&] {
      unsigned long now = 0;
      // The carrier may go (the keys closed it): the count goes on on another window.
      if (!Counter(carrier, keysSeen_, now)) {
        carrier = CounterCarrier(0, program);
        if (carrier == 0 || !Counter(carrier, keysSeen_, now)) return true;
      }
      return Grown(now, before.Seen) >= static_cast<uint32_t>(presses);
    };
    if (SleepUntil(handled, keysCountedWaitMs, kKeysPollMs)) return Arrival::Handled;
    unsigned long received = 0;
    if (before.Receives && Counter(carrier, keysReceived_, received) && Grown(received, before.Received) == 0)
      return Arrival::Lost;
    return Arrival::Unfinished;
  }

  // The NUL-terminated entries of an 8-bit property; a last entry without its NUL
  // is dropped, and so is a property too large to read whole.
  std::vector<std::string> Entries(Window window, Atom name) {
    std::vector<std::string> entries;
    Property p;
    if (window == 0 || !Read(window, name, p) || p.format != 8 || !p.complete || p.bytes.size() > kMaxItemsBytes)
      return entries;
    size_t start = 0;
    for (size_t i = 0; i < p.bytes.size(); ++i)
      if (p.bytes[i] == 0) {
        entries.emplace_back(p.bytes.begin() + static_cast<std::ptrdiff_t>(start),
                             p.bytes.begin() + static_cast<std::ptrdiff_t>(i));
        start = i + 1;
      }
    return entries;
  }

  // A tree's items; a record that is malformed (a bad number, a handle of 0 or
  // seen before, a parent not listed before it) is skipped with its subtree.
  std::vector<TreeItem> ReadTree(Window tree) {
    std::vector<TreeItem> items;
    std::unordered_set<uint32_t> seen;
    for (const std::string& record : Entries(tree, treeItems_)) {
      const size_t tab1 = record.find('\t');
      const size_t tab2 = tab1 == std::string::npos ? tab1 : record.find('\t', tab1 + 1);
      TreeItem item;
      if (tab2 == std::string::npos || !Decimal(record.substr(0, tab1), item.Handle) ||
          !Decimal(record.substr(tab1 + 1, tab2 - tab1 - 1), item.Parent) || item.Handle == 0)
        continue;
      if (seen.count(item.Handle) || (item.Parent != 0 && !seen.count(item.Parent))) continue;
      seen.insert(item.Handle);
      item.Text = cp1252::FromUtf8(record.substr(tab2 + 1));
      items.push_back(std::move(item));
    }
    return items;
  }

  // A decimal number of 1 to 10 digits that fits 32 bits.
  static bool Decimal(const std::string& digits, uint32_t& value) {
    if (digits.empty() || digits.size() > 10) return false;
    uint64_t v = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > UINT32_MAX) return false;
    value = static_cast<uint32_t>(v);
    return true;
  }

  bool HasWmState(Window window) {
    Property p;
    return Read(window, wmState_, p);
  }

  // The client window inside a frame: the window itself or the first one below it
  // (breadth first) that carries WM_STATE; 0 when none.
  Window ClientOf(Window top) {
    std::vector<Window> level{top};
    while (!level.empty()) {
      std::vector<Window> next;
      for (Window w : level) {
        if (HasWmState(w)) return w;
        for (Window c : Children(w)) next.push_back(c);
      }
      level = std::move(next);
    }
    return 0;
  }

  // A client message (format 32) about window with up to five values.
  static XEvent ClientMessageEvent(Window window, Atom message, std::initializer_list<long> data) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = message;
    e.xclient.format = 32;
    int i = 0;
    for (long v : data) e.xclient.data.l[i++] = v;
    return e;
  }

  bool SendToRoot(Window window, Atom message, std::initializer_list<long> data) {
    XEvent e = ClientMessageEvent(window, message, data);
    return XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e) != 0;
  }

  // The client's place on the root plus the window manager's frame around it.
  bool Frame(WindowHandle window, WindowRect& rect) {
    Window rootReturn = 0, child = 0;
    int x = 0, y = 0, rootX = 0, rootY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (window == 0 || !XGetGeometry(display_, window, &rootReturn, &x, &y, &width, &height, &border, &depth))
      return false;
    if (!XTranslateCoordinates(display_, window, root_, 0, 0, &rootX, &rootY, &child)) return false;
    long left = 0, right = 0, top = 0, bottom = 0;
    Property p;
    if (Read(window, frameExtents_, p) && p.values.size() >= 4) {
      left = static_cast<long>(p.values[0]);
      right = static_cast<long>(p.values[1]);
      top = static_cast<long>(p.values[2]);
      bottom = static_cast<long>(p.values[3]);
    }
    rect.Left = static_cast<int32_t>(rootX - left);
    rect.Top = static_cast<int32_t>(rootY - top);
    rect.Width = static_cast<int32_t>(width + left + right);
    rect.Height = static_cast<int32_t>(height + top + bottom);
    return true;
  }

  Display* display_;
  int screen_ = 0;
  Window root_ = 0;
  Atom activeWindow_, wmState_, netWmName_, utf8String_, compoundText_, kelmText_, netWmPid_, kelmDisabled_,
      netWmState_, stateAbove_, frameExtents_, mdiActive_, wmProtocols_, wmDelete_, keysSeen_, keysReceived_, listItems_,
      treeItems_, treeCaret_, treeSelect_;
};

}  // namespace

void SetKeysWaitForTests(int milliseconds) {
  keysCountedWaitMs = milliseconds > 0 ? milliseconds : kKeysCountedWaitMs;
}

int KeyTypingsForTests() { return keyTypings; }

std::unique_ptr<WindowSystem> MakeX11WindowSystem() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  return std::make_unique<X11Windows>(display);
}

}  // namespace kelm::platform
