// The project-information panel: its lines for each load state and the shortening of texts too wide for it.
#include <gtest/gtest.h>

#include "app/file_commands.h"
#include "app/info_panel.h"
#include "core/shell.h"
#include "platform/vbrt.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

class InfoPanelTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    NewestFileDate = 0;
    NewestFileName.clear();
  }
  void TearDown() override {
    NewestFileDate = 0;
    NewestFileName.clear();
    ProgramFixture::TearDown();
  }
  // A loaded project, analysed on 19 June 2001 at 15:05 and saved an hour later.
  void LoadProject() {
    LoadState = 2;
    CurrentData.FileNames[1] = "/work/demo/Demo.kmd";
    CurrentData.Project.Project.File.FullPath = "/work/demo/Demo.vbp";
    CurrentData.Project.DateCreated = vb::DateSerial(2001, 6, 18) + vb::TimeSerial(9, 30, 0);
    CurrentData.Project.DateAnalysed = vb::DateSerial(2001, 6, 19) + vb::TimeSerial(15, 5, 0);
    NewestFileName = "/work/demo/Main.frm";
    NewestFileDate = vb::DateSerial(2001, 6, 19) + vb::TimeSerial(14, 0, 0);
  }
};

TEST_F(InfoPanelTest, NothingLoadedShowsTheThreeHintsWithoutValues) {
  const PanelContent c = ProjectInfoContent();
  const std::vector<PanelLine> want = {{1, "No Current Project", ""},
                                       {2, "Use the file menu to create or load a Kelm project file", ""},
                                       {3, "Right click nodes to edit the template", ""}};
  EXPECT_EQ(c.lines, want);
  EXPECT_FALSE(c.separators);
  EXPECT_EQ(c.labels.size(), static_cast<size_t>(kNumPanelLabels));
  EXPECT_EQ(c.labels[8], "Save Status:");
}

TEST_F(InfoPanelTest, TemplateOnlyShowsItsAuthorWhenThereIsOne) {
  LoadState = 1;
  CurrentData.FileNames[2] = "/work/t/Plain.kmt";
  std::vector<PanelLine> want = {{1, "Current Template:", "/work/t/Plain.kmt", true}, {3, "Save Status:", "No unsaved changes"}};
  PanelContent c = ProjectInfoContent();
  EXPECT_EQ(c.lines, want);
  EXPECT_TRUE(c.separators);

  CurrentData.Info.Info[2] = "A. Writer";
  CurrentData.Changed[cat::Styles] = 1;
  want = {{1, "Current Template:", "/work/t/Plain.kmt", true}, {2, "Author:", "A. Writer"},
          {3, "Save Status:", "Changes not saved"}};
  EXPECT_EQ(ProjectInfoContent().lines, want);
}

TEST_F(InfoPanelTest, LoadedProjectShowsItsDatesFilesAndStatus) {
  LoadProject();
  const std::vector<PanelLine> want = {
      {1, "Current Project:", "/work/demo/Demo.kmd", true},
      {2, "Date Created:", "18-Jun-01 09:30 AM"},
      {3, "Last Saved:", "Not Saved"},
      {4, "Last VB Update:", "19-Jun-01 03:05 PM"},
      {6, "VB Project:", "/work/demo/Demo.vbp", true},
      {7, "Newest File:", "/work/demo/Main.frm", true},
      {8, "File Date:", "19-Jun-01 02:00 PM"},
      {10, "Update Status:", "Demo.kmd is up-to-date", true},
      {11, "Save Status:", "No unsaved changes"},
  };
  const PanelContent c = ProjectInfoContent();
  EXPECT_EQ(c.lines, want);
  EXPECT_TRUE(c.separators);
}

TEST_F(InfoPanelTest, ANewProjectShowsItsProposedFileWithoutItsMark) {
  LoadProject();
  CurrentData.FileNames[1] = "%/work/demo/Demo.kmd";
  const PanelContent c = ProjectInfoContent();
  ASSERT_FALSE(c.lines.empty());
  EXPECT_EQ(c.lines[0].value, "/work/demo/Demo.kmd");
  EXPECT_EQ(c.lines[7].value, "Demo.kmd is up-to-date");
}

TEST_F(InfoPanelTest, UpdateStatusFollowsTheAnalysisAndTheNewestFile) {
  struct Case {
    const char* name;
    double analysed, newest;
    const char* lastUpdate;
    const char* fileDate;
    const char* status;
  };
  const double day = vb::DateSerial(2001, 6, 19);
  const Case cases[] = {
      {"never analysed", 0, day, "New Project: No analysis or updates yet", "19-Jun-01 12:00 AM",
       "New Project: No analysis or updates yet"},
      {"project file not found", day, 0, "19-Jun-01 12:00 AM", "Not Available", "Not Available"},
      {"a file changed after the analysis", day, day + 0.5, "19-Jun-01 12:00 AM", "19-Jun-01 12:00 PM",
       "Demo.kmd is out of date"},
      {"analysed after the newest change", day + 0.5, day, "19-Jun-01 12:00 PM", "19-Jun-01 12:00 AM",
       "Demo.kmd is up-to-date"},
  };
  LoadProject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurrentData.Project.DateAnalysed = c.analysed;
    NewestFileDate = c.newest;
    const PanelContent content = ProjectInfoContent();
    ASSERT_EQ(content.lines.size(), 9u);
    EXPECT_EQ(content.lines[3].value, c.lastUpdate);
    EXPECT_EQ(content.lines[6].value, c.fileDate);
    EXPECT_EQ(content.lines[7].value, c.status);
  }
}

// Every character is 7 pixels wide.
int32_t Width(const std::string& text) { return static_cast<int32_t>(text.size()) * 7; }

TEST(InfoPanelFitTest, ALongValueKeepsItsEndAndALongHintItsStart) {
  const std::string path = "/home/someone/projects/" + std::string(200, 'x') + "/Project1.vbp";
  const std::string fitted = FitValueStart(path, 20 * 7, Width);
  EXPECT_EQ(fitted, "...xxxx/Project1.vbp");
  EXPECT_EQ(FitValueStart("short", 20 * 7, Width), "short");
  EXPECT_EQ(FitValueStart("abcdef", 2 * 7, Width), "");  // not even "..." fits
  // A path in UTF-8 loses whole characters: "\xD0\x9F" is one letter of two bytes.
  EXPECT_EQ(FitValueStart("/x/\xD0\x9F\xD0\x9F/a.vbp", 12 * 7, Width, true), "...\xD0\x9F/a.vbp");

  EXPECT_EQ(FitTextEnd("Use the file menu to create", 15 * 7, Width), "Use the file...");
  EXPECT_EQ(FitTextEnd("Use", 3 * 7, Width), "Use");
  EXPECT_EQ(FitTextEnd("Use the", 2 * 7, Width), "...");
}

}  // namespace
}  // namespace kelm
