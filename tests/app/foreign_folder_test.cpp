// Projects in folders whose names hold letters Windows-1252 lacks: the paths stay
// the file system's bytes from the command line through Analyze, Save, the
// recent-files list and Generate in both modes, into the files the program
// writes; messages show them whole and the error log holds them as 1252 text. A
// settings or project file of an earlier version, which held its paths as 1252
// text, still opens its project.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <filesystem>
#include <functional>
#include <map>

#include "app/file_commands.h"
#include "app/info_panel.h"
#include "app/main_menus.h"
#include "app/mainwindow.h"
#include "app_testing.h"
#include "core/errhandl.h"
#include "core/shell.h"
#include "../generate/generate_testing.h"
#include "generate/genstate.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "template/compare.h"
#include "template/records.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

// "Проекты/Łódź 文档": Cyrillic, Polish and Chinese letters, in UTF-8.
constexpr const char* kForeignFolder =
    "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B/\xC5\x81\xC3\xB3\x64\xC5\xBA \xE6\x96\x87\xE6\xA1\xA3";

QString Utf8(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

class ForeignFolderTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The real clock: the analysis is newer than the copied sources.
    platform::SetClockForTests(nullptr);
    folder = root.path() + "/" + kForeignFolder;
    testing::CopyFolderFiles(testing::SampleSourceFolder(), folder);
  }
  void TearDown() override {
    GenerationMode = kDocument;
    AppFixture::TearDown();
  }
  QAction* FileItem(int index) {
    for (QAction* a : MainForm->FileMenu()->actions())
      if (a->objectName() == QString("mnuFile(%1)").arg(index)) return a;
    return nullptr;
  }

  // True when a question asked shows the text (a window's form of its message).
  bool Shown(const QString& text) const {
    for (const platform::Question& q : front.asked)
      if (platform::MessageToQString(q.text).contains(text)) return true;
    return false;
  }

  testing::TempDir root;
  std::string folder;
};

TEST_F(ForeignFolderTest, ProjectIsOpenedAnalysedSavedReopenedFromTheRecentListAndGenerated) {
  // The Visual Basic project is read, never written: its files' checksums stay.
  const auto sums = [this] {
    std::map<std::string, size_t> sum;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && !name.ends_with(".kmd") && !name.ends_with(".kmb"))
        sum[name] = std::hash<std::string>{}(testing::ReadFile(entry.path().string()));
    }
    return sum;
  };
  const std::map<std::string, size_t> sourcesBefore = sums();
  ASSERT_GE(sourcesBefore.size(), 5u);
  const std::string kmd = folder + "/StockKeeper.kmd";
  Restart({kmd});
  ASSERT_EQ(LoadState, loadstate::kProject);
  EXPECT_TRUE(front.asked.empty()) << front.asked.front().text;
  EXPECT_EQ(CurrentData.Project.Project.File.FullPath, folder + "/StockKeeper.vbp");
  EXPECT_EQ(CurrentData.FileNames[3], folder + "/StockKeeper.kmb");
  // The panel shows the paths as the file system's names.
  const PanelContent panel = ProjectInfoContent();
  ASSERT_FALSE(panel.lines.empty());
  EXPECT_EQ(panel.lines[0].value, kmd);
  EXPECT_TRUE(panel.lines[0].path);

  const double savedBefore = CurrentData.Project.DateSaved;
  MainForm->CommandClick(mainbutton::Analyze);
  EXPECT_GT(CurrentData.Project.DateAnalysed, savedBefore);
  ASSERT_GE(CurrentData.Project.Files.size(), 2u);
  EXPECT_EQ(CurrentData.Project.Files.at(1).File.Directory, folder);
  EXPECT_EQ(NewestFileName.rfind(folder + "/", 0), 0u) << NewestFileName;
  MainForm->Menus().fileItems[filemenu::kSaveProject]->trigger();
  EXPECT_EQ(AnyNonZero(CurrentData.Changed), 0);
  // The project file names its VB data file in the file system's bytes.
  EXPECT_NE(testing::ReadFile(kmd).find("VBDataFile=" + folder + "/StockKeeper.kmb\r\n"), std::string::npos);
  const double analysed = CurrentData.Project.DateAnalysed;

  // Exit writes the settings file; a fresh window opens the project from its recent-files list.
  MainForm->FileMenuClick(filemenu::kExit);
  ASSERT_TRUE(MainForm->Unloaded());
  EXPECT_NE(testing::ReadFile(programDir->File("KELM.INI")).find("RecentFile1=" + kmd + "\r\n"), std::string::npos);
  Restart();
  ASSERT_EQ(LoadState, loadstate::kNothing);
  QAction* recent = FileItem(filemenu::kFirstRecent);
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->text(), "&1 " + QString::fromUtf8(kmd.c_str()));
  recent->trigger();
  ASSERT_EQ(LoadState, loadstate::kProject);
  EXPECT_EQ(CurrentData.FileNames[1], kmd);
  EXPECT_EQ(CurrentData.Project.DateAnalysed, analysed);

  // Both modes write under the project's folder (the template's "%Project%/Kelm/..."),
  // after asking to make the folder: the question shows the path whole.
  for (const char* last : {"Docs", "Help"}) {
    platform::Answer yes;
    yes.button = platform::mb::kYes;
    // A scripted answer matches the folder as 1252 text: a question mark for each
    // letter 1252 lacks (the literal is split where two of them and a slash would
    // make a trigraph).
    front.Expect(platform::QuestionKind::MyMessage, std::string("?\xF3\x64? ?" "?/Kelm/") + last + " does not exist", yes);
  }
  EXPECT_TRUE(testing::GenerateInMode(kDocument).empty());
  EXPECT_TRUE(Shown(Utf8(folder + "/Kelm/Docs does not exist; attempt to create it?")));
  const std::string rtf = folder + "/Kelm/Docs/StockKeeper.rtf";
  ASSERT_TRUE(fs::exists(rtf)) << "no document";
  const testing::RtfReport report = testing::CheckRtf(testing::ReadFile(rtf), false);
  EXPECT_TRUE(report.problems.empty()) << testing::Join(report.problems);
  EXPECT_NE(testing::ReadFile(rtf).find("frmMain"), std::string::npos);

  EXPECT_TRUE(testing::GenerateInMode(kHypertext).empty());
  const std::string hpj = testing::ReadFile(folder + "/Kelm/Help/StockKeeper.hpj");
  // The help compiler opens the topic files by the names the help project lists.
  EXPECT_NE(hpj.find("[Files]\r\n" + folder + "/Kelm/Help/StockKeeper.rtf\r\n"), std::string::npos) << hpj;
  EXPECT_TRUE(fs::exists(folder + "/Kelm/Help/StockKeeper.rtf"));
  EXPECT_TRUE(Shown(Utf8(folder + "/Kelm/Help does not exist; attempt to create it?")));

  // An error whose description names a file reaches the error box, which shows
  // the name whole, and the error log, which holds it as 1252 text.
  const std::string kmb = folder + "/StockKeeper.kmb";
  fs::permissions(kmb, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  CurrentSettings().General[gen::ErrorLogging] = 1;
  front.ExpectButton(platform::PathText(kmb) + " is read-only", platform::mb::kAbort);
  CurrentData.Changed[cat::Styles] = 1;
  MainForm->Menus().fileItems[filemenu::kSaveProject]->trigger();
  fs::permissions(kmb, fs::perms::owner_write, fs::perm_options::add);
  CancelFlag = false;
  EXPECT_TRUE(Shown(Utf8(kmb) + " is read-only"));
  const std::string log = testing::ReadFile(ErrorLogPath());
  EXPECT_NE(log.find(platform::PathText(kmb) + " is read-only"), std::string::npos) << log;
  EXPECT_EQ(log.find_first_of("\x1E\x1F"), std::string::npos) << log;
  EXPECT_TRUE(front.queue.empty());
  EXPECT_TRUE(front.unexpected.empty()) << testing::Join(front.unexpected);
  EXPECT_EQ(sums(), sourcesBefore);
}

