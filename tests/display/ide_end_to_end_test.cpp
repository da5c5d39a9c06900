// The IDE driver against the stand-in IDE on a real display: a VB3 project's binary sources resaved as text for the analysis (copies, and in place with the restore), a VB6 project's design-time bitmaps captured automatically with the document mode switched and restored, and an unexpected IDE dialog under NoStop logged with the run ending cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "analysis/project_reader.h"
#include "analysis/records.h"
#include "analysis/tables.h"
#include "app/bitmap_generate.h"
#include "core/settings.h"
#include "core/shell.h"
#include "generate/bitmap_files.h"
#include "ide/ide.h"
#include "platform/user_registry.h"
#include "platform/window_system.h"
#include "template/records.h"
#include "generation_setup.h"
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
  Settings& s = CurrentSettings();
  ASSERT_GE(s.RunState[runstate::VBVersionSlot], vbslot::VB5);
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
  int forms = 0;
  for (size_t i = 1; i < CurrentData.Project.Files.size(); ++i) {
    if (CurrentData.Project.Files[i].IsFormLike == 0) continue;
    ++forms;
    const std::string bmp = work->File("bmp/" + BitmapFileName(static_cast<int32_t>(i), bmpkind::Design));
    ASSERT_TRUE(fs::exists(bmp)) << bmp;
    const std::string b = testing::ReadFile(bmp);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_GT(b.size(), 54u + 100u * 100u * 3u) << bmp;
  }
  EXPECT_EQ(forms, 3);
  for (const char* key : {kVB5Key, kVB6Key}) EXPECT_EQ(platform::userregistry::ReadValue(key, "SDI"), "0") << key;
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
