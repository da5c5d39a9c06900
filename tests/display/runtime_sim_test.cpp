// Covers the run-time stand-in program: its form windows (class, caption, size, pattern), their turns in front, the MDI form with its client and active child, and how it ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../../tools/runtime_sim/pattern.h"
#include "platform/deadline.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using runtime_sim::PatternColor;
using runtime_sim::Quadrant;

const QString kProgram = QStringLiteral(KELM_TOOLS_BIN_DIR "/runtime_sim/runtime_sim");
const QString kFixture = QStringLiteral(KELM_FIXTURES_DIR "/bitmaps/RuntimeApp");
// Bounds of the waits (a loaded machine is slow; each wait ends with its effect).
constexpr int kStartMs = 30000;
constexpr int kEndMs = 15000;
constexpr int kPollMs = 50;
constexpr int kFrontMs = 15000;
constexpr int kTurnsMs = 30000;  // more than a whole round of three forms and two turns

class XDisplay {
 public:
  XDisplay() : display_(XOpenDisplay(nullptr)) {}
  ~XDisplay() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;
  Display* get() const { return display_; }

 private:
  Display* display_;
};

std::string ClassOf(Display* d, Window w) {
  XClassHint hint{};
  if (XGetClassHint(d, w, &hint) == 0) return {};
  std::string cls = hint.res_class != nullptr ? hint.res_class : "";
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return cls;
}

// The property's items as 8- or 32-bit values (Xlib hands 32-bit items as longs).
std::vector<unsigned long> Property(Display* d, Window w, const char* name, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    for (unsigned long i = 0; i < count; ++i) {
      items.push_back(format == 32 ? reinterpret_cast<unsigned long*>(data)[i] : data[i]);
    }
    XFree(data);
  }
  return items;
}

std::string TitleOf(Display* d, Window w) {
  std::string title;
  for (unsigned long c : Property(d, w, "_NET_WM_NAME", XInternAtom(d, "UTF8_STRING", False))) {
    title += static_cast<char>(c);
  }
  return title;
}

Window WindowIn(Display* d, Window w, const char* name) {
  const auto items = Property(d, w, name, XA_WINDOW);
  return items.empty() ? 0 : items.front();
}

Window ActiveWindow(Display* d) { return WindowIn(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW"); }

std::vector<Window> Children(Display* d, Window w) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> list;
  if (XQueryTree(d, w, &root, &parent, &children, &count) != 0 && children != nullptr) {
    list.assign(children, children + count);
    XFree(children);
  }
  return list;
}

Window ParentOf(Display* d, Window w) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count) != 0 && children != nullptr) XFree(children);
  return parent;
}

// Every window under w (w left out) whose WM_CLASS class is cls.
void FindClass(Display* d, Window w, const std::string& cls, std::vector<Window>& found) {
  for (Window child : Children(d, w)) {
    if (ClassOf(d, child) == cls) found.push_back(child);
    FindClass(d, child, cls, found);
  }
}

std::map<std::string, Window> WindowsByTitle(Display* d, const std::string& cls) {
  std::vector<Window> found;
  FindClass(d, DefaultRootWindow(d), cls, found);
  std::map<std::string, Window> byTitle;
  for (Window w : found) byTitle[TitleOf(d, w)] = w;
  return byTitle;
}

bool WaitFor(const std::function<bool()>& done, int ms) {
  return kelm::platform::SleepUntil(done, ms, kPollMs);
}

bool Viewable(Display* d, const std::map<std::string, Window>& windows) {
  for (const auto& [title, w] : windows) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, w, &attributes) == 0 || attributes.map_state != IsViewable) return false;
  }
  return true;
}

QSize SizeOf(Display* d, Window w) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(d, w, &attributes);
  return {attributes.width, attributes.height};
}

std::uint32_t PixelAt(Display* d, Window w, int x, int y) {
  XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0xFFFFFFFFu;
  const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return pixel;
}

// True when the centre of each quadrant of w shows the form's pattern colour.
bool ShowsPattern(Display* d, Window w, int formIndex) {
  const QSize size = SizeOf(d, w);
  const int xs[] = {size.width() / 4, size.width() * 3 / 4};
  const int ys[] = {size.height() / 4, size.height() * 3 / 4};
  const Quadrant quadrants[] = {Quadrant::TopLeft, Quadrant::TopRight, Quadrant::BottomLeft,
                                Quadrant::BottomRight};
  for (int q = 0; q < 4; ++q) {
    if (PixelAt(d, w, xs[q % 2], ys[q / 2]) != PatternColor(formIndex, quadrants[q])) return false;
  }
  return true;
}

void SendClose(Display* d, Window w) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &event);
  XFlush(d);
}

void Start(QProcess& process, const QString& program, const std::map<QString, QString>& env) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("KELM_RUNTIME_VBP");
  environment.remove("KELM_RUNTIME_MODE");
  for (const auto& [name, value] : env) environment.insert(name, value);
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(program, {});
  ASSERT_TRUE(process.waitForStarted(kStartMs));
}

void ExpectCleanEnd(QProcess& process) {
  ASSERT_TRUE(process.waitForFinished(kEndMs));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}

// A connection of its own to the display the program shows its windows on.
class RuntimeSim : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(d, nullptr); }

  XDisplay x;
  Display* d = x.get();
  QProcess process;
};

