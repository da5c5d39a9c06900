// Resaving a VB3 project's binary files through a played IDE: the keys in order with the typed path escaped, text projects skipped, ConvertCopies into a private folder, Convert&Restore with its kept copies and the .frx deletion, saves the IDE did not make (the run fails and puts back what it changed, in place through a link), keys the IDE did not handle (the error routine's Retry and Abort), a restore ended by taking control (the user is told where the originals are), and every answer to an unexpected dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "analysis/project_reader.h"
#include "analysis/records.h"
#include "app/status_window.h"
#include "core/errhandl.h"
#include "core/settings.h"
#include "core/shell.h"
#include "fake_windows.h"
#include "played_ide.h"
#include "ide/ide.h"
#include "ide/vb_error_dialog.h"
#include "platform/system.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using platform::WindowHandle;
using testing::FakeWindow;

constexpr int64_t kResavePid = 3030;
using testing::kPlayedAppName;
const std::string kText = "VERSION 2.00\r\nline 2\r\nline 3\r\n";
const std::string kBinary = std::string("\xFC\x01\x02", 3);

FakeWindow ResaveWin(const std::string& cls, const std::string& title, WindowHandle owner = 0,
                     WindowHandle parent = 0, bool visible = true) {
  return testing::IDEWindowOf(kResavePid, cls, title, owner, parent, visible);
}

// Keys typed literally come back without their braces.
std::string Unescape(const std::string& keys) {
  std::string out;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '{' && i + 2 < keys.size() && keys[i + 2] == '}') {
      out += keys[i + 1];
      i += 2;
    } else {
      out += keys[i];
    }
  }
  return out;
}

// A played VB3 IDE: owner, main and project windows; it loads by "%FO%N", walks
// its list, saves through "%FA%N" + "%S" + "~" (+ "Y") and quits on Close.
struct ResavePlayedIDE {
  explicit ResavePlayedIDE(testing::FakeWindowSystem& d) : desk(d) {}
  testing::FakeWindowSystem& desk;
  std::vector<std::string> entries;  // the project list
  std::vector<bool> isText;          // each entry's format now
  std::string failLoad;              // a message box at load with this text
  int64_t failLoadAfterMs = 0;       // ... mapped this long after the load keys
  bool disabledMeanwhile = false;    // ... with the main window disabled from the keys on
  int64_t now = 0, failLoadDue = -1;
  int failSave = 0;                  // the save of this entry (1-based) opens a message box
  int brokenSave = 0;                // the save of this entry writes an empty file
  int lostSave = 0;                  // the save of this entry writes nothing
  WindowHandle owner = 0, main = 0, project = 0, list = 0, dialog = 0;
  int selected = 0;
  std::string savePath;
  bool saveText = false;

