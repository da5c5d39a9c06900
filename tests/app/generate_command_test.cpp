// The Generate button on the sample project: the document and the help sources are written into the output
// folders under the project's name, in the generation mode in use.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/file_commands.h"
#include "app/mainwindow.h"
#include "app_testing.h"
#include "core/files.h"
#include "core/shell.h"
#include "generate/genstate.h"
#include "template/records.h"

namespace kelm {
namespace {

class GenerateCommandTest : public testing::AppFixture {
 protected:
  void TearDown() override {
    GenerationMode = kDocument;
    AppFixture::TearDown();
  }
  // The copied sample is newer than its analysis: OK to the warning, then
  // Generate and Done in the dialog.
  void Generate(int32_t mode) {
    platform::Answer ok;
    ok.button = platform::mb::kOK;
    front.Expect(platform::QuestionKind::MyMessage, "The parent VB project has changed", ok);
    // The sample's template asks for the sections: its preset choice is taken.
    EXPECT_TRUE(testing::GenerateInMode(mode).empty());
  }
};

TEST_F(GenerateCommandTest, WritesIntoTheOutputFolderOfTheMode) {
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), 1);
  testing::TempDir out;
  std::filesystem::create_directories(out.File("docs"));
  std::filesystem::create_directories(out.File("help"));
  Settings& s = CurrentSettings();
  s.Paths[path::Documents] = out.File("docs") + "/";
  s.Paths[path::Hypertext] = out.File("help");
  s.General[gen::ShowBMPWarning] = 0;
  const std::string firstFile = CurrentData.Layout.RTFFiles[1].FileName;

  Generate(kDocument);
  const std::string rtf = testing::ReadFile(out.File("docs/StockKeeper.rtf"));
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  EXPECT_NE(rtf.find("frmMain"), std::string::npos);
  EXPECT_EQ(CurrentData.Layout.RTFFiles[1].FileName, firstFile);

  Generate(kHypertext);
  EXPECT_TRUE(FileExists(out.File("help/StockKeeper.hpj")));
  EXPECT_TRUE(FileExists(out.File("help/StockKeeper.rtf")));
  EXPECT_EQ(CurrentData.Layout.RTFFiles[1].FileName, firstFile);
}

}  // namespace
}  // namespace kelm
