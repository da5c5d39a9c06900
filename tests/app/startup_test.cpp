// The start-up: the settings file from the command line, the first window, a second instance, unattended starts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <QLockFile>
#include <QStandardPaths>
#include <QTreeWidget>

#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/shell.h"
#include "platform/ini.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "template/files.h"
#include "template/fonttable.h"
#include "template/records.h"
#include "testing.h"
#include "unprivileged.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using platform::QuestionKind;

class StartupTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    runtime = std::make_unique<testing::TempDir>();
    chmod(runtime->path().c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime->path().c_str(), 1);
  }
  void TearDown() override {
    delete MainForm;
    MainForm = nullptr;
    unsetenv("XDG_RUNTIME_DIR");
    ProgramFixture::TearDown();
  }
  std::string Value(const std::string& file, const std::string& section, const std::string& key) {
    ini::ForgetAll();
    return ini::ReadString(file, section, key, "<missing>");
  }
  std::unique_ptr<testing::TempDir> runtime;
};

TEST_F(StartupTest, SettingsFileFromTheCommandLine) {
  testing::TempDir dir;
  EXPECT_EQ(LocateSettingsFile(ParseCommandLine({})), platform::ProgramFile("KELM.INI"));
  dir.Write("there.ini", "");
  EXPECT_EQ(LocateSettingsFile(ParseCommandLine({"/ini", dir.File("there.ini")})), dir.File("there.ini"));

  // A missing file: "defaults" in any case keeps the name given.
  front.ExpectInput(dir.File("gone.ini") + " not found\r\n\r\nEnter a new ini file, enter to create with defaults, "
                                            "or cancel to quit.",
                    "defaults");
  EXPECT_EQ(LocateSettingsFile(ParseCommandLine({"/INI", dir.File("gone.ini")})), dir.File("gone.ini"));
  EXPECT_EQ(front.asked.back().title, "Whoops!");
  EXPECT_EQ(front.asked.back().defaultText, "DEFAULTS");

  // Another missing name is asked about again, with that name; an existing one is taken.
  front.ExpectInput(dir.File("gone.ini") + " not found", dir.File("also-gone.ini"));
  front.ExpectInput(dir.File("also-gone.ini") + " not found", dir.File("there.ini"));
  EXPECT_EQ(LocateSettingsFile(ParseCommandLine({"/INI", dir.File("gone.ini")})), dir.File("there.ini"));

  // Cancel ends the program.
  front.ExpectInput("not found", "");
  EXPECT_EQ(LocateSettingsFile(ParseCommandLine({"/INI", dir.File("gone.ini")})), "");
}

TEST_F(StartupTest, StartsShowsTheWindowAndWritesTheSettingsAtExit) {
  std::string ini = programDir->File("my settings.ini");
  // Unattended, the missing settings file is taken as named, without a question.
  ASSERT_EQ(Main({"/INI", ini, "/nos", "/REP"}, 6), kKeepRunning);
  ASSERT_NE(MainForm, nullptr);
  EXPECT_TRUE(MainForm->isVisible());
  EXPECT_EQ(MainForm->windowTitle(), "VB Scrivane 1.03 ");
  EXPECT_EQ(MainForm->objectName(), "frmKelm");
  EXPECT_NE(MainForm->findChild<QTreeWidget*>("tvDocLayout"), nullptr);
  EXPECT_EQ(CurrentData.IniFile, ini);
  EXPECT_EQ(CurrentData.Settings.Output.AnalysisParameters[7], -1);
  EXPECT_EQ(CurrentData.Settings.RunState[16], -1);

  MainForm->ExitAction()->trigger();
  EXPECT_FALSE(MainForm->isVisible());
  EXPECT_EQ(Value(ini, "General", "NoStop"), "Yes");
  EXPECT_EQ(Value(ini, "General", "BatchMode"), "1");
  EXPECT_EQ(Value(ini, "General", "TVFraction"), "39");
  EXPECT_EQ(Value(ini, "FileExtensions", "Template"), ".kmt");
  EXPECT_NE(Value(ini, "Windows", "Kelm"), "<missing>");
}

