// The automatic design-time capture over a played IDE: the VB6 explorer walk and the VB3 list walk, forms not to be made passed over, a designer with a wrong caption never captured (and reported), a form without a caption matched by its name, captions kept for deleted text copies, the waits per capture, and the wait window (topmost, shown only to capture) with its Cancel and pause check box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <filesystem>

#include "analysis/records.h"
#include "app/bitmap_titles.h"
#include "app/dialog_base.h"
#include "app/status_window.h"
#include "core/settings.h"
#include "core/shell.h"
#include "fake_windows.h"
#include "played_ide.h"
#include "generate/bitmap_files.h"
#include "ide/ide.h"
#include "platform/system.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using platform::WindowHandle;
using testing::FakeWindow;

constexpr int64_t kCapturePid = 5150;
const std::string kNoCaption = "(none)";
using testing::kPlayedAppName;

// Makes a window of the played IDE's process; by default it has no owner and no parent and is
// visible, and every window it makes carries kCapturePid so the code under test can tie it to the
// started IDE.
FakeWindow CaptureWin(const std::string& cls, const std::string& title, WindowHandle owner = 0,
                      WindowHandle parent = 0, bool visible = true) {
  return testing::IDEWindowOf(kCapturePid, cls, title, owner, parent, visible);
}

// A played IDE: owner and main window, and either the VB3 project list or the
// VB6 explorer tree; "~" opens the selected form's designer in front, "%-C"
// closes it, a posted Close quits.
struct CapturePlayedIDE {
  // The played IDE keeps a reference to the fixture's desktop, so it must not outlive it; the
  // fixture declares desk before ide, so desk is built first.
  explicit CapturePlayedIDE(testing::FakeWindowSystem& d) : desk(d) {}
  testing::FakeWindowSystem& desk;
  // Slots at or above VB5 get the explorer tree and "ThunderFormDC" designers; lower slots get the
  // project list and "ThunderForm" designers.
  int32_t slot = vbslot::VB6;
  std::vector<std::string> entries;   // list entries (VB3) or object names (VB6), in order
  // An empty caption marks a module: pressing "~" on its entry opens no designer.
  std::vector<std::string> captions;  // the designer caption each entry opens with
  WindowHandle owner = 0, main = 0, list = 0, palette = 0, tree = 0, designer = 0;
  bool explorer = true;  // VB6: the explorer can be found
  int selected = 0;
  std::vector<std::string> opened;  // the designers opened, by caption

