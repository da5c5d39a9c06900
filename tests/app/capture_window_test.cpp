// The capture window on a fake desktop: setup through the run dialog, matching the window in front, file names after repeated captures, entries chosen only by a match or by the person (and left by a Ctrl+click), the refusal to capture an unexpected window, MDI children, removal on capture; command splitting and the schematic kind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "analysis/records.h"
#include "app/bitmap_generate.h"
#include "app/capture_window.h"
#include "core/settings.h"
#include "core/shell.h"
#include "fake_windows.h"
#include "generate/bitmap_files.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using platform::QuestionKind;
namespace mb = platform::mb;

// Blanks split words and runs of them collapse, so blank-only input gives no parts. Double quotes
// keep blanks inside one part and are dropped from it, and an empty pair still yields an empty
// part. Shell characters such as ';' and '~' are ordinary letters here.
TEST(CaptureCommandLineTest, SplitsOnBlanksAndKeepsQuotedBlanks) {
  using V = std::vector<std::string>;
  const std::pair<const char*, V> cases[] = {
      {"", V{}},
      {"   ", V{}},
      {"/opt/app/stock", V{"/opt/app/stock"}},
      {"  /opt/app/stock  -x  y ", V{"/opt/app/stock", "-x", "y"}},
      {"\"/opt/my app/stock\" /s \"a b\"", V{"/opt/my app/stock", "/s", "a b"}},
      {"stock \"\"", V{"stock", ""}},
      {"stock; rm -rf ~", V{"stock;", "rm", "-rf", "~"}},  // no shell: just words
  };
  for (const auto& [line, parts] : cases) EXPECT_EQ(SplitCommandLine(line), parts) << line;
}

// A line that is only a path with blanks, trimmed, counts as the program when that file exists.
// With a trailing argument the split point is unknown, so no program is returned. A quoted path
// followed by arguments is still found.
TEST(CaptureCommandLineTest, AnUnquotedPathWithBlanksIsTheProgramWhenItExists) {
  testing::TempDir dir;
  dir.Write("my app", "x");
  const std::string path = dir.File("my app");
  EXPECT_EQ(ProgramAndArguments(" " + path + " "), std::vector<std::string>{path});
  EXPECT_EQ(ExistingProgramOf(path), path);
  EXPECT_EQ(ExistingProgramOf("\"" + path + "\" -x"), path);
  EXPECT_EQ(ExistingProgramOf(path + " -x"), "");  // ambiguous: not guessed
  EXPECT_EQ(ExistingProgramOf(dir.File("none")), "");
}

// The count goes before the last dot of the file name, so "/b.x/D_Main.bmp" with 12 gives
// "/b.x/D_Main_12.bmp". A count of 0 and a name without a dot are both returned unchanged.
TEST(CaptureCommandLineTest, NumbersRepeatedCapturesBeforeTheLastDot) {
  EXPECT_EQ(NumberedBitmapName("/b/D_Main.bmp", 0), "/b/D_Main.bmp");
  EXPECT_EQ(NumberedBitmapName("/b/D_Main.bmp", 1), "/b/D_Main_1.bmp");
  EXPECT_EQ(NumberedBitmapName("/b.x/D_Main.bmp", 12), "/b.x/D_Main_12.bmp");
  EXPECT_EQ(NumberedBitmapName("/b/D_Main", 2), "/b/D_Main");
}