TEST_F(StartupTest, IniWithoutANameAndEnterStartWithTheUsualSettingsFile) {
  front.ExpectInput(" not found\r\n\r\nEnter a new ini file", "DEFAULTS");
  ASSERT_EQ(Main({"/INI"}, 6), kKeepRunning);
  EXPECT_EQ(CurrentData.IniFile, platform::ProgramFile("KELM.INI"));
  MainForm->FileMenuClick(11);
  EXPECT_EQ(Value(platform::ProgramFile("KELM.INI"), "FileExtensions", "Template"), ".kmt");
}

// Unattended, the start-up shows no box: what it would have asked goes to the error log.
TEST_F(StartupTest, UnattendedStartAsksNothing) {
  const std::string log = platform::ProgramFile("KELMERR.LOG");
  {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QLockFile other(dir + "/kelm6.lock");
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_EQ(Main({"/NOS"}, 6), kExitAlreadyRunning);
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_NE(testing::ReadFile(log).find("VB Scrivane is already running"), std::string::npos);
  }
  // Without its reserved words list the program cannot run: it says why in the log.
  testing::WriteFile(platform::ProgramFile("KELM.INI"), "[FilePaths]\r\nReservedWords=" + programDir->File("none.lst") + "\r\n");
  EXPECT_EQ(Main({"/NOS"}, 6), kExitUnanswered);
  EXPECT_EQ(MainForm, nullptr);
  const std::string text = testing::ReadFile(log);
  EXPECT_NE(text.find("can't run without its reserved words list, which isn't located in \"" +
                      programDir->File("none.lst")),
            std::string::npos);
  EXPECT_NE(text.find("==> No"), std::string::npos);
  EXPECT_TRUE(front.asked.empty());
}

// NoStop stored in the settings file holds before the first question: a second
// instance ends at once and says why in the error log, as under /NOS.
TEST_F(StartupTest, NoStopInTheSettingsFileHoldsBeforeTheFirstQuestion) {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  QLockFile other(dir + "/kelm6.lock");
  ASSERT_TRUE(other.tryLock(0));
  const std::string log = platform::ProgramFile("KELMERR.LOG");
  const std::string named = programDir->File("named.ini");
  testing::WriteFile(platform::ProgramFile("KELM.INI"), "[General]\r\nNoStop=Yes\r\n");
  testing::WriteFile(named, "[General]\r\nNoStop=Yes\r\n");
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"/INI", named}}) {
    SCOPED_TRACE(args.empty() ? "the usual settings file" : "a settings file named with /INI");
    std::remove(log.c_str());
    CurrentData = TemplateData{};
    EXPECT_EQ(Main(args, 6), kExitAlreadyRunning);
    EXPECT_NE(testing::ReadFile(log).find("VB Scrivane is already running  ==> OK"), std::string::npos);
    EXPECT_TRUE(front.asked.empty());
  }
  // The file /INI names decides, not the usual one.
  testing::WriteFile(named, "[General]\r\nNoStop=No\r\n");
  CurrentData = TemplateData{};
  front.ExpectButton("VB Scrivane is already running", platform::mb::kOK);
  EXPECT_EQ(Main({"/INI", named}, 6), kExitAlreadyRunning);
  EXPECT_TRUE(front.queue.empty());
}

TEST_F(StartupTest, DebugModeShowsInTheCaptionAndTheTreeTakesAtLeastATenth) {
  std::string ini = programDir->File("KELM.INI");
  testing::WriteFile(ini, "[General]\r\nDebugMode=2\r\nTVFraction=5\r\n");
  ASSERT_EQ(Main({}, 5), kKeepRunning);
  EXPECT_EQ(MainForm->windowTitle(), "VB Scrivane 1.03  (DebugMode=2)");
  EXPECT_FLOAT_EQ(MainForm->TreeFraction(), 0.1f);
  MainForm->FileMenuClick(11);
  EXPECT_EQ(Value(ini, "General", "TVFraction"), "10");
}