  void Start() {
    const bool vb6 = slot >= vbslot::VB5;
    // The owner is hidden; VB5 and later give it no title, while VB3's owner carries the
    // application's name.
    owner = desk.Add(CaptureWin(vb6 ? "IDEOwner" : "ThunderMain", vb6 ? "" : kPlayedAppName, 0, 0, false));
    // VB3's caption begins with the application's name; later versions name the project first.
    main = desk.Add(
        CaptureWin(kIDEMainClass, (vb6 ? "Stock - " + kPlayedAppName : kPlayedAppName) + " [design]", owner));
    // On VB5 or VB6 with explorer off, no palette, tree or list is made, so the walk finds nothing
    // to select.
    if (vb6 && explorer) {
      palette = desk.Add(CaptureWin("VBFloatingPalette", "", owner));
      const WindowHandle project = desk.Add(CaptureWin("PROJECT", "Project - Stock", 0, palette));
      tree = desk.Add(CaptureWin("Systreeview32", "", 0, project));
      // Tree items are id, parent id and text; each form hangs under "Forms" (id 2) with id 10
      // plus its index, so the third entry gets id 12 and the text "frmC (frmC.frm)". OnKeys
      // subtracts the 10 again from the caret.
      std::vector<platform::TreeItem> items = {{1, 0, "Stock (Stock.vbp)"}, {2, 1, "Forms"}};
      for (size_t i = 0; i < entries.size(); ++i)
        items.push_back({static_cast<uint32_t>(10 + i), 2, entries[i] + " (" + entries[i] + ".frm)"});
      desk.Trees[tree] = items;
    } else if (!vb6) {
      // The VB3 list stays empty until the load keys arrive.
      const WindowHandle project = desk.Add(CaptureWin("Project", "Project1", owner));
      list = desk.Add(CaptureWin("listbox", "", 0, project));
    }
    desk.SetForeground(main);
  }
  void Quit() {
    // Only windows that still exist are removed; tests read a zero main as "the IDE was closed".
    for (WindowHandle w : {designer, palette, main, owner})
      if (w && desk.Exists(w)) desk.Remove(w);
    owner = main = designer = palette = 0;
  }
  void OnKeys(const std::string& keys) {
    // A prefix test, because the load keys carry the escaped project path and a trailing "~"; only
    // then does the list get its entries.
    if (keys.rfind("%FO%N", 0) == 0 && list) desk.Lists[list] = entries;
    // The selection is 1-based: HOME selects the first entry and each DOWN moves one entry on.
    if (keys == "%WR{HOME}") selected = 1;
    if (keys == "{DOWN}") ++selected;
    if (keys == "~") {
      // The explorer names the entry by the tree caret minus 10, the list by the selection minus
      // one. A caret on a non-form item such as "Forms" (2) wraps to a large value, which the
      // bound check below turns away.
      const size_t i = tree ? desk.TreeCaret[tree] - 10 : static_cast<size_t>(selected - 1);
      if (i >= captions.size() || captions[i].empty()) return;  // not a form
      FakeWindow d = CaptureWin(slot >= vbslot::VB5 ? "ThunderFormDC" : "ThunderForm", captions[i], main);
      // The width 60 plus ten per index lets a bitmap's width tell which designer was captured:
      // index 0 gives 60, index 1 gives 70, index 2 gives 80.
      d.Rect = {0, 0, 60 + static_cast<int>(i) * 10, 40};
      designer = desk.Add(d);
      desk.SetForeground(designer);
      opened.push_back(captions[i]);
    }
    if (keys == "%-C" && designer) {
      desk.Remove(designer);
      designer = 0;
      desk.SetForeground(main);
    }
  }
  void OnWait() {
    // Runs after every fake wait; a posted Close quits at once with no save question.
    if (main && desk.Exists(main) && desk.Get(main).CloseRequested) Quit();
  }
};

class AutoCaptureTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    IDELink = IDELinkRec{};
    // Only these keys are set; the code under test types them as given.
    const std::pair<int, const char*> keys[] = {{vbkey::AppName, "Microsoft Visual Basic"},
                                                {vbkey::LoadProjectName, "%FO%N"},
                                                {vbkey::TopOfProjWin, "%WR{HOME}"},
                                                {vbkey::CloseCodeWindow, "%-C"},
                                                {vbkey::DialogNo, "N"},
                                                {vbkey::VBExit, "%FX"}};
    for (const auto& [k, v] : keys) VBKeys[static_cast<size_t>(k)] = v;
    dir.Write("vb.exe", "x");
    // Every slot points at the same dummy file, so whichever slot UseSlot picks has an IDE to
    // start.
    for (int32_t s = vbslot::VB3; s <= vbslot::VB6; ++s) CurrentSettings().VBPaths[static_cast<size_t>(s)] = dir.File("vb.exe");
    fs::create_directories(dir.File("bmp"));
    CurrentSettings().Paths[path::Bitmaps] = dir.File("bmp/");
    // The option table holds three entries per option, picked by the bitmap kind.
    CurrentSettings().Output.BMPOpt[bmpopt::Colors * 3 + bmpkind::Design] = 4;  // 24 bits
    // No real process starts: starting builds the played IDE's windows and reports kCapturePid.
    platform::SetStartProgramForTests([this](const std::string&, const std::vector<std::string>&, int64_t* pid) {
      ide.Start();
      if (pid) *pid = kCapturePid;
      return true;
    });
    // Keys sent to any window reach the played IDE, and each wait lets it handle a posted Close.
    desk.OnKeys = [this](WindowHandle, const std::string& k) { ide.OnKeys(k); };
    clock.OnWait = [this](int64_t) { ide.OnWait(); };
    VBProjectRec& p = CurrentData.Project.Project;
    p.File.FullPath = dir.File("Stock.vbp");
    p.File.Directory = dir.path();
    p.File.BaseName = "Stock";
    p.File.NameExt = "Stock.vbp";
    p.KeyValues[pkey::Name][1] = "\"Stock\"";
    // Entry 0 of Files and of BitmapFileTable is a placeholder, so the first form added is number
    // 1, as NotCapturedReason(1) expects.
    CurrentData.Project.Files.resize(1);
    BitmapFileTable.assign(1, {});
  }
  void TearDown() override {
    platform::SetStartProgramForTests({});
    UnloadStatusWindow();
    IDELink = IDELinkRec{};
    CurrentData.Project = {};
    BitmapFileTable.clear();
    ProgramFixture::TearDown();
  }
  void UseSlot(int32_t slot) {
    ide.slot = slot;
    CurrentSettings().RunState[runstate::VBVersionSlot] = slot;
    // Slots from VB5 on map to the slot plus two; earlier slots map to 3.
    CurrentData.Project.Project.VBVersion = slot >= vbslot::VB5 ? slot + 2 : 3;
  }
  // A form (caption "" adds a module, kNoCaption a form without a Caption line)
  // whose design bitmap is made when create.
  void Add(const std::string& object, const std::string& caption, bool create, const std::string& opensAs = "") {
    // A non-empty caption makes a form; an empty one makes a module.
    const bool form = !caption.empty();
    const std::string name = object + (form ? ".frm" : ".bas");
    // For kNoCaption the Caption line is left out, so only the button's caption is in the file.
    const std::string captionLine = caption == kNoCaption ? "" : "   Caption         =   \"" + caption + "\"\r\n";
    // A control's caption never stands for the form's.
    dir.Write(name, form ? "VERSION 5.00\r\nBegin VB.Form " + object + "\r\n" + captionLine +
                               "   Begin VB.CommandButton cmdOK\r\n      Caption = \"OK\"\r\n   End\r\nEnd\r\n"
                         : "Attribute VB_Name = \"" + object + "\"\r\n");
    ProjectFileRec f;
    f.File.FullPath = dir.File(name);
    f.File.Directory = dir.path();
    f.File.NameExt = name;
    f.File.BaseName = object;
    f.ObjectName = object;
    f.Kind = form ? fk::Form : fk::Module;
    f.IsFormLike = form ? -1 : 0;
    CurrentData.Project.Files.push_back(f);
    VBProjectRec& p = CurrentData.Project.Project;
    // The counts leave out the placeholder: after three calls to Add, Files holds four records and
    // the counts are 3.
    p.CodeFileCount = p.FileCount = static_cast<int32_t>(CurrentData.Project.Files.size()) - 1;
    (form ? p.FormCount : p.ModuleCount)++;
    BitmapFileTable.push_back({});
    // create maps to -1 and otherwise to 0.
    BitmapFileTable.back()[bmpkind::Design] = {"D_" + object + ".bmp", static_cast<int16_t>(create ? -1 : 0), 0};
    // VB5 and later list object names; VB3 lists file names.
    ide.entries.push_back(ide.slot >= vbslot::VB5 ? object : name);
    // A designer opens under opensAs when given, under the object name for kNoCaption, else under
    // the caption; a module gets "".
    ide.captions.push_back(form ? (!opensAs.empty() ? opensAs : caption == kNoCaption ? object : caption) : "");
  }
  int32_t BmpWidth(const std::string& file) {
    if (!fs::exists(dir.File("bmp/" + file))) return -1;
    const std::string b = dir.Read("bmp/" + file);
    // Reads the low 16 bits of the BMP header's width field at bytes 18 and 19, little-endian; -1
    // means no file or a header shorter than 26 bytes.
    return b.size() < 26 ? -1 : static_cast<unsigned char>(b[18]) | static_cast<unsigned char>(b[19]) << 8;
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> out;
    for (const auto& k : desk.SentKeys) out.push_back(k.Keys);
    return out;
  }

  testing::FakeWindowSystem desk;
  testing::FakeClock clock;
  testing::TempDir dir;
  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
  CapturePlayedIDE ide{desk};
};