  void Start() {
    owner = desk.Add(ResaveWin("ThunderMain", kPlayedAppName, 0, 0, false));
    main = desk.Add(ResaveWin(kIDEMainClass, kPlayedAppName + " [design]", owner));
    project = desk.Add(ResaveWin("Project", "Project1", owner));
    list = desk.Add(ResaveWin("listbox", "", 0, project));
    desk.SetForeground(main);
  }
  void Reset() {
    entries.clear();
    isText.clear();
    failLoad.clear();
    failLoadAfterMs = 0;
    disabledMeanwhile = false;
    failSave = brokenSave = lostSave = 0;
  }
  void OpenDialog(const std::string& text) {
    dialog = desk.Add(ResaveWin("#32770", kPlayedAppName, main));
    desk.Add(ResaveWin("Static", text, 0, dialog));
    desk.Get(main).Enabled = false;
    desk.SetForeground(dialog);
  }
  void CloseDialog() {
    if (!dialog) return;
    desk.Remove(dialog);
    dialog = 0;
    desk.Get(main).Enabled = true;
    desk.SetForeground(main);
  }
  void Quit() {
    CloseDialog();
    for (WindowHandle w : {list, project, main, owner})
      if (w) desk.Remove(w);
    owner = main = project = list = 0;
  }
  void OnKeys(const std::string& keys) {
    if (keys == "~" && dialog) return CloseDialog();
    if (keys.rfind("%FO%N", 0) == 0) {
      desk.Lists[list] = entries;
      if (!failLoad.empty() && failLoadAfterMs == 0) OpenDialog(failLoad);
      if (!failLoad.empty() && failLoadAfterMs != 0) {
        failLoadDue = now + failLoadAfterMs;
        if (disabledMeanwhile) desk.Get(main).Enabled = false;
      }
    } else if (keys == "%WR{HOME}") {
      selected = 1;
    } else if (keys == "{DOWN}") {
      ++selected;
    } else if (keys.rfind("%FA%N", 0) == 0) {
      savePath = Unescape(keys.substr(5));
      saveText = isText.at(static_cast<size_t>(selected - 1));
    } else if (keys == "%S") {
      saveText = !saveText;
    } else if ((keys == "~" || keys == "~Y") && !savePath.empty()) {
      if (lostSave == selected) {
        savePath.clear();
        return;
      }
      testing::WriteFile(savePath, brokenSave == selected ? std::string() : saveText ? kText : kBinary);
      isText.at(static_cast<size_t>(selected - 1)) = saveText;
      savePath.clear();
      if (failSave == selected) OpenDialog("Path not found");
    }
  }
  void OnWait(int64_t elapsed) {
    now = elapsed;
    if (failLoadDue >= 0 && elapsed >= failLoadDue) {
      failLoadDue = -1;
      OpenDialog(failLoad);
    }
    if (main && desk.Exists(main) && desk.Get(main).CloseRequested) Quit();
  }
};

class ResaveTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    IDELink = IDELinkRec{};
    IDEState = IDEStateRec{};
    const std::pair<int, const char*> keys[] = {
        {vbkey::AppName, "Microsoft Visual Basic"}, {vbkey::LoadProjectName, "%FO%N"}, {vbkey::SaveFileAsName, "%FA%N"},
        {vbkey::SaveAsText, "%S"}, {vbkey::TopOfProjWin, "%WR{HOME}"}, {vbkey::DialogYes, "Y"},
        {vbkey::DialogNo, "N"}, {vbkey::VBExit, "%FX"}};
    for (const auto& [k, v] : keys) VBKeys[static_cast<size_t>(k)] = v;
    Settings& s = CurrentSettings();
    s.RunState[runstate::VBVersionSlot] = vbslot::VB3;
    dir.Write("vb.exe", "x");
    s.VBPaths[vbslot::VB3] = dir.File("vb.exe");
    fs::create_directories(dir.File("tmp"));
    s.Paths[path::Temp] = dir.File("tmp");
    platform::SetStartProgramForTests([this](const std::string&, const std::vector<std::string>&, int64_t* pid) {
      ide.Start();
      if (pid) *pid = kResavePid;
      return true;
    });
    desk.OnKeys = [this](WindowHandle, const std::string& k) { ide.OnKeys(k); };
    clock.OnWait = [this](int64_t elapsed) {
      ide.OnWait(elapsed);
      if (onWait) onWait(elapsed);
    };
    // A folder whose name holds characters with a meaning in the key notation.
    folder = dir.File("a (b)+c~d%e");
    fs::create_directories(folder + "/sub");
    project.File.FullPath = folder + "/STOCK.MAK";
    ParseFileSpec(project.File);
    files.resize(1);
  }
  void TearDown() override {
    platform::SetStartProgramForTests({});
    UnloadStatusWindow();
    IDELink = IDELinkRec{};
    CurrentData.Project = {};
    ProgramFixture::TearDown();
  }
  // Adds a code file (written in its format) and lists it in the IDE.
  void Add(const std::string& relative, int32_t kind, bool text) {
    testing::WriteFile(folder + "/" + relative, text ? kText : kBinary);
    ProjectFileRec f;
    f.File.FullPath = folder + "/" + relative;
    ParseFileSpec(f.File);
    f.Kind = kind;
    f.IsText = f.TextFormat = text ? -1 : 0;
    f.File.Lines = text ? 3 : 0;
    project.Counts[pc::Lines] += f.File.Lines;
    files.push_back(f);
    ide.entries.push_back(f.File.NameExt);
    ide.isText.push_back(text);
    project.CodeFileCount = static_cast<int32_t>(files.size()) - 1;
    project.BinaryFileCount += text ? 0 : 1;
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> out;
    for (const auto& k : desk.SentKeys) out.push_back(k.Keys);
    return out;
  }
  bool Run(int32_t format, int32_t binaryFiles) {
    CurrentData.Project.Project = project;
    CurrentData.Project.Files = files;
    const bool ok = ResaveFiles(project, files, format, binaryFiles);
    return ok;
  }
  const std::string escapedMak() const { return dir.path() + "/a {(}b{)}{+}c{~}d{%}e/STOCK.MAK"; }

  testing::FakeWindowSystem desk;
  testing::FakeClock clock;
  testing::TempDir dir;
  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
  ResavePlayedIDE ide{desk};
  std::function<void(int64_t)> onWait;
  std::string folder;
  VBProjectRec project;
  std::vector<ProjectFileRec> files;
};

