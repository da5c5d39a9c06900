// Covers the Visual Basic IDE stand-in: its windows (classes, owners, captions), the project list and explorer it publishes, the disabled main window while a dialog runs, the SDI setting, and the key sequences the IDE driver sends (open project, open and close a designer, save as text and binary with the overwrite answer, close with the save question).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../../tools/runtime_sim/pattern.h"
#include "platform/deadline.h"
#include "platform/kelm_x11_protocol.h"
#include "platform/user_registry.h"
#include "platform/window_system.h"
#include "platform/x11_windows.h"
#include "x11_testing.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using kelm::platform::WindowHandle;
using kelm::platform::Windows;
namespace protocol = kelm::platform::x11protocol;

const QString kPrograms = QStringLiteral(KELM_TOOLS_BIN_DIR "/vbide_sim/");
const QString kFixtures = QStringLiteral(KELM_FIXTURES_DIR "/ide/");
const std::string kAppName = "Microsoft Visual Basic";
const std::string kSdiKey = "Software\\Microsoft\\Visual Basic\\6.0";
constexpr int kStartMs = 8000;
constexpr int kWaitMs = 30000;  // a bound only: a loaded machine is slow
constexpr int kPollMs = 20;
constexpr unsigned char kBinaryLead = 252;

bool WaitFor(const std::function<bool()>& done, int ms = kWaitMs) {
  return kelm::platform::SleepUntil(done, ms, kPollMs);
}

// A display connection of the test's own, for the protocol properties and keys.
class XConnection {
 public:
  XConnection() : display_(XOpenDisplay(nullptr)) {}
  ~XConnection() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;
  Display* get() const { return display_; }

 private:
  Display* display_;
};

std::vector<unsigned char> RawProperty(Display* d, WindowHandle w, const char* name, int* format = nullptr) {
  Atom actual = 0;
  int fmt = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned char> bytes;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 65536, False, AnyPropertyType, &actual, &fmt,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (fmt == 32) {
      for (unsigned long i = 0; i < count; ++i) {
        const unsigned long v = reinterpret_cast<unsigned long*>(data)[i];
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<unsigned char>(v >> (8 * b)));
      }
    } else {
      bytes.assign(data, data + count);
    }
    XFree(data);
  }
  if (format != nullptr) *format = fmt;
  return bytes;
}

unsigned long Cardinal(Display* d, WindowHandle w, const char* name) {
  const auto bytes = RawProperty(d, w, name);
  if (bytes.size() < 4) return 0;
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<unsigned long>(bytes[3]) << 24);
}

std::vector<WindowHandle> ChildrenOfClass(WindowHandle w, const std::string& cls) {
  std::vector<WindowHandle> found;
  for (WindowHandle child : Windows().ChildWindows(w)) {
    if (Windows().ClassName(child) == cls) found.push_back(child);
  }
  return found;
}

WindowHandle ChildOfClass(WindowHandle w, const std::string& cls) {
  const auto found = ChildrenOfClass(w, cls);
  return found.empty() ? 0 : found.front();
}

std::vector<char> ReadBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return {bytes.begin(), bytes.end()};
}