TEST_F(AutoCaptureTest, TheVB6ExplorerWalkCapturesOnlyWantedFormsWithTheirOwnCaption) {
  UseSlot(vbslot::VB6);
  CurrentSettings().CaptureDelay = 500;
  Add("frmA", "Alpha", true);
  Add("frmB", "Beta", false);
  Add("frmC", "Gamma", true, "Gamma - Untitled");  // opens under another caption
  bool pause = false;
  // The explorer walk selects through the tree, so no movement keys are typed and frmB, which is
  // not wanted, gets no key at all.
  AutoGenerateDTBitmaps(pause);
  EXPECT_EQ(BmpWidth("D_frmA.bmp"), 60);
  EXPECT_EQ(BmpWidth("D_frmB.bmp"), -1);
  EXPECT_EQ(BmpWidth("D_frmC.bmp"), -1);
  EXPECT_EQ(ide.opened, (std::vector<std::string>{"Alpha", "Gamma - Untitled"}));
  // After the load with its escaped path comes "^r", then "~" and "%-C" once for each designer
  // opened.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"%FO%N" + EscapeSendKeys(dir.File("Stock.vbp")) + "~", "^r", "~",
                                              "%-C", "~", "%-C"}));
  EXPECT_EQ(ide.main, 0u);  // closed without saving
  // One second and the capture delay before each capture.
  const auto& w = clock.Waits;
  int pairs = 0;
  // Counts each wait of 1000 ms directly followed by the 500 ms delay; the two designers opened,
  // frmA and frmC, give two such pairs.
  for (size_t i = 0; i + 1 < w.size(); ++i) pairs += w[i] == 1000 && w[i + 1] == 500;
  EXPECT_EQ(pairs, 2);
  EXPECT_FALSE(CancelFlag);
}

TEST_F(AutoCaptureTest, AFormWithoutCaptionIsCapturedByItsNameAndOneNotCapturedIsReported) {
  UseSlot(vbslot::VB6);
  const std::string log = dir.File("debug.log");
  // With debug mode and a log path, each form that is not captured is written to the log.
  CurrentSettings().General[gen::DebugMode] = 1;
  CurrentSettings().FilePaths[fpath::DebugLog] = log;
  // (Added in the explorer's order: by name.)
  Add("frmA", "Alpha", true);
  Add("frmB", kNoCaption, true);
  Add("frmC", "Gamma", true, "Gamma - Untitled");
  bool pause = false;
  AutoGenerateDTBitmaps(pause);
  EXPECT_EQ(BmpWidth("D_frmA.bmp"), 60);
  // frmB is index 1, so its width of 70 shows that its designer, titled by its name, was captured.
  EXPECT_EQ(BmpWidth("D_frmB.bmp"), 70);
  EXPECT_EQ(BmpWidth("D_frmC.bmp"), -1);
  EXPECT_EQ(NotCapturedReason(1), "");
  EXPECT_EQ(NotCapturedReason(2), "");
  // Only frmC, number 3, has a reason: its designer opened under another caption.
  EXPECT_EQ(NotCapturedReason(3), "the window in front was \"Gamma - Untitled\", not \"Gamma\"");
  EXPECT_NE(testing::ReadFile(log).find("frmC.frm not captured: the window in front was"), std::string::npos)
      << testing::ReadFile(log);
}

TEST_F(AutoCaptureTest, CaptionsKeptFromTheAnalysisStandForDeletedTextCopies) {
  UseSlot(vbslot::VB3);
  Add("Main", "Inventory Main", true);
  // The record names the project's own binary file; its text copy is gone.
  const std::string copy = dir.File("copy.frm");
  fs::copy_file(dir.File("Main.frm"), copy);
  // Main.frm now holds binary bytes, so no caption can be read from it; the copy made beforehand
  // still had it when KeepDesignCaptions read it.
  dir.Write("Main.frm", std::string("\xFC\x01\x02", 3));
  KeepDesignCaptions({{dir.File("Main.frm"), copy}});
  fs::remove(copy);
  bool pause = false;
  AutoGenerateDTBitmaps(pause);
  EXPECT_EQ(BmpWidth("D_Main.bmp"), 60);
  EXPECT_EQ(NotCapturedReason(1), "");
  EXPECT_TRUE(front.asked.empty());
}

TEST_F(AutoCaptureTest, AFormTheWalkNeverReachesIsReported) {
  UseSlot(vbslot::VB5);
  ide.explorer = false;
  Add("frmA", "Alpha", true);
  bool pause = false;
  AutoGenerateDTBitmaps(pause);
  // With no explorer the designer is never opened, and that reason is recorded.
  EXPECT_EQ(NotCapturedReason(1), "its designer was not opened");
}