// Sets up a project of two forms and one module, a bitmap folder, and an executable program that
// the run dialog can start. The window system, clock and dialogs are all fakes, so every test
// drives the capture window through Tick and explicit events.
class CaptureWindowTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    dir = std::make_unique<testing::TempDir>();
    fs::create_directories(dir->File("bmp"));
    // The program is a shell script that exits at once, made executable so the run dialog accepts
    // its path and the start gets a task id.
    program = dir->File("stock");
    dir->Write("stock", "#!/bin/sh\nexit 0\n");
    fs::permissions(program, fs::perms::owner_all);
    VBProjectRec& p = CurrentData.Project.Project;
    p.File.Directory = dir->path();
    p.File.BaseName = "Stock";
    p.File.FullPath = dir->File("Stock.vbp");
    // Output name 1 is the command that the run dialog offers and that a confirmed run writes
    // back.
    p.OutputNames[1] = program;
    // The trailing slash matters because the expected file boxes are this path followed directly
    // by the bitmap name.
    CurrentSettings().Paths[path::Bitmaps] = dir->File("bmp/");
    auto& files = CurrentData.Project.Files;
    // Slot 0 stays a placeholder, so the forms added below are files 1 and 2, matching the list
    // prefixes "1:" and "2:".
    files.resize(1);
    AddFile("frmMain", "Main.frm", "Stock Keeper");
    AddFile("frmItems", "Items.frm", "Items");
    AddFile("modMain", "Main.bas", "");
    p.CodeFileCount = p.FileCount = 3;
    // The table is indexed like the file list. Entry 1 is NotFound and entry 2 is UpToDate, so
    // only form 1 stays listed when missing bitmaps alone are asked for. The module (entry 3) has
    // no run-time bitmap and is never listed.
    BitmapFileTable.assign(4, {});
    BitmapFileTable[1][bmpkind::Runtime] = {"R_Main.bmp", -1, bmpstatus::NotFound};
    BitmapFileTable[2][bmpkind::Runtime] = {"R_Items.bmp", 0, bmpstatus::UpToDate};
    SetOption(bmpopt::Colors, 4);  // 24 bits
    SetOption(bmpopt::Topmost, -1);
  }
  // The capture window is destroyed first, while the project data and bitmap table it lists still
  // exist.
  void TearDown() override {
    capture.reset();
    CurrentData.Project.Files.clear();
    CurrentData.Project.Project = VBProjectRec();
    BitmapFileTable.clear();
    ProgramFixture::TearDown();
  }

  // Writes a minimal form file whose Caption line the capture window reads for its list and
  // matching. An empty caption makes a code module of kind 5 with IsFormLike 0 and no form text.
  // The base name stops at the first dot.
  void AddFile(const std::string& object, const std::string& name, const std::string& caption) {
    ProjectFileRec f;
    f.File.Directory = dir->path();
    f.File.NameExt = name;
    f.File.BaseName = name.substr(0, name.find('.'));
    f.File.FullPath = dir->File(name);
    f.ObjectName = object;
    const bool form = !caption.empty();
    f.IsFormLike = form ? -1 : 0;
    f.Kind = form ? 1 : 5;
    dir->Write(name, form ? "VERSION 5.00\r\nBegin VB.Form " + object + "\r\n   Caption         =   \"" + caption +
                                "\"\r\n   ClientHeight    =   3000\r\nEnd\r\n"
                          : "Attribute VB_Name = \"modMain\"\r\n");
    CurrentData.Project.Files.push_back(f);
  }
  // Options are stored three to a key, one slot per bitmap kind; these tests only set the run-time
  // slot.
  void SetOption(int key, int32_t value) {
    CurrentSettings().Output.BMPOpt[static_cast<size_t>(key * 3 + bmpkind::Runtime)] = value;
  }
  // Adds a fake top-level window at 10,10. The third rect value is the width the captured bitmap
  // gets, as BmpWidth checks.
  platform::WindowHandle Form(const std::string& cls, const std::string& title, int w, int h, uint32_t fill) {
    testing::FakeWindow f;
    f.ClassName = cls;
    f.Title = title;
    f.Rect = {10, 10, w, h};
    f.Fill = fill;
    return desk.Add(f);
  }
  // Opens the capture window for run-time bitmaps; run answers the run dialog.
  void Open(std::function<void(DialogBase&)> run = [](DialogBase& d) { d.PressCommand(cmdidx::OK); }) {
    // The run dialog is shown while the window is being set up, so its script must be queued
    // before SetSetup.
    dialogs.Expect(kRunForm, std::move(run));
    capture = std::make_unique<frmCapture>();
    capture->SetSetup("1");
  }
  QListWidget* List() { return ctl<QListWidget>(capture.get(), "lstWindows"); }
  std::string FileBox() { return ctl<QLineEdit>(capture.get(), "txtFileName")->text().toStdString(); }
  void Select(int row) { List()->setCurrentRow(row); }
  // A real click at the centre of the entry's rect, so the list sees the Control modifier as it
  // would from a mouse.
  void CtrlClick(int row) {
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      List()->visualItemRect(List()->item(row)).center());
  }
  // Reads the width from the BMP info header at byte offset 18, little-endian, using only the low
  // two bytes. For example bytes 0x78 0x00 give 120. Files shorter than 26 bytes, including
  // missing ones read as empty, give -1.
  int32_t BmpWidth(const std::string& file) {
    const std::string b = dir->Read("bmp/" + file);
    return b.size() < 26 ? -1 : static_cast<unsigned char>(b[18]) | static_cast<unsigned char>(b[19]) << 8;
  }

  testing::FakeWindowSystem desk;
  testing::FakeClock clock;
  ScriptedDialogs dialogs;
  // Routes every dialog shown during the test to the scripted answers for the fixture's lifetime.
  ScopedDialogRunner runner{&dialogs};
  std::unique_ptr<testing::TempDir> dir;
  std::string program;
  std::unique_ptr<frmCapture> capture;
};

