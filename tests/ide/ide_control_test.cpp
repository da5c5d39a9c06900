// The IDE command set against a played IDE on the fake desktop: start, start-up dialog, closing with and without the save question (its wait shown at once with Cancel), keys only into the IDE, dialog detection, the project list and the failure report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>

#include "app/dialog_base.h"
#include "core/errhandl.h"
#include "core/settings.h"
#include "core/shell.h"
#include "fake_windows.h"
#include "ide/close_wait.h"
#include "ide/ide.h"
#include "platform/system.h"
#include "testing.h"

namespace kelm {
namespace {

using platform::QuestionKind;
using platform::WindowHandle;
using testing::FakeWindow;
namespace mb = platform::mb;

// The process id the fake start reports; the played IDE's windows carry it.
constexpr int64_t kControlIDEPid = 4242;
constexpr int64_t kOtherPid = 777;
// The main window's caption; a window of another process reuses it to test that a caption alone
// does not mark the IDE.
const std::string kTitle = "Project1 - Microsoft Visual Basic [design]";

// A played IDE: an owner window, the main window and, on demand, a modal dialog
// that disables the main window. Escape closes a start-up dialog when escClosesDialog;
// Close or Exit ask the save question when dirty; No answers it when noAnswers.
struct ControlPlayedIDE {
  testing::FakeWindowSystem& desk;
  int32_t slot = vbslot::VB6;
  WindowHandle owner = 0, main = 0, dialog = 0;
  bool dirty = false;
  // Set false to make the start-up dialog ignore Escape.
  bool escClosesDialog = true;
  // Set false to make the save question ignore "N".
  bool noAnswers = true;
  // True only while the open dialog is the save question.
  bool questionOpen = false;

  void Start(bool startDialog) {
    FakeWindow o;
    o.ClassName = slot >= vbslot::VB5 ? "IDEOwner" : "ThunderMain";
    // VB3's owner is titled with the application's name; the project list test finds the IDE by
    // that caption.
    o.Title = slot >= vbslot::VB5 ? "" : "Microsoft Visual Basic";
    o.ProcessId = kControlIDEPid;
    o.Visible = false;
    owner = desk.Add(o);
    FakeWindow m;
    m.ClassName = kIDEMainClass;
    m.Title = kTitle;
    m.ProcessId = kControlIDEPid;
    m.Owner = owner;
    main = desk.Add(m);
    desk.SetForeground(main);
    // The start-up dialog is not a question, so Escape can close it.
    if (startDialog) OpenDialog("Tip of the Day", false);
  }
  void OpenDialog(const std::string& title, bool question) {
    FakeWindow d;
    // "#32770" is the standard dialog class; the dialog is owned by main, disables it and comes to
    // the front.
    d.ClassName = "#32770";
    d.Title = title;
    d.ProcessId = kControlIDEPid;
    d.Owner = main;
    dialog = desk.Add(d);
    desk.Get(main).Enabled = false;
    desk.SetForeground(dialog);
    questionOpen = question;
  }
  void CloseDialog() {
    desk.Remove(dialog);
    dialog = 0;
    questionOpen = false;
    desk.Get(main).Enabled = true;
    desk.SetForeground(main);
  }
  void Quit() {
    if (dialog) desk.Remove(dialog);
    desk.Remove(main);
    desk.Remove(owner);
    main = owner = dialog = 0;
  }
  void AskToClose() {
    // While any dialog is open, Exit or Close changes nothing, so a repeated Exit cannot stack a
    // second question.
    if (main == 0 || dialog != 0) return;
    if (dirty)
      OpenDialog("Microsoft Visual Basic", true);
    else
      Quit();
  }
  void OnKeys(const std::string& keys) {
    // Escape never closes the save question, only another dialog.
    if (keys == "{ESC}" && dialog && !questionOpen && escClosesDialog) CloseDialog();
    if (keys == "N" && questionOpen && noAnswers) Quit();
    if (keys == "%FX") AskToClose();
  }
  // Called after each wait: a posted Close is handled like Exit.
  void OnWait() {
    // The flag is cleared so that one posted Close is handled once.
    if (main && desk.Get(main).CloseRequested) {
      desk.Get(main).CloseRequested = false;
      AskToClose();
    }
  }
};

class IdeControlTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    clock_ = std::make_unique<testing::FakeClock>();  // after the fixture's fixed clock
    IDELink = IDELinkRec{};
    VBKeys[vbkey::AppName] = "Microsoft Visual Basic";
    VBKeys[vbkey::DialogNo] = "N";
    VBKeys[vbkey::VBExit] = "%FX";
    ide.slot = vbslot::VB6;
    CurrentSettings().RunState[runstate::VBVersionSlot] = vbslot::VB6;
    dir.Write("vb6.exe", "x");
    CurrentSettings().VBPaths[vbslot::VB6] = dir.File("vb6.exe");
    platform::SetStartProgramForTests([this](const std::string& program, const std::vector<std::string>& args,
                                             int64_t* pid) {
      // The fake start records the program and its arguments, then builds the IDE's windows.
      started.push_back(program);
      startArgs = args;
      ide.Start(startDialog);
      if (pid) *pid = kControlIDEPid;
      return true;
    });
    desk.OnKeys = [this](WindowHandle, const std::string& keys) { ide.OnKeys(keys); };
    // After each wait the played IDE reacts first, then the test's hook runs with the elapsed
    // milliseconds.
    clock().OnWait = [this](int64_t elapsed) {
      ide.OnWait();
      if (onWait) onWait(elapsed);
    };
  }
  void TearDown() override {
    platform::SetStartProgramForTests({});
    IDELink = IDELinkRec{};
    // The clock is released before the base fixture tears down.
    clock_.reset();
    ProgramFixture::TearDown();
  }
  std::vector<std::string> KeysSent() const {
    std::vector<std::string> out;
    for (const auto& k : desk.SentKeys) out.push_back(k.Keys);
    return out;
  }
  void OpenIDE() {
    // A failed open ends only OpenIDE; clearing the keys leaves the step under test with just its
    // own keys.
    ASSERT_TRUE(VBControl(vbi::Open));
    desk.SentKeys.clear();
  }

