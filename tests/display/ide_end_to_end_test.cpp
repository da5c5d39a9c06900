// The IDE driver against the stand-in IDE on a real display: a VB3 project's binary sources resaved as text for the analysis (copies, and in place with the restore), design-time bitmaps captured automatically (VB6 with the document mode switched during the run and restored, a form without a caption among them; VB3 after an analysis through copies), each showing its own form, and an unexpected IDE dialog under NoStop logged with the run ending cleanly.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "analysis/project_reader.h"
#include "analysis/records.h"
#include "analysis/tables.h"
#include "app/bitmap_generate.h"
#include "app/bitmap_titles.h"
#include "bmp_pattern.h"
#include "pattern.h"
#include "core/settings.h"
#include "core/shell.h"
#include "generate/bitmap_files.h"
#include "ide/ide.h"
#include "platform/user_registry.h"
#include "platform/window_system.h"
#include "template/records.h"
#include "generation_setup.h"
#include "same_session.h"
#include "testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using platform::Windows;

const std::string kStandIn = std::string(KELM_TOOLS_BIN_DIR) + "/vbide_sim/vbide_sim-";
const char* const kVB5Key = "Software\\Microsoft\\Visual Basic\\5.0";
const char* const kVB6Key = "Software\\Microsoft\\Visual Basic\\6.0";

class IdeEndToEndTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_TRUE(Windows().Available()) << "no X display";
    // The stand-in runs in the test's session (same_session.h).
    platform::SetStartProgramForTests(testing::StartInTestSession);
    work = std::make_unique<testing::TempDir>();
    setenv("KELM_USER_REGISTRY", work->File("HKCU.reg").c_str(), 1);
    fs::create_directories(work->File("temp"));
    // The settings' defaults, the IDE keys among them.
    work->Write("KELM.INI", "");
    GetPut_CFG(0, CurrentSettings(), work->File("KELM.INI"));
    tools::InitForGeneration(work->File("Defaults.ini"));
    Settings& s = CurrentSettings();
    s.General[gen::ErrorLogging] = 1;
    s.VBPaths = {kStandIn + "3", kStandIn + "4_16", kStandIn + "4_32", kStandIn + "5", kStandIn + "6"};
  }
  void TearDown() override {
    // No stand-in may be left running.
    for (auto h : Windows().TopLevelWindows())
      if (Windows().ClassName(h) == kIDEMainClass) {
        ADD_FAILURE() << "an IDE is still open";
        Windows().PostClose(h);
      }
    unsetenv("KELM_USER_REGISTRY");
    BitmapFileTable.clear();
    LoadState = 0;
    platform::SetStartProgramForTests({});
    ProgramFixture::TearDown();
  }

  // Copies a fixture project into the work folder; the project file's path.
  std::string Copy(const std::string& fixture, const std::string& projectFile) {
    fs::copy(testing::FixturePath("ide/" + fixture), work->File("project"), fs::copy_options::recursive);
    return work->File("project/" + projectFile);
  }
  bool ConstantKnown(const std::string& name) {
    for (const ConstRec& c : ConstantTable)
      if (c.Name == name) return true;
    return false;
  }
  std::string Bytes(const std::string& file) { return testing::ReadFile(work->File("project/" + file)); }

  // Asks for the design-time bitmaps of every form (24 bits) and makes them
  // automatically through the stand-in IDE.
  void CaptureDesignBitmaps() {
    Settings& s = CurrentSettings();
    s.Paths[path::Bitmaps] = work->File("bmp/");
    fs::create_directories(work->File("bmp"));
    auto set = [&](int key, int32_t value) { s.Output.BMPOpt[static_cast<size_t>(key * 3 + bmpkind::Design)] = value; };
    set(bmpopt::Mode, 1);    // automatic
    set(bmpopt::Colors, 4);  // 24 bits
    TopicContent picture;
    picture.Kind = 3;
    picture.Detail = bmpkind::Design;
    picture.Texts[1] = "Design picture";
    TopicTemplate& topic = CurrentData.Layout.Sections[7].Topics[1];
    topic.Contents[static_cast<size_t>(++topic.ContentCount)] = picture;
    std::array<bool, 3> needed{true, false, false};
    ASSERT_TRUE(BitMapFilePrep(needed));
    GenerateBitmaps(bmpkind::Design);
  }

  // Every form's bitmap exists and shows that form's designer pattern over its
  // client area (by base name); the forms are numbered in the project's order.
  void ExpectDesignBitmaps(const std::map<std::string, std::pair<int, int>>& clients) {
    using runtime_sim::DesignerPatternColor;
    using runtime_sim::Quadrant;
    // The stand-in numbers the forms in the order the project file lists them.
    std::vector<size_t> listed;
    for (size_t i = 1; i < CurrentData.Project.Files.size(); ++i)
      if (CurrentData.Project.Files[i].IsFormLike != 0) listed.push_back(i);
    std::stable_sort(listed.begin(), listed.end(), [](size_t a, size_t b) {
      return CurrentData.Project.Files[a].LineNumber < CurrentData.Project.Files[b].LineNumber;
    });
    size_t forms = 0;
    for (size_t n = 0; n < listed.size(); ++n) {
      const size_t i = listed[n];
      const ProjectFileRec& f = CurrentData.Project.Files[i];
      const int index = static_cast<int>(n);
      const auto client = clients.find(f.File.BaseName);
      if (client == clients.end()) continue;
      ++forms;
      EXPECT_EQ(NotCapturedReason(static_cast<int32_t>(i)), "") << f.File.BaseName;
      const std::string bmp = work->File("bmp/" + BitmapFileName(static_cast<int32_t>(i), bmpkind::Design));
      ASSERT_TRUE(fs::exists(bmp)) << bmp;
      const testing::BmpInfo info = testing::ReadBmp(bmp);
      EXPECT_EQ(info.bits, 24) << bmp;
      testing::ExpectQuadrants(info,
                               {DesignerPatternColor(index, Quadrant::TopLeft), DesignerPatternColor(index, Quadrant::TopRight),
                                DesignerPatternColor(index, Quadrant::BottomLeft),
                                DesignerPatternColor(index, Quadrant::BottomRight)},
                               client->second, f.File.BaseName);
    }
    EXPECT_EQ(forms, clients.size());
  }

  std::unique_ptr<testing::TempDir> work;
};