// The run dialog stays on top and enables OK only while its path names an existing program. A
// switch after an existing path keeps OK enabled.
TEST_F(CaptureWindowTest, SetsUpForRunTimeBitmapsAndStartsTheProgram) {
  Open([](DialogBase& d) {
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the run dialog stays on top";
    EXPECT_TRUE(d.Command(cmdidx::OK)->isEnabled());
    auto* path = ctl<QLineEdit>(&d, "txtPath");
    path->setText("/nowhere/stock");
    EXPECT_FALSE(d.Command(cmdidx::OK)->isEnabled());
    path->setText(QString::fromStdString(CurrentData.Project.Project.OutputNames[1]) + " /debug");
    EXPECT_TRUE(d.Command(cmdidx::OK)->isEnabled());
    d.PressCommand(cmdidx::OK);
  });
  // Only forms are listed after a confirmed run. The program is started and the timer polls for
  // the window in front. The on-top box follows the Topmost option, and automatic capture is off
  // by default.
  ASSERT_FALSE(capture->Unloaded());
  EXPECT_EQ(capture->windowTitle().toStdString(), "Kelm: Capture Bitmaps (Runtime)");
  ASSERT_EQ(List()->count(), 2);  // the module is not listed
  EXPECT_EQ(List()->item(0)->text().toStdString(), "1: frmMain=\"Stock Keeper\"");
  EXPECT_EQ(List()->item(1)->text().toStdString(), "2: frmItems=\"Items\"");
  EXPECT_GT(capture->StartedTaskId(), 0);
  EXPECT_TRUE(capture->TimerOn());
  EXPECT_TRUE(ctl<QCheckBox>(capture.get(), "chkOnTop")->isChecked());
  EXPECT_FALSE(ctl<QCheckBox>(capture.get(), "chkAuto")->isChecked());
  // The command with its switch replaced the project's output path.
  EXPECT_EQ(CurrentData.Project.Project.OutputNames[1], program + " /debug");
  // Rewriting the output path marks the project data as changed.
  EXPECT_NE(CurrentData.Changed[cat::VBProjectData], 0);
}

