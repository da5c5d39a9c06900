// What the Generate and Bitmaps commands hand over: the proposed output files and the bitmap kinds per menu entry.
#include <gtest/gtest.h>

#include "app/main_commands.h"
#include "app/main_menus.h"
#include "core/shell.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

TEST(MainCommandsTest, BitmapEntriesAskForTheKindsTheTemplateNeeds) {
  std::array<int16_t, 7> needed{};
  needed[4] = 1;  // design time
  needed[6] = 1;  // schematic
  using K = std::array<bool, 3>;
  EXPECT_EQ(BitmapKindsNeeded(bitmapsmenu::DesignTime, needed), (K{true, false, false}));
  EXPECT_EQ(BitmapKindsNeeded(bitmapsmenu::RunTime, needed), (K{false, false, false}));
  EXPECT_EQ(BitmapKindsNeeded(bitmapsmenu::Schematic, needed), (K{false, false, true}));
  EXPECT_EQ(BitmapKindsNeeded(bitmapsmenu::All, needed), (K{true, false, true}));
  EXPECT_EQ(BitmapKindsNeeded(bitmapsmenu::StatusReport, needed), (K{false, false, false}));
}

class GenerateOutputTest : public testing::ProgramFixture {};

TEST_F(GenerateOutputTest, OutputFilesAreNamedAfterTheProjectInTheOutputFolders) {
  VBProjectRec& p = CurrentData.Project.Project;
  p.File.Directory = "/work/demo/";
  p.File.BaseName = "Demo";
  Settings& s = CurrentSettings();
  s.Paths[path::Documents] = "%Project%/Docs/";
  s.Paths[path::Hypertext] = "/out/$ProjectName";
  const std::array<std::string, 2> files = GenerateOutputFiles();
  EXPECT_EQ(files[0], "/work/demo/Docs/Demo.rtf");
  EXPECT_EQ(files[1], "/out/Demo/Demo.hpj");
  // A name from a project's data file that would climb out of the folders.
  for (const auto& [stored, used] : {std::pair<const char*, const char*>{"../../frmMain", "frmMain"},
                                     {"..\\..\\frmMain", "frmMain"}, {"/etc/x", "x"}, {"..", "Project"},
                                     {"a/..", "Project"}}) {
    p.File.BaseName = stored;
    EXPECT_EQ(GenerateOutputFiles(), (std::array<std::string, 2>{"/work/demo/Docs/" + std::string(used) + ".rtf",
                                                                 "/out/" + std::string(used) + "/" + used + ".hpj"}))
        << stored;
  }
}

}  // namespace
}  // namespace kelm