TEST_F(StartupTest, ASecondInstanceIsRefused) {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  QLockFile other(dir + "/kelm6.lock");
  ASSERT_TRUE(other.tryLock(0));
  front.ExpectButton("VB Scrivane is already running", platform::mb::kOK);
  EXPECT_NE(Main({}, 6), kKeepRunning);
  EXPECT_EQ(front.asked.at(0).title, "Whoops!");
  EXPECT_EQ(front.asked.at(0).style, 0);
  EXPECT_EQ(MainForm, nullptr);
}

TEST_F(StartupTest, CancelAtTheDefaultTemplateQuestionKeepsTheProgramRunning) {
  ASSERT_EQ(Main({}, 6), kKeepRunning);
  CurrentData.Changed[1] = 1;  // the default template was edited
  CurrentData.Info.Info[0] = "Edited";
  front.Expect(QuestionKind::MyMessage, "Save changes to default template?",
               platform::Answer{platform::mb::kCancel, {}, false, {}});
  MainForm->close();  // the close box runs the Exit command
  EXPECT_TRUE(MainForm->isVisible());
  EXPECT_EQ(front.asked.back().style, 35);
  EXPECT_EQ(CurrentData.Changed[1], 1);
  EXPECT_EQ(CurrentData.Info.Info[0], "Edited");
  // The settings file was written before the question.
  EXPECT_TRUE(platform::Stamp(platform::ProgramFile("KELM.INI")).exists);

  front.Expect(QuestionKind::MyMessage, "Save changes to default template?",
               platform::Answer{platform::mb::kNo, {}, false, {}});
  MainForm->close();
  EXPECT_FALSE(MainForm->isVisible());
}

// A damaged default template is read as far as it holds items, reported, and left
// as it is, also at exit: the part it lacks is built in memory but not saved into it.
TEST_F(StartupTest, ADamagedDefaultTemplateIsNeverWrittenOver) {
  const std::string file = platform::ProgramFile("Defaults.ini");
  {
    TemplateData built;
    GetPut_DefaultData(0, built, file);
  }
  ini::ForgetAll();
  std::string text = testing::ReadFile(file);
  const size_t at = text.find("NumStyles=9\r\n");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 11, "NumStyles=abc");
  // The table definitions are gone (their section renamed): they are built anew.
  const size_t tables = text.find("[TableDefs]\r\n");
  ASSERT_NE(tables, std::string::npos);
  text.replace(tables, 11, "[OldTableDefs]");
  testing::WriteFile(file, text);
  ini::ForgetAll();

  front.ExpectButton("NumStyles of [StyleSheet] \"abc\" is not a count; items 1 to 9 were read",
                     platform::mb::kIgnore);
  ASSERT_EQ(Main({}, 6), kKeepRunning);
  EXPECT_TRUE(front.queue.empty());
  EXPECT_EQ(CurrentData.Counts[cat::Styles], 9);
  EXPECT_EQ(CurrentData.Styles[9].Name, "Jump");
  EXPECT_EQ(CurrentData.Counts[cat::TableDefs], 5);
  EXPECT_EQ(testing::ReadFile(file), text);
  MainForm->FileMenuClick(11);
  EXPECT_EQ(testing::ReadFile(file), text);
}

