// The unexpected-dialog report (texts by action, hidden empty rows, the choice, the log under NoStop), the VB Control Window's place and labels, and the pause while the status window is minimised.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "analysis/records.h"
#include "app/status_window.h"
#include "app/winpos.h"
#include "core/errhandl.h"
#include "core/settings.h"
#include "core/shell.h"
#include "fake_windows.h"
#include "ide/ide.h"
#include "ide/vb_error_dialog.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

class VBErrorDialogTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    IDEState = IDEStateRec{};
    // The path holds an '&' so the report can be checked to show it literally and not as an
    // accelerator.
    CurrentData.Project.Project.File.FullPath = "/p/R&D.MAK";
  }
  void TearDown() override {
    UnloadStatusWindow();
    CurrentData.Project = {};
    ProgramFixture::TearDown();
  }
  std::string Label(DialogBase& d, const char* name, int index) {
    QLabel* l = ctl<QLabel>(&d, name, index);
    // Missing and hidden labels both read as "<hidden>", so the cases compare hidden rows as text.
    return l && !l->isHidden() ? l->text().toStdString() : "<hidden>";
  }

  testing::FakeClock clock;
  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
};

TEST_F(VBErrorDialogTest, TheReportShowsTheRowsOfItsActionAndStoresTheChoice) {
  struct Case {
    int32_t action;
    const char* line;
    const char* token;
    const char* intro;
    const char* row2;
    const char* row3;
    int button;
  } cases[] = {
      {ideaction::Load, "x", "y", "VB popped an unexpected dialog when commanded to load /p/R&D.MAK.", "<hidden>",
       "<hidden>", vberrcmd::Continue},
      {ideaction::Convert, "", "", "VB popped an unexpected dialog when commanded to convert file formats for /p/R&D.MAK.",
       "<hidden>", "<hidden>", vberrcmd::Abort},
      {ideaction::Compile, "a = b &", "b", "VB popped an unexpected dialog when commanded to compile /p/R&D.MAK.",
       "a = b &", "b", vberrcmd::TakeControl},
      {ideaction::Compile, "Foo", "Foo", "VB popped an unexpected dialog when commanded to compile /p/R&D.MAK.", "Foo",
       "<hidden>", vberrcmd::Continue},
  };
  // Logging is off for these cases, so nothing is written to the log.
  CurrentSettings().General[gen::ErrorLogging] = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intro);
    IDEState = {c.action, "Out of memory & more", c.line, c.token, -1};
    dialogs.Expect(kVBErrorForm, [&](DialogBase& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "Unexpected VB Dialog");
      EXPECT_EQ(Label(d, "lblErrText", 0), c.intro);
      EXPECT_EQ(Label(d, "lblErrText", 1), "Out of memory & more");
      EXPECT_EQ(Label(d, "lblErrText", 2), c.row2);
      EXPECT_EQ(Label(d, "lblErrText", 3), c.row3);
      // The "Line Highlighted by VB" heading is shown only with its row.
      EXPECT_EQ(Label(d, "lblErr", 2), std::string(c.row2) == "<hidden>" ? "<hidden>" : "Line Highlighted by VB");
      EXPECT_EQ(Label(d, "lblErr", 4), "What would you like to do?");
      EXPECT_TRUE(d.Command(vberrcmd::TakeControl)->isDefault());
      EXPECT_EQ(d.Command(vberrcmd::Continue)->text().toStdString(), "Attempt to &Continue");
      d.PressCommand(c.button);
    });
    ShowVBErrorDialog();
    // The pressed command's number is what ShowVBErrorDialog stores as the outcome.
    EXPECT_EQ(IDEState.Outcome, c.button);
  }
  EXPECT_TRUE(dialogs.unexpected.empty());
  // Neither logging nor NoStop: nothing logged.
  EXPECT_FALSE(std::filesystem::exists(ErrorLogPath()) &&
               testing::ReadFile(ErrorLogPath()).find("unexpected dialog") != std::string::npos);
}