  testing::FakeWindowSystem desk;
  testing::FakeClock& clock() { return *clock_; }
  std::unique_ptr<testing::FakeClock> clock_;
  testing::TempDir dir;
  ControlPlayedIDE ide{desk};
  bool startDialog = false;
  std::vector<std::string> started;
  std::vector<std::string> startArgs;
  std::function<void(int64_t)> onWait;
};

TEST_F(IdeControlTest, OpenStartsTheStoredPathWithAnArgumentListAndFindsTheMainWindow) {
  // The surrounding spaces and quotes are stripped, and the semicolon, "$" and parentheses reach
  // the IDE unchanged as one argument.
  ASSERT_TRUE(VBControl(vbi::Open, " \"/p/my app;$(x).vbp\" "));
  EXPECT_EQ(started, std::vector<std::string>{dir.File("vb6.exe")});
  EXPECT_EQ(startArgs, std::vector<std::string>{"/p/my app;$(x).vbp"});
  // The first wait after starting is two seconds.
  EXPECT_EQ(clock().Waits.front(), 2000);
  EXPECT_EQ(IDELink.IDEWindow, ide.main);
  EXPECT_EQ(IDELink.IDETitle, kTitle);
  EXPECT_EQ(IDELink.IDEProcessId, kControlIDEPid);
  // With no start-up dialog nothing is typed.
  EXPECT_TRUE(desk.SentKeys.empty());
  EXPECT_TRUE(VBControl(vbi::IsOpenSpecific));
  EXPECT_TRUE(VBControl(vbi::IsOpen));
  EXPECT_TRUE(VBControl(vbi::RefreshTitle));
}

TEST_F(IdeControlTest, OpenWithoutAStoredIdeAsksOnceAndCancelStartsNothing) {
  CurrentSettings().VBPaths[vbslot::VB6] = dir.File("missing.exe");
  front.Expect(QuestionKind::FileDialog, "", platform::Answer{mb::kCancel, "", false, {}});
  EXPECT_FALSE(VBControl(vbi::Open));
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(front.asked.size(), 1u);
}