TEST_F(AutoCaptureTest, WithoutTheExplorerNoBitmapIsMadeAndTheIdeIsClosed) {
  UseSlot(vbslot::VB5);
  ide.explorer = false;
  Add("frmA", "Alpha", true);
  bool pause = false;
  AutoGenerateDTBitmaps(pause);
  EXPECT_TRUE(ide.opened.empty());
  EXPECT_EQ(BmpWidth("D_frmA.bmp"), -1);
  EXPECT_EQ(ide.main, 0u);
}

TEST_F(AutoCaptureTest, TheVB3ListWalkMovesDownEveryEntryAndOpensWantedForms) {
  UseSlot(vbslot::VB3);
  Add("Main", "Stock Keeper", true);
  // Util is a module and is never opened.
  Add("Util", "", false);
  Add("Items", "Items", true);
  Add("About", "About", false);
  bool pause = false;
  AutoGenerateDTBitmaps(pause);
  EXPECT_EQ(BmpWidth("D_Main.bmp"), 60);
  EXPECT_EQ(BmpWidth("D_Items.bmp"), 80);
  EXPECT_EQ(BmpWidth("D_About.bmp"), -1);
  EXPECT_EQ(BmpWidth("D_Util.bmp"), -1);
  const std::vector<std::string> keys = Keys();
  // Drops the load keys so that only the walk is compared.
  const std::vector<std::string> walk(keys.begin() + 1, keys.end());
  // HOME selects Main, which is opened and closed; each later entry costs one DOWN, and Items is
  // opened on the way; About, not wanted, is passed over like Util.
  EXPECT_EQ(walk, (std::vector<std::string>{"%WR{HOME}", "~", "%-C", "{DOWN}", "{DOWN}", "~", "%-C", "{DOWN}"}));
  EXPECT_EQ(ide.main, 0u);
}

TEST_F(AutoCaptureTest, TheWaitWindowCancelsOrStopsPausing) {
  struct Case {
    bool cancel;
    std::vector<std::string> written;
    bool pauseAfter;
  } cases[] = {{true, {}, true}, {false, {"D_frmA.bmp", "D_frmB.bmp"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancel);
    UseSlot(vbslot::VB6);
    Add("frmA", "Alpha", true);
    Add("frmB", "Beta", true);
    // The wait window is only loaded until the first capture.
    bool shownEarly = false;
    // Checks on every key, before the IDE handles it, whether frmWait is already visible.
    desk.OnKeys = [&](WindowHandle, const std::string& k) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmWait" && w->isVisible()) shownEarly = true;
      ide.OnKeys(k);
    };
    dialogs.Expect("frmWait", [&](DialogBase& d) {
      EXPECT_FALSE(shownEarly);
      // The wait window must stay above the IDE's designer.
      EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
      auto* box = ctl<QCheckBox>(&d, "chkPause");
      EXPECT_TRUE(box->isChecked());
      // In Qt text, "&&" shows one ampersand and "&w" marks the accelerator.
      EXPECT_EQ(box->text().toStdString(), "Show this form && &wait");
      if (c.cancel) {
        // Command 1 cancels the run; command 0 below goes on without pausing again.
        d.PressCommand(1);
      } else {
        box->setChecked(false);
        d.PressCommand(0);
      }
    });
    // Entering with pause true is what makes the wait window appear.
    bool pause = true;
    AutoGenerateDTBitmaps(pause);
    EXPECT_EQ(pause, c.pauseAfter);
    for (const char* f : {"D_frmA.bmp", "D_frmB.bmp"})
      EXPECT_EQ(fs::exists(dir.File(std::string("bmp/") + f)),
                std::find(c.written.begin(), c.written.end(), f) != c.written.end())
          << f;
    EXPECT_EQ(ide.main, 0u);
    EXPECT_FALSE(CancelFlag);
    // Next case: a fresh project.
    CurrentData.Project.Files.resize(1);
    CurrentData.Project.Project.FormCount = 0;
    BitmapFileTable.assign(1, {});
    ide.entries.clear();
    ide.captions.clear();
    for (const auto& e : fs::directory_iterator(dir.File("bmp"))) fs::remove(e.path());
  }
  // One wait window was shown in each case, and no other dialog was.
  EXPECT_EQ(dialogs.shown.size(), 2u);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

}  // namespace
}  // namespace kelm