// The program copied beside the three-form project, started without switches
// or environment: its forms come to the front in project order, round and round,
// each with its caption, client size and pattern; closing one form ends it.
TEST_F(RuntimeSim, FormsOfTheProjectBesideItTakeTurnsInFront) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const char* name : {"RuntimeApp.vbp", "frmMain.frm", "frmItems.frm", "frmAbout.frm"}) {
    ASSERT_TRUE(QFile::copy(kFixture + "/" + name, folder.filePath(name))) << name;
  }
  const QString program = folder.filePath("runtime_sim");
  ASSERT_TRUE(QFile::copy(kProgram, program));

  Start(process, program, {});
  const std::vector<std::string> titles = {"Stock Keeper", "Items", "About Stock Keeper"};
  const std::vector<QSize> sizes = {{320, 240}, {280, 200}, {240, 150}};
  std::map<std::string, Window> forms;
  EXPECT_TRUE(WaitFor(
      [&] { return (forms = WindowsByTitle(d, "ThunderRT6FormDC")).size() >= 3 && Viewable(d, forms); }, kStartMs));
  ASSERT_EQ(forms.size(), 3u);
  for (std::size_t i = 0; i < titles.size(); ++i) {
    ASSERT_EQ(forms.count(titles[i]), 1u) << titles[i];
    EXPECT_TRUE(WaitFor([&] { return SizeOf(d, forms[titles[i]]) == sizes[i]; }, kStartMs)) << titles[i];
  }

  // Follow the front window as a capture window would: every form must come to
  // the front after the one before it and show its pattern while there.
  std::vector<int> turns;
  std::vector<bool> painted(titles.size(), false);
  WaitFor(
      [&] {
        const Window active = ActiveWindow(d);
        for (int i = 0; i < static_cast<int>(titles.size()); ++i) {
          if (forms[titles[static_cast<std::size_t>(i)]] != active) continue;
          if (turns.empty() || turns.back() != i) turns.push_back(i);
          if (!painted[static_cast<std::size_t>(i)]) painted[static_cast<std::size_t>(i)] = ShowsPattern(d, active, i);
        }
        return turns.size() > titles.size() + 1 && painted == std::vector<bool>(titles.size(), true);
      },
      kTurnsMs);
  ASSERT_GT(turns.size(), titles.size() + 1);
  // The first change of the front window may still be the window manager's
  // own (it focuses each form as it appears); every later one is the program's.
  for (std::size_t t = 2; t < turns.size(); ++t) {
    EXPECT_EQ(turns[t], (turns[t - 1] + 1) % static_cast<int>(titles.size())) << "turn " << t;
  }
  for (std::size_t i = 0; i < titles.size(); ++i) EXPECT_TRUE(painted[i]) << titles[i];

  SendClose(d, forms["Items"]);
  ExpectCleanEnd(process);
}

// In MDI mode the MDI form holds a native MDI client whose published active child
// is the MDIChild form; SIGTERM ends the program cleanly.
TEST_F(RuntimeSim, MdiClientNamesItsActiveChild) {
  Start(process, kProgram, {{"KELM_RUNTIME_VBP", kFixture + "/RuntimeMdi.vbp"}, {"KELM_RUNTIME_MODE", "mdi"}});

  Window mdiForm = 0;
  EXPECT_TRUE(WaitFor(
      [&] { return (mdiForm = WindowsByTitle(d, "ThunderRT6MDIForm")["Stock Keeper MDI"]) != 0; }, kStartMs));
  ASSERT_NE(mdiForm, 0u);
  std::vector<Window> clients;
  FindClass(d, mdiForm, "MDIClient", clients);
  ASSERT_EQ(clients.size(), 1u);
  const Window child = WindowIn(d, clients.front(), "_KELM_MDI_ACTIVE");
  ASSERT_NE(child, 0u);
  EXPECT_EQ(ClassOf(d, child), "ThunderRT6FormDC");
  EXPECT_EQ(TitleOf(d, child), "Child Window");
  EXPECT_EQ(ParentOf(d, child), clients.front());
  EXPECT_EQ(SizeOf(d, child), QSize(240, 160));
  EXPECT_TRUE(WaitFor([&] { return ActiveWindow(d) == mdiForm && ShowsPattern(d, child, 1); }, kFrontMs));

  process.terminate();
  ExpectCleanEnd(process);
}

// A caption with doubled quotes and Windows-1252 letters, and a form without a
// client size (shown at 320 x 240 pixels).
TEST_F(RuntimeSim, CaptionIsReadAsWindowsText) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile vbp(folder.filePath("Quote.vbp"));
  ASSERT_TRUE(vbp.open(QIODevice::WriteOnly));
  vbp.write("Type=Exe\r\nForm=frmQuote.frm\r\nName=\"Quote\"\r\n");
  vbp.close();
  QFile form(folder.filePath("frmQuote.frm"));
  ASSERT_TRUE(form.open(QIODevice::WriteOnly));
  form.write("VERSION 5.00\r\nBegin VB.Form frmQuote \r\n   Caption         =   \"Caf\xE9 \"\"Sol\"\" \x80 5\"\r\n"
             "   Begin VB.Label lblName \r\n      Caption         =   \"Name\"\r\n   End\r\nEnd\r\n"
             "Attribute VB_Name = \"frmQuote\"\r\n");
  form.close();

  Start(process, kProgram, {{"KELM_RUNTIME_VBP", vbp.fileName()}});
  std::map<std::string, Window> forms;
  EXPECT_TRUE(WaitFor([&] { return !(forms = WindowsByTitle(d, "ThunderRT6FormDC")).empty(); }, kStartMs));
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms.begin()->first, "Caf\xC3\xA9 \"Sol\" \xE2\x82\xAC 5");
  EXPECT_EQ(SizeOf(d, forms.begin()->second), QSize(320, 240));
  SendClose(d, forms.begin()->second);
  ExpectCleanEnd(process);
}

}  // namespace