// A file named with /INI is taken only when it is a settings file: its sections
// are all a settings file's own, and it holds nothing else but blank lines,
// comments and their keys (an empty file counts; a link to one is followed, and
// the settings are written through it at exit). Anything else is refused at the start, with a
// message saying why (under /NOS in the error log) and exit status 2; nothing is
// written to it, also not at exit, and nothing is created. Refused besides, whatever
// the content: the extension of another of the program's files, a symbolic link
// that leads to no file (a link is judged by the file it points to), the
// program's own data files and what is in its object-database folder, and what
// is no file that can be read.
TEST_F(StartupTest, AFileThatIsNoSettingsFileIsRefusedUntouched) {
  enum class Stands { kFile, kNothing, kFolder, kPipe, kLink, kLinkToNothing, kHardLink };
  struct Case {
    std::string name;  // in the test's folder, or a full path
    std::string bytes;  // the file's, or those of the file a link points to
    std::string why;
    Stands stands = Stands::kFile;
    std::string linkTo = {};  // what a link points to: a name in the test's folder, or a full path
  };
  const testing::TempDir dir;
  const auto inDir = [&](const std::string& name) { return name[0] == '/' ? name : dir.File(name); };
  const std::string settingsText = "[General]\r\nTVFraction=50\r\n";
  const std::string sample = std::string(KELM_DATA_DIR) + "/Sample/";
  const std::string templateText = "[General]\r\nName=Default\r\n[StyleSheet]\r\nNumStyles=0\r\n";
  const std::string helpProject =
      "[OPTIONS]\r\nTITLE=Stock Keeper\r\nCOMPRESS=0\r\n[FILES]\r\nStockKeeper.rtf\r\n[WINDOWS]\r\n"
      "main=\"Stock Keeper\",,0\r\n[MAP]\r\n";
  // The program's own data files, as a run leaves them, and a font table as the program writes it.
  const std::string defaults = platform::ProgramFile("Defaults.ini");
  {
    TemplateData built;
    GetPut_DefaultData(0, built, defaults);
    std::vector<SFont> fonts(2);
    fonts[1].Name = "Arial";
    GetPut_FontTableToDisk(1, fonts, dir.File("Fontable.ini"));
  }
  ini::ForgetAll();
  const std::string database = platform::ProgramFile("odf/VBVBA.ODF");
  const std::string inDatabases = "it is in the folder of the program's object databases (" +
                                  platform::ProgramFile("odf") + ")";
  const std::string foreign = "it holds a section a settings file never holds ";
  const std::string kept = "it is a name the program keeps for a recovery copy (one ending in .unsaved or "
                          ".unsaved.pending)";
  std::vector<Case> cases = {
      // A name the program keeps for a person's recovery copy, whatever stands there.
      {"StockKeeper.kmd.unsaved", testing::ReadFile(sample + "StockKeeper.kmd"), kept},
      {"my.ini.unsaved", "", kept, Stands::kNothing},
      {"my.ini.2.unsaved.pending", "", kept, Stands::kNothing},
      {"settings.ini.unsaved", settingsText, kept},
      {"kept link.ini", settingsText, kept, Stands::kLink, "Linked.ini.unsaved"},
      {"StockKeeper.bak", testing::ReadFile(sample + "StockKeeper.kmd"), "it is a project or template file"},
      {"Default.kmt.old", templateText, "it is a project or template file"},
      {"options.ini", "[General]\r\nName=Options\r\n[AnalysisParameters]\r\nComments=No\r\n",
       "it is a project or template file"},
      {"StockKeeper.kmb.old", testing::ReadFile(sample + "StockKeeper.kmb"), "it holds binary data"},
      {"binary.ini", settingsText + "\x01\x02\x03", "it holds binary data"},
      {"utf16.ini", std::string("[\0G\0]\0", 6), "it holds binary data"},
      {"frmMain.txt", testing::ReadFile(sample + "frmMain.frm"), "it is a Visual Basic source file"},
      {"CStock.cls.old", testing::ReadFile(sample + "CStock.cls"), "it is a Visual Basic source file"},
      {"modStock", "\xEF\xBB\xBF\r\nAttribute VB_Name = \"modStock\"\r\n", "it is a Visual Basic source file"},
      {"StockKeeper.vbp.bak", testing::ReadFile(sample + "StockKeeper.vbp"), "it is a Visual Basic project file"},
      {"OLD.TXT", "GLOBAL.BAS\r\nFORM1.FRM\r\nProjWinSize=152,402,248,215\r\n", "it is a Visual Basic project file"},
      {"Group.txt", "VBGROUP 5.0\r\nStartupProject=StockKeeper.vbp\r\n", "it is a Visual Basic project file"},
      {"Workspace.txt", "frmMain = 22, 29, 639, 391, , 0, 0, 639, 391, C\r\n", "it holds text before its first section"},
      // Other files are refused by what they hold: a section of their own.
      {"VBVBA copy.odf", testing::ReadFile(std::string(KELM_BIN_DIR) + "/odf/VBVBA.ODF"), foreign + "([CoClasses])"},
      {"Fontable copy.ini", testing::ReadFile(dir.File("Fontable.ini")), foreign + "([FontTable])"},
      {"StockKeeper help.bak", helpProject, foreign + "([OPTIONS])"},
      {"mixed.ini", settingsText + "[Mine]\r\nColour=Blue\r\n[Windows]\r\n", foreign + "([Mine])"},
      {"stray.ini", settingsText + "TVFraction 50\r\n",
       "it holds text in its section [General] that is neither a key nor a comment"},
      // A symbolic link is judged by the file it points to; one that leads nowhere is refused.
      {"dangling.ini", "", "it is a symbolic link to " + dir.File("x.kmd") + ", which leads to no file",
       Stands::kLinkToNothing, "x.kmd"},
      {"loop.ini", "", "it is a symbolic link in a loop of links", Stands::kLinkToNothing, "loop.ini"},
      {"template link.ini", templateText, "its extension (.kmt)", Stands::kLink, "Linked.kmt"},
      {"recovery link.ini", templateText, "it is a project or template file", Stands::kLink, "Linked.kmt.old"},
      {"defaults link.ini", testing::ReadFile(defaults), "it is one of the program's own data files (Defaults.ini)",
       Stands::kLink, defaults},
      // The program's own data files, and its object databases.
      {defaults, testing::ReadFile(defaults), "it is one of the program's own data files (Defaults.ini)"},
      {database, testing::ReadFile(database), inDatabases},
      {platform::ProgramFile("odf/new.ini"), "", inDatabases, Stands::kNothing},
      {"Defaults hard link.ini", testing::ReadFile(defaults),
       "it is one of the program's own data files (Defaults.ini)", Stands::kHardLink, defaults},
      {"databases/settings.ini", "[OutputFolders]\r\nOLELibrary=" + dir.File("databases") + "\r\n",
       "it is in the folder of the program's object databases (" + dir.File("databases") + ")"},
      {"missing.rtf", "", "its extension (.rtf)", Stands::kNothing},
      {"folder", "", "it is a folder", Stands::kFolder},
      {"pipe", "", "it is not a file that can be read", Stands::kPipe},
  };
  // Every extension refuses settings text.
  for (const char* extension : {".kmd", ".KMT", ".kmb", ".rtf", ".hpj", ".vbp", ".mak", ".vbg", ".vbw", ".frm",
                                ".bas", ".cls", ".ctl", ".pag", ".dob", ".dsr", ".frx", ".ctx", ".pgx", ".dox",
                                ".dsx", ".vbx", ".res"})
    cases.push_back({std::string("settings") + extension, settingsText, "its extension"});
  const std::string log = platform::ProgramFile("KELMERR.LOG");
  for (const bool unattended : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (unattended ? ", /NOS" : ""));
      const std::string file = inDir(c.name);
      const std::string target = c.linkTo.empty() ? std::string() : inDir(c.linkTo);
      switch (c.stands) {
        case Stands::kFile:
          fs::create_directories(fs::path(file).parent_path());
          testing::WriteFile(file, c.bytes);
          break;
        case Stands::kHardLink:
          std::remove(file.c_str());
          ASSERT_EQ(link(target.c_str(), file.c_str()), 0);
          break;
        case Stands::kNothing: break;
        case Stands::kFolder: ASSERT_TRUE(mkdir(file.c_str(), 0700) == 0 || errno == EEXIST); break;
        case Stands::kPipe: ASSERT_TRUE(mkfifo(file.c_str(), 0600) == 0 || errno == EEXIST); break;
        case Stands::kLink: testing::WriteFile(target, c.bytes); [[fallthrough]];
        case Stands::kLinkToNothing:
          std::remove(file.c_str());
          ASSERT_EQ(symlink(target.c_str(), file.c_str()), 0);
          break;
      }
      std::remove(log.c_str());
      std::vector<std::string> args = {"/INI", file};
      if (unattended) args.push_back("/NOS");
      // A missing file is asked about first; "DEFAULTS" would create it at exit.
      if (!unattended && c.stands == Stands::kNothing) front.ExpectInput(file + " not found", "DEFAULTS");
      const std::string shown =
          c.stands == Stands::kLink ? file + " (a symbolic link to " + fs::canonical(target).string() + ")" : file;
      const std::string message = shown + " can't be used as the settings file: " + c.why;
      if (!unattended) front.ExpectButton(message, platform::mb::kOK);
      EXPECT_EQ(Main(args, 6), kExitAborted);
      EXPECT_EQ(MainForm, nullptr);
      struct stat st {};
      switch (c.stands) {
        case Stands::kFile:
        case Stands::kHardLink: EXPECT_EQ(testing::ReadFile(file), c.bytes); break;
        case Stands::kNothing: EXPECT_NE(lstat(file.c_str(), &st), 0); break;
        case Stands::kFolder: EXPECT_TRUE(stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)); break;
        case Stands::kPipe: EXPECT_TRUE(stat(file.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)); break;
        case Stands::kLink: EXPECT_EQ(testing::ReadFile(target), c.bytes); [[fallthrough]];
        case Stands::kLinkToNothing:
          EXPECT_EQ(fs::read_symlink(file).string(), target);
          if (c.stands == Stands::kLinkToNothing && target != file) {
            EXPECT_NE(lstat(target.c_str(), &st), 0);
          }
          break;
      }
      // The one message, and nothing after it (no step of a start that went on).
      const std::string logged = testing::ReadFile(log);
      if (unattended) {
        EXPECT_NE(logged.find(message), std::string::npos) << logged;
      }
      EXPECT_EQ(logged.find("reserved words"), std::string::npos) << logged;
      EXPECT_TRUE(front.queue.empty());
      CancelFlag = false;
    }
  }

  // A settings file is taken: one that starts with a comment of either kind, an
  // empty one, one with every section a settings file holds (also those a
  // template shares with it), a symbolic link to one, through which the
  // settings are written into the file it points to, and the program's own
  // settings file, also where its object databases are kept beside it.
  fs::copy_file(database, platform::ProgramFile("VBVBA.ODF"));
  struct Taken {
    std::string name;
    std::string bytes;
    const char* linkTo = nullptr;  // a link: the name of the file it points to
  };
  const Taken taken[] = {
      {"hash.ini", "# my settings\r\n" + settingsText},
      {"empty.ini", ""},
      {"every section.ini", "; my settings\r\n\r\n" + settingsText +
                                "[OutputFolders]\r\n[FilePaths]\r\n[FileExtensions]\r\n[VisualBasic]\r\n[VBKeys]\r\n"
                                "[RecentFiles]\r\n[windows]\r\n[ FileExtensionMap ]\r\n; kept\r\n[TypeLibraries]\r\n\x1A"},
      {"link.ini", settingsText, "real settings.ini"},
      {platform::ProgramFile("KELM.INI"), "[OutputFolders]\r\nOLELibrary=" + programDir->path() + "\r\n" + settingsText},
  };
  for (const Taken& c : taken) {
    SCOPED_TRACE(c.name);
    const std::string file = inDir(c.name);
    const std::string target = c.linkTo ? dir.File(c.linkTo) : file;
    testing::WriteFile(target, c.bytes);
    if (c.linkTo) {
      ASSERT_EQ(symlink(target.c_str(), file.c_str()), 0);
    }
    ASSERT_EQ(Main({"/INI", file}, 6), kKeepRunning);
    EXPECT_EQ(CurrentData.Settings.General[gen::TVFraction], c.bytes.empty() ? 39 : 50);
    MainForm->FileMenuClick(11);
    EXPECT_EQ(Value(target, "FileExtensions", "Template"), ".kmt");
    if (c.linkTo) {
      EXPECT_EQ(fs::read_symlink(file).string(), target);
    }
    delete MainForm;
    MainForm = nullptr;
  }
}