class VbIdeSim : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(folder.isValid());
    registry = folder.filePath("HKCU.reg");
    qputenv("KELM_USER_REGISTRY", registry.toLocal8Bit());
  }
  void TearDown() override {
    if (process.state() != QProcess::NotRunning) {
      process.terminate();
      process.waitForFinished(kWaitMs);
    }
    qunsetenv("KELM_USER_REGISTRY");
  }

  // Copies a fixture project into the test's folder; its path there.
  QString CopyProject(const QString& name, const QString& projectFile) {
    const QDir from(kFixtures + name);
    for (const QString& file : from.entryList(QDir::Files)) {
      EXPECT_TRUE(QFile::copy(from.filePath(file), folder.filePath(file))) << file.toStdString();
    }
    return folder.filePath(projectFile);
  }

  // Starts the stand-in under the link for version and waits for its main window.
  void Start(const QString& version, const QStringList& arguments, const QStringList& environment = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : environment) env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(kPrograms + "vbide_sim-" + version, arguments);
    ASSERT_TRUE(process.waitForStarted(kStartMs));
    ASSERT_TRUE(WaitFor([&] { return (main = TopLevel("wndclass_desked_gsk")) != 0 && Windows().IsVisible(main); },
                        kStartMs));
  }

  // The program's first top-level window of the class; 0 when none.
  WindowHandle TopLevel(const std::string& cls) {
    for (WindowHandle w : Windows().TopLevelWindows()) {
      if (Windows().ProcessId(w) == process.processId() && Windows().ClassName(w) == cls) return w;
    }
    return 0;
  }

  // A window owned by owner, titled title; 0 when none.
  WindowHandle OwnedWindow(WindowHandle owner, const std::string& title) {
    for (WindowHandle w : Windows().TopLevelWindows()) {
      if (Windows().Owner(w) == owner && Windows().Title(w) == title && Windows().IsVisible(w)) return w;
    }
    return 0;
  }

  // Types keys in the send-keys notation into the window in front; SendKeys
  // waits until the program has handled them all, and fails when it has not.
  // The keys wait until the program is at rest: one of its windows in front (the
  // window manager can still name the window of an earlier program) and none of
  // its dialogs or designers between shown and mapped, or hidden and not yet gone.
  // The window manager can still name no window for a moment between that wait
  // and the send: SendKeys then refuses before typing anything, and is asked again.
  void Keys(const std::string& keys) {
    bool typed = false;
    ASSERT_TRUE(WaitFor([&] {
      if (!AtRest()) return false;
      const int typings = kelm::platform::KeyTypingsForTests();
      if (Windows().SendKeys(keys, true)) return true;
      typed = kelm::platform::KeyTypingsForTests() != typings;
      return typed;
    })) << "not at rest for " << keys;
    ASSERT_FALSE(typed) << "the program did not handle the keys " << keys;
  }

  bool AtRest() {
    const WindowHandle front = Windows().Foreground();
    if (front == 0 || Windows().ProcessId(front) != process.processId()) return false;
    for (WindowHandle w : Windows().TopLevelWindows()) {
      if (Windows().ProcessId(w) != process.processId()) continue;
      const std::string cls = Windows().ClassName(w);
      const bool comesAndGoes = cls == "#32770" || cls == "ThunderForm" || cls == "ThunderFormDC";
      if (comesAndGoes && !Windows().IsVisible(w)) return false;
    }
    return true;
  }

  std::vector<std::string> ListEntries() {
    const WindowHandle project = TopLevel("Project");
    return project == 0 ? std::vector<std::string>{} : Windows().ListItems(ChildOfClass(project, "listbox"));
  }

  WindowHandle Tree() {
    const WindowHandle palette = TopLevel("VBFloatingPalette");
    return ChildOfClass(ChildOfClass(palette, "PROJECT"), "Systreeview32");
  }

  // The tree's item texts in order, each as "parent-text/text" (the root's parent text empty).
  std::vector<std::string> TreeTexts() {
    std::vector<std::string> rows;
    std::map<uint32_t, std::string> byHandle;
    for (const kelm::platform::TreeItem& item : Windows().TreeItems(Tree())) {
      byHandle[item.Handle] = item.Text;
      rows.push_back((item.Parent == 0 ? std::string() : byHandle[item.Parent]) + "/" + item.Text);
    }
    return rows;
  }

  bool Ended() {
    return process.waitForFinished(kWaitMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }

  XConnection x;
  Display* d = x.get();
  QTemporaryDir folder;
  QString registry;
  QProcess process;
  WindowHandle main = 0;
};