TEST_F(ResaveTest, AnAllTextProjectIsWalkedAndClosedWithoutSaving) {
  Add("MAIN.FRM", fk::Form, true);
  Add("UTIL.BAS", fk::Module, true);
  EXPECT_TRUE(Run(1, 0));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"%FO%N" + escapedMak() + "~", "%WR{HOME}", "{DOWN}"}));
  EXPECT_EQ(ide.main, 0u);  // closed (no save question: nothing changed)
  EXPECT_EQ(testing::ReadFile(folder + "/MAIN.FRM"), kText);
  EXPECT_FALSE(CancelFlag);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ResaveTest, ConvertCopiesWritesUniqueCopiesInAPrivateFolderAndLeavesTheOriginals) {
  Add("MAIN.FRM", fk::Form, false);
  Add("UTIL.BAS", fk::Module, false);
  Add("sub/UTIL.BAS", fk::Module, false);
  Add("TEXT.BAS", fk::Module, true);
  ide.entries.push_back("README.TXT");  // listed by the IDE, not a code file
  ide.isText.push_back(true);
  project.Counts[pc::Lines] = 100;
  ASSERT_TRUE(Run(1, 0));
  for (const char* original : {"MAIN.FRM", "UTIL.BAS", "sub/UTIL.BAS"})
    EXPECT_EQ(testing::ReadFile(folder + "/" + original), kBinary) << original;
  const std::string copies = files[1].File.Directory;
  EXPECT_EQ(fs::path(copies).parent_path(), fs::path(dir.File("tmp")));
  EXPECT_EQ(fs::status(copies).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  std::vector<std::string> paths;
  for (int i = 1; i <= 3; ++i) {
    const ProjectFileRec& f = files[static_cast<size_t>(i)];
    EXPECT_EQ(f.File.Directory, copies);
    EXPECT_EQ(testing::ReadFile(f.File.FullPath), kText);
    EXPECT_EQ(f.TextFormat, 1);
    EXPECT_EQ(f.File.Lines, 3);
    paths.push_back(f.File.FullPath);
  }
  EXPECT_NE(paths[1], paths[2]);  // the two UTIL.BAS do not share a copy
  EXPECT_EQ(project.Counts[pc::Lines], 109);
  const std::vector<std::string> keys = Keys();
  ASSERT_GE(keys.size(), 6u);
  EXPECT_EQ(keys[0], "%FO%N" + escapedMak() + "~");
  EXPECT_EQ(keys[1], "%WR{HOME}");
  EXPECT_EQ(keys[2], "%FA%N" + EscapeSendKeys(paths[0]));
  EXPECT_EQ(keys[3], "%S");
  EXPECT_EQ(keys[4], "~");
  EXPECT_EQ(keys[5], "{DOWN}");
}

TEST_F(ResaveTest, ConvertAndRestoreKeepsCopiesUntilTheRestoreAndDeletesTheFormsFrx) {
  Add("MAIN.FRM", fk::Form, false);
  Add("UTIL.BAS", fk::Module, false);
  testing::WriteFile(folder + "/MAIN.FRX", "binary frx");
  ASSERT_TRUE(Run(1, 1));
  EXPECT_EQ(files[1].File.FullPath, folder + "/MAIN.FRM");
  EXPECT_EQ(testing::ReadFile(folder + "/MAIN.FRM"), kText);
  EXPECT_EQ(files[1].TextFormat, 1);
  // The originals wait in a private folder under Temp.
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(dir.File("tmp"))) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(testing::ReadFile((kept[0] / "MAIN.FRM").string()), kBinary);
  EXPECT_EQ(testing::ReadFile((kept[0] / "MAIN.FRX").string()), "binary frx");
  desk.SentKeys.clear();

  ASSERT_TRUE(Run(0, 1));
  EXPECT_EQ(testing::ReadFile(folder + "/MAIN.FRM"), kBinary);
  EXPECT_FALSE(fs::exists(folder + "/MAIN.FRX"));
  EXPECT_TRUE(fs::exists(folder + "/UTIL.BAS"));
  EXPECT_EQ(files[1].TextFormat, 0);
  EXPECT_FALSE(fs::exists(kept[0]));
  // The file exists, so the overwrite is confirmed.
  const std::vector<std::string> keys = Keys();
  EXPECT_NE(std::find(keys.begin(), keys.end(), "~Y"), keys.end());
}