TEST_F(IdeEndToEndTest, BinarySourcesAreReadThroughTextCopiesAndTheOriginalsStay) {
  const std::string project = Copy("VB3App", "VB3APP.MAK");
  const std::string main = Bytes("MAIN.FRM"), global = Bytes("GLOBAL.BAS");
  ASSERT_EQ(static_cast<unsigned char>(global[0]), 252u);
  CurrentSettings().General[gen::BinaryFiles] = 0;  // convert copies
  ASSERT_TRUE(tools::AnalyseProject(project, work->File("temp")));
  EXPECT_FALSE(CancelFlag);
  EXPECT_TRUE(ConstantKnown("APP_NAME")) << "the binary module was not read as text";
  EXPECT_EQ(Bytes("MAIN.FRM"), main);
  EXPECT_EQ(Bytes("GLOBAL.BAS"), global);
}

TEST_F(IdeEndToEndTest, BinarySourcesConvertedInPlaceAreRestoredAfterTheAnalysis) {
  const std::string project = Copy("VB3App", "VB3APP.MAK");
  CurrentSettings().General[gen::BinaryFiles] = 1;  // convert and restore
  ASSERT_TRUE(tools::AnalyseProject(project, work->File("temp")));
  EXPECT_TRUE(ConstantKnown("APP_NAME"));
  EXPECT_EQ(static_cast<unsigned char>(Bytes("GLOBAL.BAS")[0]), 252u);
  EXPECT_NE(Bytes("MAIN.FRM").substr(0, 2), "VE");
  EXPECT_FALSE(fs::exists(work->File("project/MAIN.frx")) || fs::exists(work->File("project/MAIN.FRX")));
}