TEST_F(VbIdeSim, Vb3StartedWithAProjectShowsOwnerMainWindowAndProjectList) {
  const QString mak = CopyProject("VB3App", "VB3APP.MAK");
  Start("3", {" " + mak + " "});
  ASSERT_TRUE(WaitFor([&] { return Windows().Title(main) == kAppName + " [design]"; }));
  const WindowHandle owner = Windows().Owner(main);
  EXPECT_EQ(Windows().ClassName(owner), "ThunderMain");
  EXPECT_EQ(Windows().Title(owner), kAppName);
  EXPECT_FALSE(Windows().IsVisible(owner));
  EXPECT_TRUE(Windows().IsEnabled(main));
  EXPECT_TRUE(WaitFor([&] { return kelm::testing::x11::HasNetState(main, "_NET_WM_STATE_MAXIMIZED_VERT"); }));
  const WindowHandle project = TopLevel("Project");
  ASSERT_NE(project, 0u);
  EXPECT_EQ(Windows().Owner(project), main);
  // The list is published after the title.
  const std::vector<std::string> files{"MAIN.FRM", "ABOUT.FRM", "GLOBAL.BAS", "HELPERS.BAS"};
  EXPECT_TRUE(WaitFor([&] { return ListEntries() == files; }));
  EXPECT_EQ(ListEntries(), files);
  EXPECT_EQ(ChildOfClass(main, "MDIClient"), 0u);

  // Not changed: a close request ends it without a question.
  ASSERT_TRUE(Windows().PostClose(main));
  EXPECT_TRUE(Ended());
  EXPECT_FALSE(Windows().Exists(main));
}

TEST_F(VbIdeSim, Vb6ExplorerListsFoldersInOrderAndItemsByObjectNameAndOpensDesignersTitledAsTheIdeTitlesThem) {
  const QString vbp = CopyProject("VB6App", "StockKeeper6.vbp");
  Start("6", {"\"" + vbp + "\""});
  EXPECT_EQ(Windows().ClassName(Windows().Owner(main)), "IDEOwner");
  const WindowHandle palette = TopLevel("VBFloatingPalette");
  ASSERT_NE(palette, 0u);
  EXPECT_EQ(Windows().Owner(palette), main);
  ASSERT_TRUE(WaitFor([&] { return Windows().Title(ChildOfClass(palette, "PROJECT")) == "Project - StockKeeper6"; }));
  ASSERT_TRUE(WaitFor([&] { return !TreeTexts().empty(); }));
  EXPECT_EQ(TreeTexts(), (std::vector<std::string>{
                             "/StockKeeper6 (StockKeeper6.vbp)",
                             "StockKeeper6 (StockKeeper6.vbp)/Forms",
                             "Forms/frmAbout (frmAbout.frm)",
                             "Forms/frmItems (frmItems.frm)",
                             "Forms/frmMain (frmMain.frm)",
                             "Forms/frmOptions (frmOptions.frm)",
                             "StockKeeper6 (StockKeeper6.vbp)/Modules",
                             "Modules/modMain (modMain.bas)",
                             "StockKeeper6 (StockKeeper6.vbp)/Class Modules",
                             "Class Modules/CItem (CItem.cls)",
                         }));
  // No SDI value in the registry: designers are windows of their own, no MDI client.
  EXPECT_EQ(ChildOfClass(main, "MDIClient"), 0u);

  const WindowHandle tree = Tree();
  ASSERT_TRUE(Windows().SelectTreeItem(tree, 5));
  EXPECT_TRUE(WaitFor([&] { return Cardinal(d, tree, protocol::kTreeCaret) == 5; }));

  // frmMain (item 5) is selected: Enter opens its designer in front.
  Windows().Activate(palette);
  Keys("~");
  WindowHandle designer = 0;
  ASSERT_TRUE(WaitFor([&] { return (designer = TopLevel("ThunderFormDC")) != 0 && Windows().Foreground() == designer; }));
  EXPECT_EQ(Windows().Title(designer), "Stock Keeper");
  EXPECT_EQ(Windows().Owner(designer), main);

  // A form without a Caption line: its designer is titled by the form's name
  // (not by the caption of a control on it).
  Keys("%-C");
  ASSERT_TRUE(WaitFor([&] { return !Windows().Exists(designer); }));
  ASSERT_TRUE(Windows().SelectTreeItem(tree, 6));
  Windows().Activate(palette);
  Keys("~");
  ASSERT_TRUE(WaitFor([&] { return (designer = TopLevel("ThunderFormDC")) != 0 && Windows().Foreground() == designer; }));
  EXPECT_EQ(Windows().Title(designer), "frmOptions");
}