TEST_F(ResaveTest, ASaveTheIdeDidNotMakeFailsTheRunAndPutsBackWhatItChanged) {
  struct Case {
    const char* name;
    int32_t binaryFiles;
    bool lost;  // nothing written, else an empty file
    bool linked = false;  // A.BAS is a link to a shared file, which the IDE saves through
  } cases[] = {
      {"copy never written", 0, true},
      {"copy written empty", 0, false},
      {"in place never written", 1, true},
      {"in place written empty", 1, false},
      {"in place never written, A.BAS a link", 1, true, true},
  };
  const std::string shared = dir.File("shared/A.BAS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.resize(1);
    ide.Reset();
    fs::remove_all(dir.File("tmp"));
    fs::create_directories(dir.File("tmp"));
    testing::WriteFile(ErrorLogPath(), "");
    fs::remove(folder + "/A.BAS");
    Add("A.BAS", fk::Module, false);
    if (c.linked) {
      testing::WriteFile(shared, kBinary);
      fs::remove(folder + "/A.BAS");
      fs::create_symlink(shared, folder + "/A.BAS");
    }
    Add("B.FRM", fk::Form, false);
    (c.lost ? ide.lostSave : ide.brokenSave) = 2;
    EXPECT_FALSE(Run(1, c.binaryFiles));
    // The project's own files are as they were, the first one converted in
    // place included; no copy of B.FRM is left anywhere.
    EXPECT_EQ(testing::ReadFile(folder + "/A.BAS"), kBinary);
    EXPECT_EQ(testing::ReadFile(folder + "/B.FRM"), kBinary);
    if (c.linked) {
      // Put back in place: the link stays, and the shared file has its text back.
      EXPECT_TRUE(fs::is_symlink(folder + "/A.BAS"));
      EXPECT_EQ(testing::ReadFile(shared), kBinary);
    }
    for (const auto& e : fs::recursive_directory_iterator(dir.File("tmp")))
      EXPECT_NE(e.path().filename(), "B.FRM") << e.path();
    if (c.binaryFiles == 1) {
      EXPECT_TRUE(fs::is_empty(dir.File("tmp"))) << "the originals' copies went back";
    }
    EXPECT_EQ(files[2].TextFormat, 0);
    const std::string log = testing::ReadFile(ErrorLogPath());
    EXPECT_NE(log.find("the IDE did not save B.FRM as text"), std::string::npos) << log;
    EXPECT_EQ(ide.main, 0u);
  }
}

