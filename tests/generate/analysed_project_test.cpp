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
#include "platform/cp1252.h"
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
    PrepareCopy();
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
  // Changes the copy before it is read.
  virtual void PrepareCopy() {}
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

// The module saved as UTF-16 with its byte-order mark, as an editor on another
// system may save it: its listings show its text, read at the positions the
// analysis found in it.
class MarkedSourceProjectTest : public AnalysedProjectTest {
 protected:
  void PrepareCopy() override {
    const std::string path = projectCopy + "/modGlobals.bas";
    const std::string text = testing::ReadFile(path);
    std::string wide = "\xFF\xFE";
    for (char c : text) {
      const char32_t cp = cp1252::ToUnicode(static_cast<unsigned char>(c));
      wide += static_cast<char>(cp & 0xFF);
      wide += static_cast<char>(cp >> 8);
    }
    testing::WriteFile(path, wide);
  }
};

TEST_F(MarkedSourceProjectTest, ListingsShowTheConvertedText) {
  GenerationMode = kDocument;
  ASSERT_TRUE(RenderRTF(outDir, "", false));
  const testing::RtfReport r = testing::CheckRtf(testing::ReadFile(outDir + "/Full.rtf"), false);
  EXPECT_TRUE(r.problems.empty()) << testing::Join(r.problems);
  // The declarations and each procedure of the module, from their first line on.
  for (const char* line : {"Global Const MAXLEN = 40", "Public Sub LogIt(ByVal Text As String)",
                           "Public Function Join2(ParamArray Parts() As Variant) As String",
                           "Private Function Measure(ByVal obj As Object, ByVal other As Object) As Long"})
    EXPECT_NE(r.plainText.find(line), std::string::npos) << line;
  EXPECT_EQ(r.plainText.find('\0'), std::string::npos);
}

}  // namespace
}  // namespace kelm