TEST_F(VbIdeSim, MissingFileGivesAMessageBoxThatDisablesTheMainWindowUntilAnswered) {
  const QString vbp = CopyProject("VB6App", "StockKeeper6.vbp");
  ASSERT_TRUE(QFile::remove(folder.filePath("frmItems.frm")));
  Start("6", {vbp});
  WindowHandle box = 0;
  ASSERT_TRUE(WaitFor([&] { return (box = OwnedWindow(main, kAppName)) != 0; }));
  EXPECT_EQ(Windows().Title(ChildOfClass(box, "Static")), "File not found: frmItems.frm");
  EXPECT_FALSE(Windows().IsEnabled(main));
  EXPECT_TRUE(WaitFor([&] { return Windows().Foreground() != 0; }));
  Keys("{ESC}");
  EXPECT_TRUE(WaitFor([&] { return Windows().IsEnabled(main) && !Windows().Exists(box); }));
  EXPECT_TRUE(WaitFor([&] { return TreeTexts().size() == 9; })) << "the missing form is left out";
}

TEST_F(VbIdeSim, StartupDialogKeepsTheMainWindowDisabledUntilEscape) {
  Start("5", {}, {"KELM_VBIDE_STARTUP_DIALOG=1"});
  WindowHandle dialog = 0;
  ASSERT_TRUE(WaitFor([&] { return (dialog = OwnedWindow(main, "New Project")) != 0; }));
  EXPECT_FALSE(Windows().IsEnabled(main));
  EXPECT_TRUE(WaitFor([&] { return Windows().Foreground() != 0; }));
  Keys("{ESC}");
  EXPECT_TRUE(WaitFor([&] { return Windows().IsEnabled(main) && !Windows().Exists(dialog); }));
  EXPECT_EQ(Windows().Title(main), kAppName);
}