TEST_F(ResaveTest, KeysTheIdeDidNotHandleFailTheStepThroughTheErrorRoutine) {
  // Retry: the save is typed again for the same entry (the selection does not move on).
  Add("A.BAS", fk::Module, false);
  Add("B.BAS", fk::Module, false);
  int lost = 0;
  desk.LoseKeys = [&](const std::string& keys) { return keys == "%S" && ide.selected == 2 && lost++ == 0; };
  front.ExpectButton("The Visual Basic IDE did not take the keys %S", platform::mb::kRetry);
  ASSERT_TRUE(Run(1, 1));
  const std::vector<std::string> keys = Keys();
  EXPECT_EQ(std::count(keys.begin(), keys.end(), std::string("{DOWN}")), 1);
  EXPECT_EQ(testing::ReadFile(folder + "/B.BAS"), kText);
  EXPECT_EQ(files[2].TextFormat, 1);
  EXPECT_FALSE(CancelFlag);

  // Abort: the run ends, the IDE is closed and the file converted in place goes back.
  files.resize(1);
  ide.Reset();
  desk.SentKeys.clear();
  fs::remove_all(dir.File("tmp"));
  fs::create_directories(dir.File("tmp"));
  Add("C.BAS", fk::Module, false);
  Add("D.BAS", fk::Module, false);
  desk.LoseKeys = [&](const std::string& keys) { return keys == "~Y" && ide.selected == 2; };
  front.ExpectButton("The Visual Basic IDE did not take the keys ~Y", platform::mb::kAbort);
  EXPECT_FALSE(Run(1, 1));
  EXPECT_TRUE(CancelFlag);
  EXPECT_EQ(ide.main, 0u);
  EXPECT_EQ(testing::ReadFile(folder + "/C.BAS"), kBinary);
  EXPECT_EQ(testing::ReadFile(folder + "/D.BAS"), kBinary);
  EXPECT_TRUE(fs::is_empty(dir.File("tmp"))) << "the originals' copies went back";
}

TEST_F(ResaveTest, ARestoreEndedByTakingControlSaysWhereTheOriginalsAre) {
  Add("A.BAS", fk::Module, false);
  ASSERT_TRUE(Run(1, 1));
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(dir.File("tmp"))) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  ide.failSave = 1;
  dialogs.Expect(kVBErrorForm, [&](DialogBase& d) {
    ide.CloseDialog();
    d.PressCommand(vberrcmd::TakeControl);
  });
  onWait = [&](int64_t) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == kAutoExitForm && w->isVisible() && ide.main) ide.Quit();
  };
  front.ExpectButton("Copies of the original files are kept in " + kept[0].string(), platform::mb::kOK);
  EXPECT_FALSE(Run(0, 1));
  onWait = nullptr;
  EXPECT_TRUE(fs::exists(kept[0] / "A.BAS"));
  const std::string log = testing::ReadFile(ErrorLogPath());
  EXPECT_NE(log.find("copies of the original files are kept in " + kept[0].string()), std::string::npos) << log;
}

TEST_F(ResaveTest, UnderNoStopADialogAtLoadIsConfirmedLoggedAndAbortsTheRun) {
  CurrentSettings().General[gen::NoStop] = 1;
  Add("MAIN.FRM", fk::Form, false);
  ide.failLoad = "File not found: MAIN.FRM";
  EXPECT_FALSE(Run(1, 0));
  EXPECT_TRUE(CancelFlag);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(Keys().at(1), "~");
  EXPECT_EQ(IDEState.DialogText, "File not found: MAIN.FRM");
  EXPECT_EQ(ide.main, 0u);
  const std::string log = testing::ReadFile(ErrorLogPath());
  EXPECT_NE(log.find("VB popped an unexpected dialog when commanded to load " + folder + "/STOCK.MAK.\r\n"
                     "Dialog Text:\r\n\"File not found: MAIN.FRM\""),
            std::string::npos)
      << log;
  EXPECT_EQ(testing::ReadFile(folder + "/MAIN.FRM"), kBinary);
}

