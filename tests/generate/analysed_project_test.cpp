// Generation from a real analysis: the fixture project of every component kind
// read and scanned by the analysis, then rendered with the default template.
#include <filesystem>

#include "analysis/project_reader.h"
#include "app/analyze.h"
#include "core/shell.h"
#include "generate/genstate.h"
#include "generate/render.h"
#include "generate/topics.h"
#include "generate_testing.h"
#include "platform/registry.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

class AnalysedProjectTest : public testing::GenerateFixture {
 protected:
  void SetUp() override {
    GenerateFixture::SetUp();
    // A copy of the project: an analysis may write beside it.
    const std::string from = testing::FixturePath("projects/vb6");
    projectCopy = programDir->File("vb6");
    fs::copy(from, projectCopy, fs::copy_options::recursive);
    Settings& s = CurrentSettings();
    s.General[gen::NoStop] = 1;
    s.Output.AnalysisParameters[0] = 1;  // Auto: the template decides how thorough
    s.Output.AnalysisParameters[7] = -1;
    s.RunState[16] = -1;
    s.Paths[path::Temp] = programDir->File("temp");
    fs::create_directories(s.Paths[path::Temp]);
    InitProjectKeyTable();
    platform::registry::Reset();
    platform::registry::LoadExportText("REGEDIT4\r\n");
    CurrentData.Project = ProjectState{};
    VBProjectRec& project = CurrentData.Project.Project;
    project.File.FullPath = projectCopy + "/Full.vbp";
    ASSERT_TRUE(GetVBProject(project, CurrentData.Project.Files));
    CurrentData.Project.DateCreated = 1;
    LoadState = 2;
    BooogaMaster();
    ASSERT_NE(CurrentData.Project.DateAnalysed, 0);
    CurrentData.Layout.RTFFiles[1].FileName = "Full.rtf";
  }
  std::string projectCopy;
};

TEST_F(AnalysedProjectTest, DocumentAndHelpSources) {
  // The template asks for the results of a thorough analysis and for comments.
  EXPECT_NE(DataNeededFlags[1], 0);
  EXPECT_NE(DataNeededFlags[3], 0);
  GenerationMode = kDocument;
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  const std::string rtf = testing::ReadFile(outDir + "/Full.rtf");
  testing::RtfReport r = testing::CheckRtf(rtf, false);
  EXPECT_TRUE(r.problems.empty()) << testing::Join(r.problems);
  for (const ProjectFileRec* f = &CurrentData.Project.Files[1]; f <= &CurrentData.Project.Files.back(); ++f)
    if (f->Kind >= 1 && f->Kind <= 7) {
      EXPECT_NE(r.plainText.find(f->File.NameExt), std::string::npos) << f->File.NameExt;
    }
  EXPECT_NE(r.plainText.find("FullFixture Technical Documentation"), std::string::npos);

  GenerationMode = kHypertext;
  ASSERT_TRUE(RenderRTF(outDir + "/Full.hpj", "", false));
  const std::vector<std::string> problems = testing::CheckHelpProject(outDir + "/Full.hpj", true);
  EXPECT_TRUE(problems.empty()) << testing::Join(problems);
  EXPECT_GT(NumHelpTopics, 30);
}

}  // namespace
}  // namespace kelm