TEST_F(IdeControlTest, AStartUpDialogGetsOneEscapeAndTheWaitIsBounded) {
  struct Case {
    bool escCloses;
    int64_t maxElapsedMs;
  } cases[] = {{true, 2000}, {false, 2000 + 100 * 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escCloses);
    startDialog = true;
    ide.escClosesDialog = c.escCloses;
    const int64_t before = clock().ElapsedMs();
    EXPECT_TRUE(VBControl(vbi::Open));
    // Exactly one Escape is sent, even when the dialog stays.
    EXPECT_EQ(KeysSent(), std::vector<std::string>{"{ESC}"});
    EXPECT_EQ(clock().ElapsedMs() - before, c.maxElapsedMs);
    // The main window is enabled again only if the dialog closed.
    EXPECT_EQ(desk.Get(ide.main).Enabled, c.escCloses);
    ide.Quit();
    desk.SentKeys.clear();
  }
}

TEST_F(IdeControlTest, CloseIfOpenWithNothingOpenSendsNothing) {
  // With no IDE running, CloseIfOpen succeeds without keys, activations or questions.
  EXPECT_TRUE(VBControl(vbi::CloseIfOpen));
  EXPECT_FALSE(VBControl(vbi::IsOpen));
  EXPECT_TRUE(desk.SentKeys.empty());
  EXPECT_TRUE(desk.Activations.empty());
  EXPECT_TRUE(front.asked.empty());
}

TEST_F(IdeControlTest, ClosingAnswersOrLeavesTheSaveQuestionAndGivesUpWithinItsBound) {
  struct Case {
    const char* name;
    int32_t command;
    bool dirty, noAnswers;
    int64_t userAnswersAtMs;  // 0: the user never answers
    bool closed;
    bool sendsNo;
  } cases[] = {
      {"clean", vbi::CloseSave, false, true, 0, true, false},
      {"no answered", vbi::CloseNoSave, true, true, 0, true, true},
      {"no ignored", vbi::CloseNoSave, true, false, 0, false, true},
      {"user answers", vbi::CloseSave, true, true, 20000, true, false},
      {"close if open", vbi::CloseIfOpen, false, true, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenIDE();
    ide.dirty = c.dirty;
    ide.noAnswers = c.noAnswers;
    const int64_t start = clock().ElapsedMs();
    // Plays the user: once the given time has passed and the question is open, the IDE quits.
    onWait = [&](int64_t elapsed) {
      if (c.userAnswersAtMs != 0 && elapsed - start >= c.userAnswersAtMs && ide.questionOpen) ide.Quit();
    };
    EXPECT_EQ(VBControl(c.command), c.closed);
    onWait = nullptr;
    const std::vector<std::string> keys = KeysSent();
    // "N" goes out only for CloseNoSave on a dirty project.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "N") > 0, c.sendsNo);
    for (const auto& k : desk.SentKeys) {  // Exit is never typed into the question
      if (k.Keys == "%FX") {
        EXPECT_NE(k.Foreground, ide.dialog);
      }
    }
    if (c.closed) {
      EXPECT_EQ(ide.main, 0u);
      EXPECT_EQ(IDELink.IDEWindow, 0u);
    } else {
      EXPECT_NE(ide.main, 0u);  // left running
      // Giving up on an unanswered question takes at most seven seconds.
      EXPECT_LE(clock().ElapsedMs() - start, 7000);
      ide.Quit();
    }
    if (c.userAnswersAtMs) {
      EXPECT_GE(clock().ElapsedMs() - start, c.userAnswersAtMs);
    }
    desk.SentKeys.clear();
  }
}

TEST_F(IdeControlTest, WaitingForTheUserToAnswerTheSaveQuestionShowsAWindowWithCancel) {
  struct Case {
    const char* name;
    bool cancel;  // else the user answers the IDE's question after a minute
  } cases[] = {{"answered", false}, {"cancelled", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenIDE();
    ide.dirty = true;
    bool shownAtOnce = false, seen = false;
    std::string text;
    const int64_t start = clock().ElapsedMs();
    onWait = [&](int64_t elapsed) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != kIDECloseForm || !w->isVisible()) continue;
        // The first sighting must come within one second of the start.
        if (!seen) shownAtOnce = elapsed - start <= 1000;
        seen = true;
        if (auto* label = w->findChild<QLabel*>("lblWait")) text = label->text().toStdString();
        // The second "cmd" button is Cancel; it is pressed 30 seconds in.
        if (c.cancel && elapsed - start >= 30000) ctl<QPushButton>(w, "cmd", 1)->click();
      }
      // In the answered case the user quits the IDE after a minute.
      if (!c.cancel && elapsed - start >= 60000 && ide.questionOpen) ide.Quit();
    };
    // CloseIfOpen succeeds only when the question was answered.
    EXPECT_EQ(VBControl(vbi::CloseIfOpen), !c.cancel);
    onWait = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_TRUE(shownAtOnce);
    EXPECT_EQ(text, kIDECloseWaitText);
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(w->objectName() == kIDECloseForm && w->isVisible()) << "the window stays after the wait";
    if (c.cancel) {
      EXPECT_LT(clock().ElapsedMs() - start, 40000) << "Cancel ends the wait";
      EXPECT_NE(ide.main, 0u);  // the IDE and its question are left to the user
      ide.Quit();
    }
    desk.SentKeys.clear();
  }
}