TEST_F(ResaveTest, ADialogTheIdeMapsLateIsStillSeenAndNoKeyGoesPastIt) {
  CurrentSettings().General[gen::NoStop] = 1;
  struct Case {
    int64_t afterMs;
    bool disabled;
  } cases[] = {{250, false}, {3000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.afterMs);
    files.resize(1);
    ide.Reset();
    CancelFlag = false;
    IDEState = IDEStateRec{};
    desk.SentKeys.clear();
    Add("MAIN.FRM", fk::Form, false);
    ide.failLoad = "File not found: MAIN.FRM";
    ide.failLoadAfterMs = c.afterMs;
    ide.disabledMeanwhile = c.disabled;
    EXPECT_FALSE(Run(1, 0));
    EXPECT_TRUE(CancelFlag);
    EXPECT_EQ(IDEState.DialogText, "File not found: MAIN.FRM");
    // Only the confirmation went in after the load: no save keys.
    const std::vector<std::string> keys = Keys();
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[1], "~");
    EXPECT_EQ(std::count_if(keys.begin(), keys.end(), [](const std::string& k) { return k.rfind("%FA", 0) == 0; }), 0);
    EXPECT_EQ(testing::ReadFile(folder + "/MAIN.FRM"), kBinary);
    EXPECT_EQ(ide.main, 0u);
  }
}

TEST_F(ResaveTest, EachAnswerToADialogDuringASave) {
  struct Case {
    int button;
    bool result, cancelled;
  } cases[] = {
      {vberrcmd::Continue, true, false},
      {vberrcmd::Abort, false, true},
      {vberrcmd::TakeControl, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    files.resize(1);
    ide.Reset();
    CancelFlag = false;
    IDEState = IDEStateRec{};
    Add("A.BAS", fk::Module, false);
    Add("B.BAS", fk::Module, false);
    ide.failSave = 1;
    bool controlShown = false;
    dialogs.Expect(kVBErrorForm, [&](DialogBase& d) {
      EXPECT_EQ(ctl<QLabel>(&d, "lblErrText", 1)->text().toStdString(), "Path not found");
      EXPECT_TRUE(ctl<QLabel>(&d, "lblErr", 2)->isHidden());
      ide.CloseDialog();  // the user dismissed it
      d.PressCommand(c.button);
    });
    // Taking control: the user closes the IDE a few seconds later.
    onWait = [&](int64_t) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == kAutoExitForm && w->isVisible()) {
          controlShown = true;
          if (ide.main) ide.Quit();
        }
    };
    EXPECT_EQ(Run(1, 0), c.result);
    EXPECT_EQ(CancelFlag, c.cancelled);
    EXPECT_EQ(controlShown, c.button == vberrcmd::TakeControl);
    EXPECT_EQ(testing::ReadFile(folder + "/A.BAS"), kBinary);
    const int32_t saved = c.button == vberrcmd::Continue ? 1 : 0;
    EXPECT_EQ(files[1].TextFormat, saved);
    EXPECT_EQ(files[2].TextFormat, saved);
    EXPECT_EQ(ide.main, 0u);
    onWait = nullptr;
  }
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(ResaveTest, TakingControlEndsWhenTheIdeStaysOpenPastTheBound) {
  Add("A.BAS", fk::Module, false);
  ide.failSave = 1;
  dialogs.Expect(kVBErrorForm, [](DialogBase& d) { d.PressCommand(vberrcmd::TakeControl); });
  const int64_t before = clock.ElapsedMs();
  EXPECT_FALSE(Run(1, 0));
  EXPECT_GE(clock.ElapsedMs() - before, int64_t{kTakeControlLimitSeconds} * 1000);
  EXPECT_LE(clock.ElapsedMs() - before, int64_t{kTakeControlLimitSeconds + 60} * 1000);
  EXPECT_NE(ide.main, 0u);  // left to the user
  ide.Quit();
}

}  // namespace
}  // namespace kelm