TEST_F(IdeEndToEndTest, DesignTimeBitmapsAreCapturedWithTheDocumentModeSwitchedAndRestored) {
  const std::string project = Copy("VB6App", "StockKeeper6.vbp");
  // The project's files say VB5 or VB6; either IDE starts with multiple-document windows.
  for (const char* key : {kVB5Key, kVB6Key}) ASSERT_TRUE(platform::userregistry::WriteValue(key, "SDI", "0"));
  ASSERT_TRUE(tools::AnalyseProject(project, work->File("temp")));
  ASSERT_GE(CurrentSettings().RunState[runstate::VBVersionSlot], vbslot::VB5);
  // While the run goes on the IDE's mode is single-document windows.
  bool switched = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (const char* key : {kVB5Key, kVB6Key})
      if (platform::userregistry::ReadValue(key, "SDI") == "1") switched = true;
  });
  watch.start(10);
  CaptureDesignBitmaps();
  watch.stop();
  EXPECT_TRUE(switched) << "the document mode was never switched";
  // frmOptions has no Caption line: its designer is titled by its name.
  ExpectDesignBitmaps({{"frmMain", {320, 240}}, {"frmItems", {280, 200}}, {"frmAbout", {240, 150}},
                       {"frmOptions", {260, 160}}});
  for (const char* key : {kVB5Key, kVB6Key}) EXPECT_EQ(platform::userregistry::ReadValue(key, "SDI"), "0") << key;
}

TEST_F(IdeEndToEndTest, DesignTimeBitmapsOfBinarySourcesAnalysedThroughCopiesAreCaptured) {
  const std::string project = Copy("VB3App", "VB3APP.MAK");
  CurrentSettings().General[gen::BinaryFiles] = 0;  // convert copies
  ASSERT_TRUE(tools::AnalyseProject(project, work->File("temp")));
  ASSERT_EQ(CurrentSettings().RunState[runstate::VBVersionSlot], vbslot::VB3);
  // The copies are gone: the records name the project's own files, with their dates.
  for (size_t i = 1; i < CurrentData.Project.Files.size(); ++i) {
    const FileSpec& f = CurrentData.Project.Files[i].File;
    EXPECT_EQ(fs::path(f.FullPath).parent_path(), fs::path(work->File("project"))) << f.FullPath;
    EXPECT_NE(f.Date, 0) << f.FullPath;
  }
  CaptureDesignBitmaps();
  ExpectDesignBitmaps({{"MAIN", {300, 200}}, {"ABOUT", {240, 120}}});
}

TEST_F(IdeEndToEndTest, AnUnexpectedDialogUnderNoStopIsLoggedAndTheRunEndsCleanly) {
  const std::string project = Copy("VB3App", "VB3APP.MAK");
  CurrentSettings().General[gen::NoStop] = 1;
  CurrentSettings().RunState[runstate::VBVersionSlot] = vbslot::VB3;
  CurrentData.Project.Project.File.FullPath = project;
  ASSERT_TRUE(GetVBProject(CurrentData.Project.Project, CurrentData.Project.Files));
  // The IDE cannot find a listed file: it says so in a dialog while loading.
  fs::remove(work->File("project/HELPERS.BAS"));
  EXPECT_FALSE(ResaveFiles(CurrentData.Project.Project, CurrentData.Project.Files, 1, 0));
  EXPECT_TRUE(CancelFlag);
  const std::string log = testing::ReadFile(programDir->File("KELMERR.LOG"));
  EXPECT_NE(log.find("VB popped an unexpected dialog when commanded to load"), std::string::npos) << log;
  EXPECT_NE(log.find("HELPERS.BAS"), std::string::npos) << log;
}

}  // namespace
}  // namespace kelm