TEST_F(IdeControlTest, KeysGoOnlyToTheIdeAndNeverToAnotherProgramInFront) {
  OpenIDE();
  FakeWindow other;
  other.ClassName = "Terminal";
  other.Title = kTitle;  // even a look-alike caption is not the IDE
  other.ProcessId = kOtherPid;
  const WindowHandle terminal = desk.Add(other);
  desk.SetForeground(terminal);
  // The one key send happened with the IDE's main window in front, not the terminal.
  EXPECT_TRUE(SendIDEKeys("%FO%N", false));
  ASSERT_EQ(desk.SentKeys.size(), 1u);
  EXPECT_EQ(desk.SentKeys[0].Foreground, ide.main);

  desk.SentKeys.clear();
  desk.SetForeground(terminal);
  // With a title that matches no window of the IDE, the send fails without typing or activating
  // the terminal.
  IDELink.IDETitle = "Nothing of the IDE";
  EXPECT_FALSE(SendIDEKeys("~", false));
  EXPECT_TRUE(desk.SentKeys.empty());
  EXPECT_EQ(std::count(desk.Activations.begin(), desk.Activations.end(), terminal), 0);
}

TEST_F(IdeControlTest, EscapesEverySendKeysCharacter) {
  // Each of "(", ")", "+", "%", "^", "~", "[", "]", "{" and "}" is wrapped in braces; slashes,
  // letters and spaces pass unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"/home/a/x.vbp", "/home/a/x.vbp"},
      {"My (old) app+1%^~", "My {(}old{)} app{+}1{%}{^}{~}"},
      {"{a}[b]", "{{}a{}}{[}b{]}"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(EscapeSendKeys(in), out) << in;
}

TEST_F(IdeControlTest, FindsNewDialogsAfterTheSnapshotAndReadsTheirText) {
  OpenIDE();
  FakeWindow before;
  before.ClassName = "ThunderFormDC";
  before.Title = "Microsoft Visual Basic - old";
  before.Owner = ide.main;
  desk.Add(before);
  // With 0 as its first argument the search returns nothing, though a window owned by main exists.
  EXPECT_EQ(FindNewIDEDialog(0, ""), 0u);

  FakeWindow designer;
  designer.ClassName = "ThunderFormDC";
  designer.Title = "Form1";
  designer.Owner = ide.main;
  const WindowHandle form = desk.Add(designer);
  EXPECT_EQ(FindNewIDEDialog(1, ""), 0u);
  // The designer is returned only when its title is asked for.
  EXPECT_EQ(FindNewIDEDialog(1, "Form1"), form);

  FakeWindow box;
  box.ClassName = "#32770";
  box.Title = "Microsoft Visual Basic";
  box.Owner = form;  // owned through an owned window
  const WindowHandle dlg = desk.Add(box);
  EXPECT_EQ(FindNewIDEDialog(1, ""), dlg);
  desk.Get(dlg).Visible = false;
  // Once hidden the dialog is no longer returned.
  EXPECT_EQ(FindNewIDEDialog(1, ""), 0u);

  // With no child text, the handle is reported instead.
  EXPECT_EQ(GetDialogText(dlg), "hWnd=" + std::to_string(dlg) + ", no text available");
  // Each child added is listed before the earlier ones: the readable text comes last.
  for (const char* text : {"File not found: a.frm", "", "?icon", " pad"}) {
    FakeWindow s;
    s.ClassName = "Static";
    s.Title = text;
    s.Parent = dlg;
    desk.Add(s);
  }
  // The children listed first, " pad", "?icon" and the empty one, do not become the text.
  EXPECT_EQ(GetDialogText(dlg), "File not found: a.frm");
}

TEST_F(IdeControlTest, ReadsTheProjectListOfAnOldIde) {
  ide.slot = vbslot::VB3;
  CurrentSettings().RunState[runstate::VBVersionSlot] = vbslot::VB3;
  ide.Start(false);
  std::vector<std::string> items;
  // Without a project window the count is 0.
  EXPECT_EQ(GetIDEProjectList(items), 0);  // no project window
  FakeWindow p;
  p.ClassName = "Project";
  p.ProcessId = kControlIDEPid;
  const WindowHandle project = desk.Add(p);
  FakeWindow l;
  l.ClassName = "ListBox";
  l.Parent = project;
  desk.Lists[desk.Add(l)] = {"MAIN.FRM", "UTIL.BAS"};
  ASSERT_EQ(GetIDEProjectList(items), 2);
  // Slot 0 of the list is left empty; the count returned, 2, leaves it out.
  EXPECT_EQ(items, (std::vector<std::string>{"", "MAIN.FRM", "UTIL.BAS"}));
  EXPECT_TRUE(VBControl(vbi::IsOpen));  // found by the owner's caption
}

TEST_F(IdeControlTest, TheFailureReportAppearsOnlyUnderDebugMode) {
  // Without debug mode a failing command shows nothing.
  EXPECT_FALSE(VBControl(vbi::Activate));
  EXPECT_TRUE(front.asked.empty());

  CurrentSettings().General[gen::DebugMode] = 1;
  // IsOpen answering false raises no report.
  EXPECT_FALSE(VBControl(vbi::IsOpen));  // a question, not a failure
  EXPECT_TRUE(front.asked.empty());
  front.ExpectButton("VBControl Failure", mb::kOK);
  EXPECT_FALSE(VBControl(vbi::Activate));
  ASSERT_EQ(front.asked.size(), 1u);
  // The report holds the action's name and the link's fields, each line ending in CR LF.
  EXPECT_EQ(front.asked[0].text,
            "VBControl Failure\r\nAction=VBI_ACTIVATE\r\nTMWin=0\r\nVBwin=0\r\ntit=\r\npid=0\r\nphandle=0\r\n"
            "awd=isopen\r\nerr=0\r\nloop=\r\n");

  CurrentSettings().General[gen::NoStop] = 1;
  EXPECT_FALSE(VBControl(vbi::RefreshTitle));
  // Under NoStop the report goes to the error log and nothing more is shown.
  EXPECT_EQ(front.asked.size(), 1u);  // logged instead
  EXPECT_NE(testing::ReadFile(ErrorLogPath()).find("Action=VBI_REFRESH_TITLE"), std::string::npos);
}

TEST_F(IdeControlTest, FindProcessWindowPrefersUnownedWindowsAndFiltersByClass) {
  FakeWindow w;
  w.ProcessId = kControlIDEPid;
  w.ClassName = "Dialog";
  w.Owner = 1;
  const WindowHandle owned = desk.Add(w);
  w.Owner = 0;
  w.ClassName = "Main";
  const WindowHandle free = desk.Add(w);
  // With no class given the unowned window wins, though the owned one was added first.
  EXPECT_EQ(FindProcessWindow(kControlIDEPid, ""), free);
  // "dialog" matches the class "Dialog", so the class test ignores case and returns the owned
  // window.
  EXPECT_EQ(FindProcessWindow(kControlIDEPid, "dialog"), owned);
  EXPECT_EQ(FindProcessWindow(kOtherPid, ""), 0u);
}

}  // namespace
}  // namespace kelm
