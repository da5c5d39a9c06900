// The settings file: defaults, odd values, round trips, the extension map, and
// files that cannot be read or written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/files.h"
#include "core/settings.h"
#include "core/shell.h"
#include "app/startup.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "template/records.h"
#include "testing.h"
#include "unprivileged.h"

namespace kelm {
namespace {

class SettingsTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    platform::WorkAreaRec wa{150, 300, 15000, 11000};
    platform::SetScreenForTests(wa, 15360, 11520, 15);
    SettingsSchema = SettingsSchemaRec{};  // the defaults depend on the screen
    file = programDir->File("KELM.INI");
  }
  void TearDown() override {
    platform::SetScreenForTests({}, 0, 0, 0);
    SettingsSchema = SettingsSchemaRec{};
    ProgramFixture::TearDown();
  }
  Settings Read() {
    Settings s;
    GetPut_CFG(0, s, file);
    return s;
  }
  std::string Value(const std::string& section, const std::string& key) {
    ini::ForgetAll();
    return ini::ReadString(file, section, key, "<missing>");
  }
  std::string file;
};

TEST_F(SettingsTest, DefaultsOfAMissingFile) {
  Settings s = Read();
  EXPECT_EQ(s.General[gen::PositionHelp], 1);
  EXPECT_EQ(s.General[gen::MinHelpWidth], 50);
  EXPECT_EQ(s.General[gen::RetainWindowPos], 2);
  EXPECT_EQ(s.General[gen::RetainLastTab], 1);
  EXPECT_EQ(s.General[gen::DoubleClickEdit], 0);
  EXPECT_EQ(s.General[gen::NumRecentFiles], 4);
  EXPECT_EQ(s.General[gen::TVFraction], 39);
  EXPECT_EQ(s.General[gen::UnitOfMeasure], 2);
  EXPECT_EQ(s.General[gen::Init], 0);
  EXPECT_EQ(s.Extensions[ext::Data], ".kmd");
  EXPECT_EQ(s.Extensions[ext::VBData], ".kmb");
  EXPECT_EQ(s.FilePaths[fpath::ReservedWords], platform::ProgramFile("ResWords.lst"));
  EXPECT_EQ(s.Paths[path::LastProject], "/");
  EXPECT_EQ(s.Paths[path::Temp], AddBackslash(platform::TempFolder()));
  EXPECT_EQ(VBKeys[5], "% R");
  EXPECT_EQ(VBKeys[18], "Save File As");
  // Window slots: the main window, cascades of 23 and 24 pixels, placement codes.
  EXPECT_EQ(s.Windows[27], (WindowStatus{150, 300, 6900, 6900, 0, 0, 0}));
  EXPECT_EQ(s.Windows[0], (WindowStatus{150 + 345, 300 + 360, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.Windows[3], (WindowStatus{150 + 1035, 300 + 1080, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.Windows[1].Left, -4);
  EXPECT_EQ(s.Windows[17].Left, -3);
}

TEST_F(SettingsTest, OddValuesReadAndWriteBackAsSpecified) {
  testing::WriteFile(file,
                     "[General]\r\nErrorLogging=yes\r\nShowPaths=1\r\nInit=103\r\nNumRecentFiles=25\r\n"
                     "MinHelpWidth=40%\r\nUnknownKey=kept\r\nMsgSuppression=1\r\n; a comment\r\n"
                     "[OutputFolders]\r\nTemp=/no/such/folder\r\nLastProject=" +
                         programDir->path() + "/\r\n[Windows]\r\nGenerate=100,200\r\nKelm=1,2,3,4,1,7\r\n"
                         "[Extra]\r\nanything=goes\r\n");
  Settings s = Read();
  EXPECT_EQ(s.General[gen::ErrorLogging], 0);
  EXPECT_EQ(s.General[gen::ShowPaths], 1);
  EXPECT_EQ(s.General[gen::Init], 103);
  EXPECT_EQ(s.General[gen::NumRecentFiles], 10);
  EXPECT_EQ(s.General[gen::MinHelpWidth], 40);
  EXPECT_EQ(s.Paths[path::Temp], AddBackslash(platform::TempFolder()));
  EXPECT_EQ(s.Paths[path::LastProject], programDir->path() + "/");
  EXPECT_EQ(s.Windows[14], (WindowStatus{100, 200, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.Windows[27], (WindowStatus{1, 2, 3, 4, 1, 0, 0}));  // LastTab only BetweenSessions
  EXPECT_EQ(s.MsgState[1], 1);
  EXPECT_EQ(s.MsgState[2], 0);

  s.MsgState[5] = 1;
  GetPut_CFG(1, s, file);
  EXPECT_EQ(Value("General", "ErrorLogging"), "No");
  EXPECT_EQ(Value("General", "ShowPaths"), "Yes");
  EXPECT_EQ(Value("General", "Init"), "103");
  EXPECT_EQ(Value("General", "NumRecentFiles"), "10");
  EXPECT_EQ(Value("General", "UnknownKey"), "kept");
  EXPECT_EQ(Value("General", "MsgSuppression"), "10001000000");
  EXPECT_EQ(Value("OutputFolders", "Temp"), platform::TempFolder());
  EXPECT_EQ(Value("OutputFolders", "LastProject"), programDir->path());
  EXPECT_EQ(Value("Windows", "Generate"), "100,200,0,0,0,0");
  EXPECT_EQ(Value("Extra", "anything"), "goes");
  EXPECT_NE(testing::ReadFile(file).find("; a comment\r\n"), std::string::npos);
  // Every section stands in the file.
  for (const char* sec : {"General", "OutputFolders", "FilePaths", "FileExtensions", "VisualBasic", "VBKeys",
                          "RecentFiles", "Windows"})
    EXPECT_TRUE(ini::HasSection(file, sec)) << sec;
}

TEST_F(SettingsTest, RoundTripKeepsEverySetting) {
  Settings s = Read();
  s.General[gen::DebugMode] = 3;
  s.General[gen::BinaryFiles] = 2;
  s.General[gen::BatchMode] = 3;
  s.General[gen::RetainLastTab] = 2;
  s.FilePaths[fpath::MSWord] = "/usr/bin/lowriter";
  s.VBPaths[4] = "/opt/vb6/vb6.exe";
  s.RecentFiles[0] = "/work/a b.kmd";
  s.Windows[7] = WindowStatus{10, 20, 3000, 4000, 2, 3, 0};
  s.MsgState[11] = 1;
  GetPut_CFG(1, s, file);
  ini::ForgetAll();
  Settings r = Read();
  EXPECT_EQ(r.General, s.General);
  EXPECT_EQ(r.FilePaths, s.FilePaths);
  EXPECT_EQ(r.VBPaths, s.VBPaths);
  EXPECT_EQ(r.RecentFiles, s.RecentFiles);
  EXPECT_EQ(r.Windows[7], s.Windows[7]);
  EXPECT_EQ(r.MsgState, s.MsgState);
  EXPECT_EQ(Value("General", "BinaryFiles"), "Convert&Leave");
}

// Quotes a person typed in a value: only a pair around the whole value (blanks
// outside it too) is taken off; any other quote is part of the value. Left as
// it was, the value stands in the file after the save at exit byte for byte.
TEST_F(SettingsTest, QuotesTypedInAValueReadAsTypedAndStayAtExit) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"/opt/help tools/hc\" -q", "\"/opt/help tools/hc\" -q"},  // a quote at the start only
      {"/opt/hc -t \"Help\" -q", "/opt/hc -t \"Help\" -q"},        // quotes in the middle
      {"/opt/hc -t \"Help\"", "/opt/hc -t \"Help\""},              // a quote at the end only
      {"\"/opt/help tools/hc\"", "/opt/help tools/hc"},            // quotes around the whole value
      {"  \"/opt/help tools/hc\"\t ", "/opt/help tools/hc"},       // ... with blanks outside them
      {"\"", "\""},                                                // a lone quote
  };
  for (const auto& [typed, value] : cases) {
    SCOPED_TRACE(typed);
    const std::string line = std::string("HelpTool=") + typed + "\r\n";
    testing::WriteFile(file, "[FilePaths]\r\n" + line);
    ini::ForgetAll();
    Settings s = Read();
    EXPECT_EQ(s.FilePaths[fpath::HelpTool], value);
    GetPut_CFG(1, s, file);
    const std::string saved = testing::ReadFile(file);
    EXPECT_NE(saved.find("[FilePaths]\r\n" + line), std::string::npos) << saved;
    EXPECT_EQ(Value("FilePaths", "HelpTool"), value);
  }
}

TEST_F(SettingsTest, RetainRulesAndAShrinkingRecentList) {
  testing::WriteFile(file,
                     "[General]\r\nRetainWindowPos=DuringSession\r\nNumRecentFiles=6\r\n[RecentFiles]\r\n"
                     "RecentFile1=a\r\nRecentFile2=b\r\nRecentFile3=c\r\nRecentFile4=d\r\nRecentFile5=e\r\n"
                     "RecentFile6=f\r\n[Windows]\r\nGenerate=100,200,1,1,0,0\r\n");
  Settings s = Read();
  EXPECT_EQ(s.Windows[14].Left, 150 + 345);  // the stored position is ignored
  s.General[gen::NumRecentFiles] = 3;
  s.RecentFiles[3] = s.RecentFiles[4] = s.RecentFiles[5] = "";
  GetPut_CFG(1, s, file);
  EXPECT_EQ(Value("RecentFiles", "RecentFile3"), "c");
  EXPECT_EQ(Value("RecentFiles", "RecentFile4"), "<missing>");
  EXPECT_EQ(Value("RecentFiles", "RecentFile6"), "<missing>");
}

TEST_F(SettingsTest, GarbageReadsWithoutHarm) {
  std::string garbage;
  for (int i = 0; i < 20000; ++i) {
    char c = static_cast<char>((i * 131 + 7) % 256);
    garbage.push_back(c == '\r' || c == '\n' ? 'x' : c);
  }
  testing::WriteFile(file, garbage + "\r\n[General]\r\nTVFraction=" + std::string(100000, '9') +
                               "\r\nNumRecentFiles=-5\r\n[Windows]\r\nKelm=,,x,99999999999999,\r\n" + garbage);
  Settings s = Read();
  EXPECT_EQ(s.General[gen::TVFraction], 90);
  EXPECT_EQ(s.Windows[27].Height, INT32_MAX);
  EXPECT_EQ(s.Windows[27].Left, 0);
  GetPut_CFG(1, s, file);
  EXPECT_EQ(testing::ReadFile(file).find(garbage + "\r\n"), 0u);  // lines it does not understand stay
}

// The tree's share of the window is held between a tenth and nine tenths.
TEST_F(SettingsTest, TVFractionIsHeldInRange) {
  const std::pair<const char*, int32_t> cases[] = {{"39", 39}, {"5", 10}, {"-2000000000", 10}, {"95", 90},
                                                   {"99999999999", 90}, {"x", 10}};
  for (const auto& [text, held] : cases) {
    SCOPED_TRACE(text);
    testing::WriteFile(file, std::string("[General]\r\nTVFraction=") + text + "\r\n");
    ini::ForgetAll();
    Settings s = Read();
    EXPECT_EQ(s.General[gen::TVFraction], held);
    GetPut_CFG(1, s, file);
    EXPECT_EQ(Value("General", "TVFraction"), std::to_string(held));
  }
}

// The size of the recent-files list lies between 0 and 10: a larger one is 10; a
// size that is no whole number (a typo, a fraction, another base) or is negative
// is the default 4. The stored files stay.
TEST_F(SettingsTest, NumRecentFilesIsHeldInRange) {
  const std::pair<const char*, int32_t> cases[] = {
      {"4", 4},      {"-5", 4},  {"25", 10},     {"11", 10},      {"-2147483648", 4}, {"99999999999", 10},
      {"10", 10},    {"0", 0},   {" 3", 3},      {"  7 ", 7},     {"\" 7 \"", 7},     {"+3", 3},
      {"7 files", 4}, {"x", 4},  {"four", 4},    {"", 4},         {"-", 4},           {"-0.5", 4},
      {"0x5", 4},    {"0abc", 4}, {"0,5", 4},    {"4.4", 4},      {"&H5", 4}};
  for (const auto& [text, held] : cases) {
    SCOPED_TRACE(text);
    testing::WriteFile(file, std::string("[General]\r\nNumRecentFiles=") + text +
                                 "\r\n[RecentFiles]\r\nRecentFile1=/p/one.kmd\r\nRecentFile2=/p/two.kmd\r\n");
    ini::ForgetAll();
    Settings s = Read();
    EXPECT_EQ(s.General[gen::NumRecentFiles], held);
    GetPut_CFG(1, s, file);
    EXPECT_EQ(Value("General", "NumRecentFiles"), std::to_string(held));
    EXPECT_EQ(Value("RecentFiles", "RecentFile2"), "/p/two.kmd");
  }
}

TEST_F(SettingsTest, ClearedTextsStayClearedAfterSaveAndReload) {
  Settings s = Read();
  s.FilePaths[fpath::ReservedWords].clear();
  s.Extensions[ext::VBData].clear();
  VBKeys[5].clear();
  s.RecentFiles[0].clear();  // no default: the key goes
  GetPut_CFG(1, s, file);
  EXPECT_EQ(Value("FilePaths", "ReservedWords"), "");
  EXPECT_EQ(Value("VBKeys", "RestoreMin"), "");
  EXPECT_EQ(Value("RecentFiles", "RecentFile1"), "<missing>");
  Settings back = Read();
  EXPECT_EQ(back.FilePaths[fpath::ReservedWords], "");
  EXPECT_EQ(back.Extensions[ext::VBData], "");
  EXPECT_EQ(VBKeys[5], "");
}

TEST_F(SettingsTest, AByteOrderMarkHidesNoSection) {
  testing::WriteFile(file, "\xEF\xBB\xBF[General]\r\nTVFraction=55\r\n");
  Settings s = Read();
  EXPECT_EQ(s.General[gen::TVFraction], 55);
  GetPut_CFG(1, s, file);
  const std::string written = testing::ReadFile(file);
  EXPECT_EQ(written.find("[General]"), 0u);
  EXPECT_EQ(written.find("[General]", 1), std::string::npos);
}

TEST_F(SettingsTest, ASettingsFileWhoseNameStartsWithADotIsFound) {
  testing::WriteFile(programDir->File(".kelmrc"), "[General]\r\n");
  EXPECT_EQ(LocateSettingsFile(ParseCommandLine({"/INI", programDir->File(".kelmrc")})), programDir->File(".kelmrc"));
}

// A settings file that cannot be read is reported once when read (Ignore goes on
// with the defaults) and once when written, and stays as it is: a folder of that
// name, or a file without read permission (checked as a user whom permission
// bits bind: as root, in a child process that has become "nobody").
class UnreadableSettingsTest : public SettingsTest {
 protected:
  void ExpectReportedAndKept(const std::function<bool()>& unchanged) {
    ini::ForgetAll();
    front.asked.clear();
    front.ExpectButton("Error Code 75", platform::mb::kIgnore);
    Settings s = Read();
    EXPECT_EQ(front.asked.size(), 1u);
    EXPECT_EQ(s.General[gen::TVFraction], 39);
    front.ExpectButton("Error Code 75", platform::mb::kIgnore);
    GetPut_CFG(1, s, file);
    EXPECT_EQ(front.asked.size(), 2u);
    EXPECT_TRUE(front.queue.empty());
    EXPECT_TRUE(unchanged());
  }
  const std::string content = "[General]\r\nTVFraction=55\r\nUnknownKey=kept\r\n";
};

TEST_F(UnreadableSettingsTest, AFolderAtTheFilesName) {
  ASSERT_TRUE(std::filesystem::create_directory(file));
  ExpectReportedAndKept([&] { return std::filesystem::is_directory(file) && std::filesystem::is_empty(file); });
}

TEST_F(UnreadableSettingsTest, AFileWithoutReadPermission) {
  testing::WriteFile(file, content);
  ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
  const auto ran = testing::RunUnprivileged({programDir->path()}, [&] {
    ExpectReportedAndKept([&] {
      ::chmod(file.c_str(), 0600);
      return testing::ReadFile(file) == content;
    });
  });
  if (ran == testing::Unprivileged::Unavailable) GTEST_SKIP() << "no unprivileged user to run this case as";
}

TEST_F(SettingsTest, AReadOnlySettingsFileGivesAWriteErrorAndStaysAsItIs) {
  const std::string content = "[General]\r\nTVFraction=55\r\n";
  testing::WriteFile(file, content);
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  Settings s = Read();
  s.General[gen::TVFraction] = 44;
  // The report names the file and the system's reason.
  front.ExpectButton("\"" + file + " could not be written: Permission denied\", Error Code 75", platform::mb::kIgnore);
  GetPut_CFG(1, s, file);
  EXPECT_EQ(testing::ReadFile(file), content);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// A settings file a person named (/INI) is written through a link at its name;
// at the program's own settings file, a name it derives, the link is replaced.
TEST_F(SettingsTest, ASymbolicLinkedSettingsFileIsReadAndWrittenThroughOnlyWhenAPersonNamedIt) {
  const std::string target = programDir->File("store/KELM.INI");
  const std::string named = programDir->File("named.ini");
  testing::WriteFile(target, "[General]\r\nTVFraction=55\r\n");
  std::filesystem::create_symlink("store/KELM.INI", file);
  std::filesystem::create_symlink("store/KELM.INI", named);
  ini::MarkGivenByPerson(named);
  // At the program's own settings file a link is no file: nothing it leads to is read.
  Settings s = Read();
  EXPECT_NE(s.General[gen::TVFraction], 55);
  s.General[gen::TVFraction] = 44;
  GetPut_CFG(1, s, file);
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(ini::ReadString(file, "General", "TVFraction"), "44");
  EXPECT_EQ(testing::ReadFile(target), "[General]\r\nTVFraction=55\r\n");
  // A settings file a person named is read and written through its link.
  GetPut_CFG(0, s, named);
  EXPECT_EQ(s.General[gen::TVFraction], 55);
  s.General[gen::TVFraction] = 33;
  GetPut_CFG(1, s, named);
  EXPECT_TRUE(std::filesystem::is_symlink(named));
  ini::ForgetAll();
  EXPECT_EQ(ini::ReadString(target, "General", "TVFraction"), "33");
}

TEST_F(SettingsTest, FileExtensionMapReadsEveryKeyAndWritesKindNames) {
  std::string content = "[FileExtensionMap]\r\n.frx=form\r\n.bas=Module\r\n.zzz=Nonsense\r\n.emp=\r\n";
  for (int i = 0; i < 200; ++i) content += ".ext" + std::to_string(i) + "=Class\r\n";
  testing::WriteFile(file, content);
  GetPut_FileExtensionMap(0, file);
  ASSERT_EQ(NumExtAssocs, 204);
  EXPECT_EQ(FileExtensionMap[1].Extension, ".frx");
  EXPECT_EQ(FileExtensionMap[1].FileKind, 1);
  EXPECT_EQ(FileExtensionMap[2].FileKind, 7);
  EXPECT_EQ(FileExtensionMap[3].FileKind, 0);
  EXPECT_EQ(FileExtensionMap[4].FileKind, 0);
  EXPECT_EQ(FileExtensionMap[204].Extension, ".ext199");
  GetPut_FileExtensionMap(1, file);
  EXPECT_EQ(Value("FileExtensionMap", ".frx"), "Form");
  EXPECT_EQ(Value("FileExtensionMap", ".zzz"), "All");
  EXPECT_EQ(ini::KeyNames(file, "FileExtensionMap").size(), 204u);
}

TEST_F(SettingsTest, AnUnwritableSettingsFileIsReported) {
  const std::string gone = programDir->File("no/such/folder/KELM.INI");
  Settings s = Read();
  front.ExpectButton("\"" + gone + " could not be written: No such file or directory\", Error Code 75",
                     platform::mb::kIgnore);
  GetPut_CFG(1, s, gone);
  EXPECT_NE(front.asked.back().text.find("\"GetPut_CFG\""), std::string::npos);
  NumExtAssocs = 1;
  FileExtensionMap = {ExtAssocRec{}, ExtAssocRec{".frm", 1}};
  front.ExpectButton("\"" + gone + " could not be written: No such file or directory\", Error Code 75",
                     platform::mb::kAbort);
  GetPut_FileExtensionMap(1, gone);
  EXPECT_NE(front.asked.back().text.find("\"GetPut_FileExtensionMap\""), std::string::npos);
  EXPECT_TRUE(CancelFlag);
  EXPECT_FALSE(platform::Stamp(gone).exists);
  FileExtensionMap.assign(1, ExtAssocRec{});
  NumExtAssocs = 0;
}

TEST_F(SettingsTest, RetryAfterAFailedSaveWritesEverythingAgain) {
  // Answers an error box by creating the missing folder and choosing Retry; a
  // second box in a row is answered Ignore.
  struct CreateFolderAndRetry : platform::DialogFront {
    std::string folder;
    std::vector<std::string> asked;
    bool retried = false;
    platform::Answer Ask(const platform::Question& q) override {
      asked.push_back(q.text);
      std::filesystem::create_directories(folder);
      platform::Answer a;
      a.button = retried ? platform::mb::kIgnore : platform::mb::kRetry;
      retried = !retried;
      return a;
    }
  } retry;
  retry.folder = programDir->File("later");
  const std::string later = retry.folder + "/KELM.INI";
  Settings s = Read();
  s.General[gen::TVFraction] = 44;
  s.MsgState[3] = 1;
  platform::ScopedFront scoped(&retry);
  GetPut_CFG(1, s, later);
  ASSERT_EQ(retry.asked.size(), 1u);
  EXPECT_NE(retry.asked[0].find("\"GetPut_CFG\""), std::string::npos);
  ini::ForgetAll();
  EXPECT_EQ(ini::ReadString(later, "General", "TVFraction"), "44");
  EXPECT_EQ(ini::ReadString(later, "General", "MsgSuppression"), "00100000000");
  EXPECT_EQ(ini::ReadString(later, "Windows", "Kelm"), "150,300,6900,6900,0,0");

  std::filesystem::remove_all(retry.folder);
  retry.retried = false;
  NumExtAssocs = 1;
  FileExtensionMap = {ExtAssocRec{}, ExtAssocRec{".frm", 1}};
  GetPut_FileExtensionMap(1, later);
  ASSERT_EQ(retry.asked.size(), 2u);
  ini::ForgetAll();
  EXPECT_EQ(ini::ReadString(later, "FileExtensionMap", ".frm"), "Form");
  EXPECT_FALSE(CancelFlag);
  FileExtensionMap.assign(1, ExtAssocRec{});
  NumExtAssocs = 0;
}

TEST_F(SettingsTest, SessionOptionsAndFormFlags) {
  Settings s;
  InitSessionOptions(s);
  EXPECT_EQ(s.RunState[5], -1);
  EXPECT_EQ(s.General[gen::Interaction], 1);
  EXPECT_EQ(s.General[gen::CreateMissingODF], 1);
  EXPECT_EQ(DisplayUpdating, 2);
  EXPECT_EQ(EntryPointRules.rule[7][2][10], 3);
  Args = ParseCommandLine({"/ir=0"});
  InitSessionOptions(s);
  EXPECT_EQ(s.RunState[5], 0);
  SetFormPosFlags(s);
  EXPECT_EQ(s.Windows[1].Flag, -1);
  EXPECT_EQ(s.Windows[17].Flag, -1);
  EXPECT_EQ(s.Windows[2].Flag, 0);
}

TEST(CommandLine, SwitchesAreWholeArguments) {
  CommandLine c = ParseCommandLine({"/srv/nosync/p.kmd", "/nos", "/INI", "/tmp/my settings.ini", "/Rep",
                                    "/cod", "/HP", "/help", "/IR=0", "extra"});
  EXPECT_EQ(c.file, "/srv/nosync/p.kmd");
  EXPECT_TRUE(c.noStop);
  EXPECT_TRUE(c.hasIni);
  EXPECT_EQ(c.iniFile, "/tmp/my settings.ini");
  EXPECT_TRUE(c.report);
  EXPECT_TRUE(c.code);
  EXPECT_EQ(c.helpPath, "/help");
  EXPECT_TRUE(c.noInference);
  EXPECT_EQ(c.ignored, std::vector<std::string>{"extra"});
  CommandLine d = ParseCommandLine({"/home/u/nos/code.kmd"});
  EXPECT_FALSE(d.noStop);
  EXPECT_FALSE(d.code);
  EXPECT_EQ(d.file, "/home/u/nos/code.kmd");
  CommandLine e = ParseCommandLine({"/INI"});
  EXPECT_TRUE(e.hasIni);
  EXPECT_EQ(e.iniFile, "");
}

}  // namespace
}  // namespace kelm
