// The render driver end to end: the default template over the fixture project.
#include "generate/render.h"

#include <filesystem>

#include "app/shell.h"
#include "generate/genstate.h"
#include "generate/topics.h"
#include "generate_testing.h"

namespace kelm {
namespace {

class RenderTest : public testing::GenerateFixture {};

TEST_F(RenderTest, DocumentModeProducesAWellFormedFile) {
  CurrentData.Layout.RTFFiles[1].FileName = "Demo.rtf";
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  const std::string rtf = testing::ReadFile(outDir + "/Demo.rtf");
  testing::RtfReport r = testing::CheckRtf(rtf, false);
  EXPECT_TRUE(r.problems.empty()) << testing::Join(r.problems);
}

TEST_F(RenderTest, HypertextModeProducesAHelpProject) {
  GenerationMode = kHypertext;
  CurrentData.Layout.RTFFiles[1].FileName = "Demo.rtf";
  ASSERT_TRUE(RenderRTF(outDir + "/Demo.hpj", "", false));
  std::vector<std::string> problems = testing::CheckHelpProject(outDir + "/Demo.hpj", true);
  EXPECT_TRUE(problems.empty()) << testing::Join(problems);
}

}  // namespace
}  // namespace kelm
