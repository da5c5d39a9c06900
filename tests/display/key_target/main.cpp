// A key target for the display tests: a window of class "KelmKeyTarget" with a
// menu bar (File > Open, File > Other) and a line edit with the focus. It
// publishes, on its top-level window:
//   _KELM_TEXT        the line edit's text (UTF-8);
//   _KELM_KEYS_RECEIVED the key presses it has received (every X key press,
//                     modifiers included), updated as each arrives;
//   _KELM_KEYS_SEEN   the same, updated once each has been handled;
//   _KELM_TEST_MARKER the text of the last menu command chosen.
// It reads _KELM_TEST_DELAY (CARDINAL, milliseconds) on the same window at each
// key press and handles the key that much later, to play a slow program, and
// _KELM_TEST_DROP (CARDINAL): while it is not 0, a key press is thrown away with
// its release, as if it had gone to another window, and the count is lowered.
// A native child window of class "KelmTestTree" carries a tree view's items and
// caret and answers the select message by moving the caret to a listed item.
// A second top-level window of class "KelmKeyTargetSecond", a line edit alone,
// publishes its text as _KELM_TEXT and no counters: its keys are counted on
// the first window.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <set>
#include <string>

#include <xcb/xcb.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* Dpy() { return qApp->nativeInterface<QNativeInterface::QX11Application>()->display(); }

Atom Intern(const char* name) { return XInternAtom(Dpy(), name, False); }

void SetUtf8(Window w, const char* name, const std::string& text) {
  XChangeProperty(Dpy(), w, Intern(name), Intern("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  XFlush(Dpy());
}

void SetCardinal(Window w, const char* name, unsigned long value) {
  XChangeProperty(Dpy(), w, Intern(name), XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value),
                  1);
  XFlush(Dpy());
}

unsigned long Cardinal(Window w, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0, value = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(Dpy(), w, Intern(name), 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    if (count == 1 && format == 32) value = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
  }
  return value;
}

void SetClass(Window w, const char* cls) {
  std::string instance = "kelm-test", name = cls;
  XClassHint hint{instance.data(), name.data()};
  XSetClassHint(Dpy(), w, &hint);
  XFlush(Dpy());
}

// The tree's items: handle, parent, text.
const char kTreeRecords[] = "1\t0\tForms\0002\t1\tForm1\0003\t1\tForm2\0004\t0\tModules\0";
const uint32_t kTreeHandles[] = {1, 2, 3, 4};

class Filter : public QAbstractNativeEventFilter {
 public:
  Filter(Window top, Window tree) : top_(top), tree_(tree), select_(Intern("_KELM_TVM_SELECTITEM")) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7f;
    if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
      const uint8_t code = reinterpret_cast<xcb_key_press_event_t*>(event)->detail;
      if (kind == XCB_KEY_RELEASE) return dropped_.erase(code) > 0;
      if (unsigned long drop = Cardinal(top_, "_KELM_TEST_DROP")) {
        SetCardinal(top_, "_KELM_TEST_DROP", drop - 1);
        dropped_.insert(code);
        return true;
      }
      SetCardinal(top_, "_KELM_KEYS_RECEIVED", ++received_);
      if (unsigned long delay = Cardinal(top_, "_KELM_TEST_DELAY")) QThread::msleep(delay);
      ++seen_;
      // Published after Qt has handled the key, which it does after this filter.
      QTimer::singleShot(0, [this] { SetCardinal(top_, "_KELM_KEYS_SEEN", seen_); });
    } else if (kind == XCB_CLIENT_MESSAGE) {
      auto* cm = reinterpret_cast<xcb_client_message_event_t*>(event);
      if (cm->window == tree_ && cm->type == select_ && cm->format == 32) {
        const uint32_t item = cm->data.data32[0];
        for (uint32_t h : kTreeHandles)
          if (h == item) SetCardinal(tree_, "_KELM_TV_CARET", item);
        return true;
      }
    }
    return false;
  }

 private:
  Window top_, tree_;
  Atom select_;
  unsigned long received_ = 0;
  unsigned long seen_ = 0;
  std::set<uint8_t> dropped_;  // keycodes whose press was thrown away
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Key target");
  QMenu* file = window.menuBar()->addMenu("&File");
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* edit = new QLineEdit;
  layout->addWidget(edit);
  layout->addStretch();
  window.setCentralWidget(central);
  window.setGeometry(200, 200, 400, 200);
  auto* tree = new QWidget(&window);  // a direct child of the top-level window
  tree->setAttribute(Qt::WA_NativeWindow);
  tree->setGeometry(10, 120, 380, 60);
  window.show();
  const Window top = window.winId();
  const Window treeWindow = tree->winId();
  SetClass(top, "KelmKeyTarget");
  SetClass(treeWindow, "KelmTestTree");
  SetUtf8(treeWindow, "_KELM_TV_ITEMS", std::string(kTreeRecords, sizeof kTreeRecords - 1));
  SetCardinal(treeWindow, "_KELM_TV_CARET", 1);
  SetCardinal(top, "_KELM_KEYS_SEEN", 0);
  SetCardinal(top, "_KELM_KEYS_RECEIVED", 0);
  for (const char* command : {"&Open", "O&ther"})
    QObject::connect(file->addAction(command), &QAction::triggered,
                     [top, command] { SetUtf8(top, "_KELM_TEST_MARKER", QString(command).remove('&').toStdString()); });
  QObject::connect(edit, &QLineEdit::returnPressed, [top] { SetUtf8(top, "_KELM_TEST_MARKER", "Enter"); });
  QObject::connect(edit, &QLineEdit::textChanged,
                   [top](const QString& text) { SetUtf8(top, "_KELM_TEXT", text.toStdString()); });
  QLineEdit second;
  second.setWindowTitle("Second key target");
  second.setGeometry(650, 200, 200, 40);
  second.show();
  const Window secondWindow = second.winId();
  SetClass(secondWindow, "KelmKeyTargetSecond");
  QObject::connect(&second, &QLineEdit::textChanged,
                   [secondWindow](const QString& text) { SetUtf8(secondWindow, "_KELM_TEXT", text.toStdString()); });
  Filter filter(top, treeWindow);
  app.installNativeEventFilter(&filter);
  edit->setFocus();
  return app.exec();
}