// On Cancel the window unloads and the project stays unmarked.
TEST_F(CaptureWindowTest, AFailedStartOrCancelUnloadsTheWindowAndChangesNothing) {
  Open([](DialogBase& d) { d.PressCommand(cmdidx::Cancel); });
  EXPECT_TRUE(capture->Unloaded());
  EXPECT_EQ(CurrentData.Changed[cat::VBProjectData], 0);
  // GenerateBitmaps returns once the window is gone.
  dialogs.Expect(kRunForm, [](DialogBase& d) { d.PressCommand(cmdidx::Cancel); });
  GenerateBitmaps(bmpkind::Runtime);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

// With ShowMissing on, only the entry whose status is NotFound (form 1) is listed.
TEST_F(CaptureWindowTest, MissingBitmapsOnlyWhenAsked) {
  SetOption(bmpopt::ShowMissing, -1);
  Open();
  ASSERT_EQ(List()->count(), 1);
  EXPECT_EQ(List()->item(0)->text().toStdString(), "1: frmMain=\"Stock Keeper\"");
}

// The caption matches regardless of case ("STOCK KEEPER" against "Stock Keeper"). A match selects
// the entry and stops the timer until the next capture. The label shows class:"title".
TEST_F(CaptureWindowTest, TheMatchingFormIsSelectedAndRepeatedCapturesAreNumbered) {
  Open();
  const auto main = Form("ThunderRT6FormDC", "STOCK KEEPER", 120, 80, 0x00336699);
  desk.SetForeground(main);
  capture->Tick();
  EXPECT_EQ(List()->currentRow(), 0);
  EXPECT_FALSE(capture->TimerOn());
  EXPECT_EQ(ctl<QLabel>(capture.get(), "lblActiveWindow")->text().toStdString(), "ThunderRT6FormDC:\"STOCK KEEPER\"");
  EXPECT_EQ(FileBox(), dir->File("bmp/R_Main.bmp"));
  ASSERT_TRUE(capture->Command(capturecmd::Capture)->isEnabled());
  // Each capture writes the shown file, then advances the name to the next number, restarts the
  // timer and disables Capture until the next tick. So the file box reads R_Main.bmp, then
  // R_Main_1.bmp, then R_Main_2.bmp.
  for (const char* file : {"R_Main.bmp", "R_Main_1.bmp", "R_Main_2.bmp"}) {
    EXPECT_EQ(FileBox(), dir->File(std::string("bmp/") + file));
    capture->PressCommand(capturecmd::Capture);
    EXPECT_EQ(BmpWidth(file), 120) << file;
    EXPECT_TRUE(capture->TimerOn());
    EXPECT_FALSE(capture->Command(capturecmd::Capture)->isEnabled());
    capture->Tick();
  }
  // Capturing brings the target form to the front before taking the picture.
  EXPECT_EQ(desk.Activations.back(), main);
}

TEST_F(CaptureWindowTest, OnlyTheWindowTheLabelShowsIsEverCaptured) {
  Open();
  // A form whose caption differs is shown but not matched; chosen by hand it is captured.
  const auto renamed = Form("ThunderRT6FormDC", "Stock Keeper - Untitled", 90, 60, 0x00112233);
  desk.SetForeground(renamed);
  capture->Tick();
  EXPECT_EQ(List()->currentRow(), -1);
  EXPECT_TRUE(capture->TimerOn());
  Select(0);
  capture->PressCommand(capturecmd::Capture);
  EXPECT_EQ(BmpWidth("R_Main.bmp"), 90);

  // Another program's window in front is never captured, whatever its caption.
  const auto terminal = Form("XTerm", "Stock Keeper", 300, 200, 0);
  desk.SetForeground(terminal);
  capture->Tick();
  // The foreground window is still the target, yet the capture is refused with a message and the
  // window stays open.
  EXPECT_EQ(capture->TargetWindow(), terminal);
  Select(1);
  front.ExpectButton(kCaptureFailed, mb::kOK);
  capture->PressCommand(capturecmd::Capture);
  EXPECT_FALSE(fs::exists(dir->File("bmp/R_Items.bmp")));
  EXPECT_TRUE(capture->isVisible());

  // Nor a form that went away or lost the front before the picture was taken.
  const auto items = Form("ThunderRT6FormDC", "Items", 70, 40, 0x00445566);
  desk.SetForeground(items);
  capture->Tick();
  ASSERT_EQ(List()->currentRow(), 1);
  // The matched form disappears after the tick, so the capture finds no target. With NoStop set,
  // no message is shown and the window stays loaded.
  desk.Remove(items);
  CurrentSettings().General[gen::NoStop] = 1;  // silently
  capture->PressCommand(capturecmd::Capture);
  EXPECT_FALSE(fs::exists(dir->File("bmp/R_Items.bmp")));
  EXPECT_FALSE(capture->Unloaded());
}

// The caption does not match, so after the tick nothing is chosen and the file box and Capture
// stay empty and disabled.
TEST_F(CaptureWindowTest, AnEntryIsChosenOnlyByAMatchOrByThePerson) {
  Open();
  desk.SetForeground(Form("ThunderRT6FormDC", "Stock Keeper - Untitled", 90, 60, 0x00112233));
  capture->Tick();
  // The list taking the focus (as on window activation or Tab) picks no entry.
  QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(List(), &focus);
  EXPECT_EQ(List()->currentRow(), -1);
  EXPECT_EQ(FileBox(), "");
  EXPECT_FALSE(capture->Command(capturecmd::Capture)->isEnabled());
  // The arrow keys choose from the first entry on.
  QTest::keyClick(List(), Qt::Key_Down);
  EXPECT_EQ(List()->currentRow(), 0);
  EXPECT_EQ(FileBox(), dir->File("bmp/R_Main.bmp"));
  EXPECT_TRUE(capture->Command(capturecmd::Capture)->isEnabled());
  // Ticks that match nothing leave the chosen entry's count alone.
  capture->Tick();
  capture->PressCommand(capturecmd::Capture);
  EXPECT_EQ(BmpWidth("R_Main.bmp"), 90);
  Select(0);
  EXPECT_EQ(FileBox(), dir->File("bmp/R_Main_1.bmp"));
  Select(1);
  EXPECT_EQ(FileBox(), dir->File("bmp/R_Items.bmp"));
  // Ctrl+click on another entry chooses it; on the chosen one it leaves none chosen.
  CtrlClick(0);
  EXPECT_EQ(FileBox(), dir->File("bmp/R_Main_1.bmp"));
  EXPECT_TRUE(capture->Command(capturecmd::Capture)->isEnabled());
  CtrlClick(0);
  EXPECT_EQ(List()->currentRow(), 0);
  EXPECT_TRUE(List()->selectedItems().isEmpty());
  EXPECT_EQ(FileBox(), "");
  EXPECT_FALSE(capture->Command(capturecmd::Capture)->isEnabled());
}

// With automatic capture the matching tick captures at once, and with removal the captured entry
// leaves the list. When the last entry is captured the window unloads.
TEST_F(CaptureWindowTest, AutomaticCaptureWithRemovalClosesTheWindowAfterTheLastForm) {
  SetOption(bmpopt::AutoCapture, -1);
  SetOption(bmpopt::RemoveOnCapture, -1);
  Open();
  desk.SetForeground(Form("ThunderRT6FormDC", "Items", 70, 40, 0x00445566));
  capture->Tick();
  EXPECT_EQ(BmpWidth("R_Items.bmp"), 70);
  ASSERT_EQ(List()->count(), 1);
  EXPECT_FALSE(capture->Unloaded());
  desk.SetForeground(Form("ThunderRT6FormDC", "Stock Keeper", 120, 80, 0x00336699));
  capture->Tick();
  EXPECT_EQ(BmpWidth("R_Main.bmp"), 120);
  EXPECT_TRUE(capture->Unloaded());
}

// An MDI form in front whose client has an active child. The on-top form is matched by caption,
// and the child by its own rect width.
TEST_F(CaptureWindowTest, TheActiveMdiChildIsCapturedOnceTheBoxIsTicked) {
  Open();
  const auto mdi = Form("ThunderRT6MDIForm", "Stock Keeper", 400, 300, 0x00808080);
  testing::FakeWindow client;
  client.ClassName = "MDIClient";
  client.Parent = mdi;
  const auto clientHandle = desk.Add(client);
  testing::FakeWindow child;
  child.ClassName = "ThunderRT6FormDC";
  child.Title = "Child Window";
  child.Parent = clientHandle;
  child.Rect = {20, 40, 150, 100};
  const auto childHandle = desk.Add(child);
  desk.Get(clientHandle).MDIActive = childHandle;
  desk.SetForeground(mdi);

  auto* box = ctl<QCheckBox>(capture.get(), "chkMDIChild");
  EXPECT_TRUE(box->isHidden());
  // The box is hidden until an MDI form is in front, and the tick that first shows it matches
  // nothing.
  capture->Tick();  // the first MDI tick only shows the box
  EXPECT_FALSE(box->isHidden());
  EXPECT_EQ(List()->currentRow(), -1);
  capture->Tick();  // unticked: the MDI form itself matches
  EXPECT_EQ(List()->currentRow(), 0);
  capture->PressCommand(capturecmd::Capture);
  EXPECT_EQ(BmpWidth("R_Main.bmp"), 400);

  // Once the box is ticked, the active child becomes the target. The label joins the form's class
  // with the child's title, and the child is captured by hand on entry 2 at its width of 150.
  box->click();
  capture->Tick();  // ticked: the child is the target; the label keeps the form's class
  EXPECT_EQ(capture->TargetWindow(), childHandle);
  EXPECT_EQ(ctl<QLabel>(capture.get(), "lblActiveWindow")->text().toStdString(),
            "ThunderRT6MDIForm:\"Child Window\"");
  Select(1);
  capture->PressCommand(capturecmd::Capture);
  EXPECT_EQ(BmpWidth("R_Items.bmp"), 150);
  // The MDI form is activated, not its child.
  EXPECT_EQ(desk.Activations.back(), mdi);  // the form in front, not its child

  // A non-MDI form in front hides the box again.
  desk.SetForeground(Form("ThunderRT6FormDC", "Items", 70, 40, 0));
  capture->Tick();
  EXPECT_TRUE(box->isHidden());
}

// A right-button release on the list asks to remove the current entry, and Yes removes it. With
// the removal box ticked, a second release asks nothing, so no further question is queued and the
// count stays 1.
TEST_F(CaptureWindowTest, RemovalByRightClickIsAskedOnlyWithoutRemoveOnCapture) {
  Open();
  Select(1);
  platform::Answer yes;
  yes.button = mb::kYes;
  front.Expect(QuestionKind::MyMessage, "Remove 2: frmItems=\"Items\" from list", yes);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(List()->viewport(), &release);
  EXPECT_EQ(List()->count(), 1);
  ctl<QCheckBox>(capture.get(), "chkRemove")->setChecked(true);
  Select(0);
  QApplication::sendEvent(List()->viewport(), &release);
  EXPECT_EQ(List()->count(), 1);
}

// With NoStop set, GenerateBitmaps neither shows the run dialog nor opens a window.
TEST_F(CaptureWindowTest, AnUnattendedRunOpensNoCaptureWindow) {
  CurrentSettings().General[gen::NoStop] = 1;
  GenerateBitmaps(bmpkind::Runtime);  // no run dialog is expected
  EXPECT_TRUE(dialogs.shown.empty());
}

// Schematic bitmaps only show one message and do nothing else.
TEST_F(CaptureWindowTest, SchematicBitmapsAreNotMade) {
  front.ExpectButton("Sorry, schematic bitmaps not implemented yet", mb::kOK);
  GenerateBitmaps(bmpkind::Schematic);
  EXPECT_EQ(front.asked.size(), 1u);
}

}  // namespace
}  // namespace kelm