// The resave run of a VB3 project as the IDE driver types it: open the project,
// walk the list, open and close a designer, save files as text and binary over
// themselves (answering the overwrite question), then close answering No.
TEST_F(VbIdeSim, Vb3KeysOpenProjectOpenAndCloseDesignerSaveAsTextAndBinaryAndCloseWithQuestion) {
  const QString mak = CopyProject("VB3App", "VB3APP.MAK");
  const std::string folderPath = folder.path().toStdString() + "/";
  Start("3", {});
  ASSERT_TRUE(Windows().Activate(main));
  SCOPED_TRACE(folderPath);
  Keys("%FO%N" + mak.toStdString() + "~");
  ASSERT_TRUE(WaitFor([&] { return Windows().Title(main) == kAppName + " [design]"; }));
  ASSERT_TRUE(WaitFor([&] { return ListEntries().size() == 4u; }));

  Keys("%WR{HOME}~");
  WindowHandle designer = 0;
  ASSERT_TRUE(WaitFor([&] { return (designer = TopLevel("ThunderForm")) != 0 && Windows().Foreground() == designer; }));
  EXPECT_EQ(Windows().Title(designer), "Inventory Main");
  kelm::platform::WindowPixels pixels;
  ASSERT_TRUE(WaitFor([&] {
    return Windows().CapturePixels(designer, pixels) && pixels.Width > 8 &&
           pixels.Rgb[static_cast<size_t>(pixels.Width * (pixels.Height - 4) + 4)] ==
               runtime_sim::DesignerPatternColor(0, runtime_sim::Quadrant::BottomLeft);
  })) << "the designer shows the first form's pattern";
  Keys("%-C");
  EXPECT_TRUE(WaitFor([&] { return !Windows().Exists(designer); }));
  const WindowHandle project = TopLevel("Project");
  EXPECT_TRUE(WaitFor([&] { return Windows().Foreground() == project; })) << "the focus is back in the list";

  // MAIN.FRM (binary) saved over itself as text: the overwrite question takes the Y.
  Keys("%FA%N" + folderPath + "MAIN.FRM%S~Y");
  // The Y that ends the question counts as handled once the file is saved.
  const std::vector<char> saved = ReadBytes(folder.filePath("MAIN.FRM"));
  EXPECT_TRUE(!saved.empty() && saved[0] == 'V') << "the keys were counted before the save";
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(folder.filePath("MAIN.FRM")).size() > 2 && ReadBytes(folder.filePath("MAIN.FRM"))[0] == 'V'; }));
  EXPECT_TRUE(WaitFor([&] { return QFile::exists(folder.filePath("MAIN.frx")); })) << "the text form's companion";
  EXPECT_TRUE(Windows().IsEnabled(main));
  EXPECT_TRUE(WaitFor([&] { return Windows().Foreground() == project; }));

  // HELPERS.BAS (text) saved over itself in the binary form.
  Keys("{DOWN 3}%FA%N" + folderPath + "HELPERS.BAS%S~Y");
  EXPECT_TRUE(WaitFor([&] {
    const auto bytes = ReadBytes(folder.filePath("HELPERS.BAS"));
    return !bytes.empty() && static_cast<unsigned char>(bytes[0]) == kBinaryLead;
  }));
  EXPECT_TRUE(WaitFor([&] { return Windows().Foreground() == project; }));

  // A new name needs no overwrite answer; the copy is text as the original.
  Keys("%FA%N" + folderPath + "COPY.BAS%S~");
  EXPECT_TRUE(QFile::exists(folder.filePath("COPY.BAS"))) << "the Enter that ends the dialog was counted before the save";
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(folder.filePath("COPY.BAS")).size() > 2 && ReadBytes(folder.filePath("COPY.BAS"))[0] == 'O'; }))
      << "COPY.BAS: " << ReadBytes(folder.filePath("COPY.BAS")).size() << " bytes, main enabled "
      << Windows().IsEnabled(main) << ", in front " << Windows().Title(Windows().Foreground());

  // Changed: a close request asks to save; N ends it without saving the project.
  const std::vector<char> makBefore = ReadBytes(mak);
  ASSERT_TRUE(Windows().PostClose(main));
  WindowHandle question = 0;
  ASSERT_TRUE(WaitFor([&] { return (question = OwnedWindow(main, kAppName)) != 0; }));
  EXPECT_EQ(Windows().Title(ChildOfClass(question, "Static")).rfind("Save changes to the following files?", 0), 0u);
  EXPECT_FALSE(Windows().IsEnabled(main));
  Keys("N");
  EXPECT_TRUE(Ended());
  EXPECT_EQ(ReadBytes(mak), makBefore);
}

TEST_F(VbIdeSim, SdiSettingZeroOpensDesignersAsMdiChildren) {
  ASSERT_TRUE(kelm::platform::userregistry::WriteValue(kSdiKey, "SDI", "0"));
  const QString vbp = CopyProject("VB6App", "StockKeeper6.vbp");
  Start("6", {vbp});
  ASSERT_TRUE(WaitFor([&] { return TreeTexts().size() == 10; }));
  const WindowHandle client = ChildOfClass(main, "MDIClient");
  ASSERT_NE(client, 0u);
  EXPECT_EQ(Windows().MDIActiveChild(client), 0u);
  // The loaded project puts the IDE's focus in the explorer: keys go in once it is in front.
  ASSERT_TRUE(WaitFor([&] { return Windows().Foreground() == TopLevel("VBFloatingPalette"); }));
  Keys("^r{HOME}{DOWN}{DOWN}~");
  WindowHandle child = 0;
  ASSERT_TRUE(WaitFor([&] { return (child = Windows().MDIActiveChild(client)) != 0; }));
  EXPECT_EQ(Windows().ClassName(child), "ThunderFormDC");
  EXPECT_EQ(Windows().Title(child), "About Caf\xE9 Stock");
  EXPECT_EQ(TopLevel("ThunderFormDC"), 0u);
  // The child's window is the main window's: keys go in once that is in front.
  ASSERT_TRUE(WaitFor([&] { return Windows().Foreground() == main; }));
  Keys("%-C");
  EXPECT_TRUE(WaitFor([&] { return Windows().MDIActiveChild(client) == 0; }));
}

}  // namespace