TEST_F(VBErrorDialogTest, LoggingAndNoStop) {
  // The token equals the line, so the log entry below has a line section but no token section.
  IDEState = {ideaction::Compile, "Syntax error", "x = ", "x = ", -1};
  const std::string entry =
      "VB popped an unexpected dialog when commanded to compile /p/R&D.MAK.\r\nDialog Text:\r\n\"Syntax error\"\r\n"
      "Line Highlighted by VB:\r\n\"x = \"\r\n";
  // Logging alone: logged and still asked.
  CurrentSettings().General[gen::ErrorLogging] = 1;
  dialogs.Expect(kVBErrorForm, [](DialogBase& d) { d.PressCommand(vberrcmd::Continue); });
  ShowVBErrorDialog();
  EXPECT_EQ(IDEState.Outcome, ideoutcome::Continue);
  EXPECT_NE(testing::ReadFile(ErrorLogPath()).find(entry), std::string::npos);
  // NoStop: logged, nothing shown, the run is aborted.
  CurrentSettings().General[gen::ErrorLogging] = 0;
  CurrentSettings().General[gen::NoStop] = 1;
  // The log is emptied so that finding the entry again proves the NoStop call wrote it.
  testing::WriteFile(ErrorLogPath(), "");
  ShowVBErrorDialog();
  EXPECT_EQ(IDEState.Outcome, ideoutcome::Abort);
  // Still one dialog from the earlier call: under NoStop nothing more was shown.
  EXPECT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(testing::ReadFile(ErrorLogPath()).find(entry), std::string::npos);
}

TEST_F(VBErrorDialogTest, TheControlWindowSitsBottomLeftAndRetryOnlyMarksIt) {
  frmAutoExit w;
  // The window is placed flush with the left and bottom edges of the work area.
  const WindowPlacement place = PlacementOf(&w);
  EXPECT_EQ(place.Left, WorkArea.Left);
  EXPECT_EQ(place.Top + place.Height, WorkArea.Top + WorkArea.Height);
  EXPECT_EQ(w.windowTitle().toStdString(), "VB Control Window");
  EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
  const char* captions[] = {" Exit VB", " Exit w/o Save", " Retry EXE", "Help"};
  for (int i = 0; i < autoexit::Count; ++i)
    EXPECT_EQ(ctl<QLabel>(&w, "lblAX", i)->text().toStdString(), captions[i]);
  w.show();
  // Clicking Retry only sets the tag and leaves the window shown.
  w.ClickLabel(autoexit::RetryExe);
  EXPECT_EQ(w.Tag(), "retry");
  EXPECT_TRUE(w.isVisible());
}

TEST_F(VBErrorDialogTest, AMinimisedStatusWindowPausesUntilItIsRestored) {
  // Not loaded or not minimised: no wait at all.
  WaitWhilePaused();
  ShowStatusWindow();
  StatusWindow* status = StatusForm();
  WaitWhilePaused();
  EXPECT_TRUE(clock.Waits.empty());

  const QString caption = status->windowTitle();
  status->showMinimized();
  std::string pausedCaption;
  // OnWait is called at each wait with the elapsed milliseconds; the window is restored once 500
  // have passed.
  clock.OnWait = [&](int64_t elapsed) {
    pausedCaption = status->windowTitle().toStdString();
    if (elapsed >= 500) status->showNormal();
  };
  WaitWhilePaused();
  // While paused the status window shows kPausedCaption, and the old caption comes back after the
  // pause.
  EXPECT_EQ(pausedCaption, kPausedCaption);
  EXPECT_EQ(clock.ElapsedMs(), 500);
  // The pause waits in steps of 10 ms.
  EXPECT_EQ(clock.Waits.front(), 10);
  EXPECT_EQ(status->windowTitle(), caption);

  // Cancel ends the pause as well.
  status->showMinimized();
  clock.OnWait = [](int64_t elapsed) {
    // The clock's elapsed time carries on from the first pause, so this pause lasts 200 ms before
    // Cancel ends it; the window stays minimised.
    if (elapsed >= 700) CancelFlag = true;
  };
  WaitWhilePaused();
  EXPECT_EQ(clock.ElapsedMs(), 700);
  EXPECT_TRUE(status->isMinimized());
}

}  // namespace
}  // namespace kelm