// The program's own settings file (KELM.INI in its folder, used without /INI)
// where something stands at its name that cannot be read: the start-up says so
// in one message, naming the file and why, and ends as it does for a file /INI
// names that it refuses; nothing else is asked or logged about the file, and
// what stands there stays.
TEST_F(StartupTest, TheProgramsOwnSettingsFileThatCannotBeReadEndsTheStart) {
  const std::string ini = platform::ProgramFile("KELM.INI");
  const std::string log = platform::ProgramFile("KELMERR.LOG");
  const std::string refused = ini + " can't be used as the settings file: ";
  // Starts the program attended and under /NOS: one message, with why, and nothing after it.
  const auto expectRefused = [&](const std::string& why) {
    const std::string message = refused + why + ".\r\n\r\nNothing is written to it; the program ends.";
    for (const bool unattended : {false, true}) {
      SCOPED_TRACE(unattended ? "/NOS" : "attended");
      std::remove(log.c_str());
      CurrentData = TemplateData{};
      front.asked.clear();
      if (!unattended) front.ExpectButton(message, platform::mb::kOK);
      EXPECT_EQ(Main(unattended ? std::vector<std::string>{"/NOS"} : std::vector<std::string>{}, 6), kExitAborted);
      EXPECT_EQ(MainForm, nullptr);
      EXPECT_TRUE(front.queue.empty());
      const std::string logged = testing::ReadFile(log);
      if (unattended) {
        EXPECT_TRUE(front.asked.empty());
        EXPECT_NE(logged.find(message), std::string::npos) << logged;
      } else {
        ASSERT_EQ(front.asked.size(), 1u);
        EXPECT_EQ(platform::MessageText(front.asked[0].text), message);
        EXPECT_EQ(front.asked[0].title, "Whoops!");
        EXPECT_EQ(front.asked[0].style, platform::mb::kOKOnly | platform::mb::kExclamation);
      }
      // The one message: the file named once, no entry of a start that went on.
      EXPECT_EQ(logged.find(refused), logged.rfind(refused)) << logged;
      EXPECT_EQ(logged.find("can't be read"), std::string::npos) << logged;
      EXPECT_EQ(logged.find("reserved words"), std::string::npos) << logged;
      CancelFlag = false;
    }
  };
  struct stat st {};
  {
    SCOPED_TRACE("a folder");
    ASSERT_EQ(mkdir(ini.c_str(), 0700), 0);
    expectRefused("it is a folder");
    EXPECT_TRUE(stat(ini.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    ASSERT_EQ(rmdir(ini.c_str()), 0);
  }
  {
    SCOPED_TRACE("a pipe");
    ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
    expectRefused("it is not a plain file");
    EXPECT_TRUE(lstat(ini.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    ASSERT_EQ(std::remove(ini.c_str()), 0);
  }
  {
    SCOPED_TRACE("a file without read permission");
    const std::string settings = "[General]\r\nTVFraction=50\r\n";
    testing::WriteFile(ini, settings);
    ASSERT_EQ(chmod(ini.c_str(), 0200), 0);
    // Permission bits bind only a user who is not root.
    const auto ran = testing::RunUnprivileged({programDir->path(), runtime->path()},
                                              [&] { expectRefused("it cannot be read (Permission denied)"); });
    ASSERT_EQ(chmod(ini.c_str(), 0600), 0);
    EXPECT_EQ(testing::ReadFile(ini), settings);
    if (ran == testing::Unprivileged::Unavailable) GTEST_SKIP() << "no unprivileged user to run this case as";
  }
}

// A symbolic link at the name of the program's own settings file is no file,
// whatever it leads to (a settings file, nothing, a folder, a pipe): the start
// is not refused, takes the defaults, and the exit replaces the link by a plain
// file, leaving what the link led to as it was.
TEST_F(StartupTest, ALinkAtTheProgramsOwnSettingsFileIsNotRefused) {
  const std::string ini = platform::ProgramFile("KELM.INI");
  const testing::TempDir elsewhere;
  const std::string theirs = "[General]\r\nTVFraction=50\r\n";
  elsewhere.Write("theirs.ini", theirs);
  ASSERT_EQ(mkdir(elsewhere.File("folder").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(elsewhere.File("fifo").c_str(), 0600), 0);
  for (const char* to : {"theirs.ini", "none.ini", "folder", "fifo"}) {
    SCOPED_TRACE(to);
    struct stat before {};
    const bool stood = lstat(elsewhere.File(to).c_str(), &before) == 0;
    std::remove(ini.c_str());
    ASSERT_EQ(symlink(elsewhere.File(to).c_str(), ini.c_str()), 0);
    CurrentData = TemplateData{};
    ASSERT_EQ(Main({}, 6), kKeepRunning);
    EXPECT_TRUE(front.asked.empty());
    EXPECT_EQ(CurrentData.Settings.General[gen::TVFraction], 39);
    MainForm->FileMenuClick(11);
    struct stat st {};
    EXPECT_TRUE(lstat(ini.c_str(), &st) == 0 && S_ISREG(st.st_mode));
    EXPECT_EQ(Value(ini, "FileExtensions", "Template"), ".kmt");
    struct stat after {};
    EXPECT_EQ(lstat(elsewhere.File(to).c_str(), &after) == 0, stood);
    if (stood) {
      EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_EQ(elsewhere.Read("theirs.ini"), theirs);
    delete MainForm;
    MainForm = nullptr;
  }
}

// Unattended, with neither the settings file nor the error log usable (both
// folders): the message the log cannot take goes to standard error, once, and
// the start ends as for any settings file it refuses.
TEST_F(StartupTest, UnattendedWithoutALogTheRefusalGoesToStandardError) {
  const std::string ini = platform::ProgramFile("KELM.INI");
  const std::string log = platform::ProgramFile("KELMERR.LOG");
  ASSERT_EQ(mkdir(ini.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(log.c_str(), 0700), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Main({"/NOS"}, 6), kExitAborted);
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string told = "kelm: the error log " + log + " could not take this entry (Is a directory):\n";
  const std::string message = ini + " can't be used as the settings file: it is a folder.\n\nNothing is written";
  EXPECT_NE(err.find(told), std::string::npos) << err;
  EXPECT_EQ(err.find(told), err.rfind(told)) << err;
  EXPECT_NE(err.find(message), std::string::npos) << err;
  EXPECT_EQ(err.find(message), err.rfind(message)) << err;
  EXPECT_TRUE(front.asked.empty());
}

// A size of the recent-files list that is no whole number or is negative reads
// as the default, one larger than the list holds as 10, and the list is still
// there after the run; a size of 0 keeps no list.
TEST_F(StartupTest, ATypoInTheRecentFilesSizeKeepsTheList) {
  const std::string ini = platform::ProgramFile("KELM.INI");
  const std::string list =
      "[RecentFiles]\r\nRecentFile1=/p/one.kmd\r\nRecentFile2=/p/two.kmd\r\nRecentFile3=/p/three.kmd\r\n";
  struct Case {
    const char* size;
    const char* held;
    bool kept;
  };
  const Case cases[] = {{"four", "4", true}, {"-5", "4", true},   {"25", "10", true},  {"-0.5", "4", true},
                        {"0x5", "4", true},  {"0abc", "4", true}, {"0,5", "4", true},  {"4.4", "4", true},
                        {"  7 ", "7", true}, {"0", "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    testing::WriteFile(ini, std::string("[General]\r\nNumRecentFiles=") + c.size + "\r\n" + list);
    ASSERT_EQ(Main({}, 6), kKeepRunning);
    EXPECT_EQ(CurrentData.Settings.General[gen::NumRecentFiles], std::stoi(c.held));
    MainForm->FileMenuClick(11);
    EXPECT_EQ(Value(ini, "General", "NumRecentFiles"), c.held);
    for (const auto& [key, value] : {std::pair{"RecentFile1", "/p/one.kmd"}, {"RecentFile2", "/p/two.kmd"},
                                     {"RecentFile3", "/p/three.kmd"}})
      EXPECT_EQ(Value(ini, "RecentFiles", key), c.kept ? value : "<missing>") << key;
    delete MainForm;
    MainForm = nullptr;
  }
}

}  // namespace
}  // namespace kelm