// An earlier version kept paths as 1252 text: its settings file's recent list
// and its project file's VB data file name still find what they name.
TEST_F(ForeignFolderTest, PathsStoredAs1252TextByAnEarlierVersionStillOpen) {
  const std::string cafe = root.path() + "/Caf\xC3\xA9";  // "Café" on disk, in UTF-8
  const std::string cafe1252 = root.path() + "/Caf\xE9";
  testing::CopyFolderFiles(testing::SampleSourceFolder(), cafe);
  fs::create_directories(cafe + "/data");
  fs::rename(cafe + "/StockKeeper.kmb", cafe + "/data/StockKeeper.kmb");
  std::string kmdText = testing::ReadFile(cafe + "/StockKeeper.kmd");
  const size_t at = kmdText.find("VBDataFile=");
  ASSERT_NE(at, std::string::npos);
  kmdText.replace(at, kmdText.find("\r\n", at) - at, "VBDataFile=" + cafe1252 + "/data/StockKeeper.kmb");
  testing::WriteFile(cafe + "/StockKeeper.kmd", kmdText);
  testing::WriteFile(programDir->File("KELM.INI"),
                     "[General]\r\nInit=103\r\n[RecentFiles]\r\nRecentFile1=" + cafe1252 + "/StockKeeper.kmd\r\n");

  Restart();
  QAction* recent = FileItem(filemenu::kFirstRecent);
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(recent->text(), "&1 " + QString::fromUtf8((cafe + "/StockKeeper.kmd").c_str()));
  recent->trigger();
  ASSERT_EQ(LoadState, loadstate::kProject);
  EXPECT_EQ(CurrentData.FileNames[1], cafe + "/StockKeeper.kmd");
  EXPECT_EQ(CurrentData.FileNames[3], cafe + "/data/StockKeeper.kmb");
  EXPECT_GT(CurrentData.Project.DateAnalysed, 0);
  EXPECT_TRUE(front.asked.empty()) << front.asked.front().text;
}

}  // namespace
}  // namespace kelm
