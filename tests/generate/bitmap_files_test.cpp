// Planning of the bitmap files: names with prefixes and duplicate numbering, state by file dates, Create by Overwrite.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/shell.h"
#include "generate/bitmap_files.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

// The fixture has four project files under a temporary folder: form Main in a, form Main in b,
// form Ctl in a and module Helper in a. files[0] is an empty entry, so indexes start at 1. The
// prefixes D_, R_ and S_ belong to the three bitmap kinds in order.
class BitmapFilesTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    dir = std::make_unique<testing::TempDir>();
    fs::create_directories(dir->File("a"));
    fs::create_directories(dir->File("b"));
    fs::create_directories(dir->File("bmp"));
    CurrentData.Project.Project.File.Directory = dir->path();
    CurrentData.Project.Project.File.BaseName = "Demo";
    CurrentSettings().Paths[path::Bitmaps] = dir->File("bmp");
    CurrentSettings().Output.FilePrefix = {"D_", "R_", "S_"};
    files.resize(1);
    Add("a", "Main", true);
    Add("b", "Main", true);
    Add("a", "Ctl", true);
    Add("a", "Helper", false);
  }
  void TearDown() override {
    files.clear();
    CurrentData.Project.Files.clear();
    BitmapFileTable.clear();
    ProgramFixture::TearDown();
  }
  // Each file is written with one byte so that it has a date. The whole list is copied into the
  // project each time, so later Add calls in a test extend it.
  void Add(const std::string& sub, const std::string& base, bool formLike) {
    ProjectFileRec f;
    f.File.Directory = dir->File(sub);
    f.File.BaseName = base;
    f.File.NameExt = base + (formLike ? ".frm" : ".bas");
    f.IsFormLike = formLike ? -1 : 0;
    dir->Write(sub + "/" + f.File.NameExt, "x");
    files.push_back(f);
    CurrentData.Project.Files = files;
  }
  void Stamp(const std::string& relative, int hoursAgo) {
    fs::last_write_time(dir->File(relative), fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
  }
  // BMPOpt holds three entries per option, one per bitmap kind. Overwrite for kind 0 is at
  // Overwrite * 3.
  void SetOverwrite(int kind, int mode) {
    CurrentSettings().Output.BMPOpt[static_cast<size_t>(bmpopt::Overwrite * 3 + kind)] = mode;
  }

  std::unique_ptr<testing::TempDir> dir;
  std::vector<ProjectFileRec> files;
};

// The second Main keeps its length: its last character becomes the number, giving "Mai1". Nothing
// exists in the bitmap folder, so every form gets NotFound and Create -1.
TEST_F(BitmapFilesTest, NamesCarryThePrefixAndDuplicatesAreNumbered) {
  std::array<bool, 3> need{true, true, false};
  EXPECT_TRUE(BitMapFilePrep(need));
  EXPECT_EQ(need, (std::array<bool, 3>{true, true, false}));
  EXPECT_EQ(BitmapFileName(1, bmpkind::Design), "D_Main.bmp");
  EXPECT_EQ(BitmapFileName(2, bmpkind::Design), "D_Mai1.bmp");
  EXPECT_EQ(BitmapFileName(3, bmpkind::Design), "D_Ctl.bmp");
  EXPECT_EQ(BitmapFileName(2, bmpkind::Runtime), "R_Mai1.bmp");
  EXPECT_EQ(BitmapFileName(4, bmpkind::Design), "");      // not form-like
  EXPECT_EQ(BitmapFileName(1, bmpkind::Schematic), "");   // kind not needed
  EXPECT_EQ(BitmapFileName(9, bmpkind::Design), "");      // out of range
  for (int f = 1; f <= 3; ++f) {
    EXPECT_EQ(BitmapFileTable[static_cast<size_t>(f)][0].Create, -1);
    EXPECT_EQ(BitmapFileTable[static_cast<size_t>(f)][0].Status, bmpstatus::NotFound);
  }
}

// The real form Mai1 keeps "D_Mai1", which pushes the renamed second Main on to 2. "mAIN" matches
// regardless of case, is numbered 3, and keeps its own case.
TEST_F(BitmapFilesTest, ANumberedNameNeverTakesAnotherFormsName) {
  Add("a", "Mai1", true);   // a form really named like the renamed copy
  Add("b", "mAIN", true);   // a third Main, by case only
  std::array<bool, 3> need{true, false, false};
  BitMapFilePrep(need);
  EXPECT_EQ(BitmapFileName(1, 0), "D_Main.bmp");
  EXPECT_EQ(BitmapFileName(2, 0), "D_Mai2.bmp");
  EXPECT_EQ(BitmapFileName(5, 0), "D_Mai1.bmp");
  EXPECT_EQ(BitmapFileName(6, 0), "D_mAI3.bmp");
}

// D_Main and D_Ctl are newer than their forms and D_Mai1 is older. Status follows these dates in
// every mode, while Create follows the mode: Never makes nothing and clears need[0], Older remakes
// only file 2, and Always remakes all three.
TEST_F(BitmapFilesTest, ExistingFilesAreJudgedByDateAndTheOverwriteOption) {
  dir->Write("bmp/D_Main.bmp", "b");
  dir->Write("bmp/D_Mai1.bmp", "b");
  dir->Write("bmp/D_Ctl.bmp", "b");
  Stamp("a/Main.frm", 5);
  Stamp("bmp/D_Main.bmp", 1);  // newer than its form
  Stamp("b/Main.frm", 1);
  Stamp("bmp/D_Mai1.bmp", 5);  // older than its form
  Stamp("a/Ctl.frm", 5);
  Stamp("bmp/D_Ctl.bmp", 1);
  struct Case {
    int mode;
    std::array<int16_t, 3> create;
    bool make;
  };
  const Case cases[] = {{overwrite::Never, {0, 0, 0}, false},
                        {overwrite::Older, {0, -1, 0}, true},
                        {overwrite::Always, {-1, -1, -1}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetOverwrite(0, c.mode);
    std::array<bool, 3> need{true, false, false};
    EXPECT_EQ(BitMapFilePrep(need), c.make);
    EXPECT_EQ(need[0], c.make);
    for (size_t f = 1; f <= 3; ++f) EXPECT_EQ(BitmapFileTable[f][0].Create, c.create[f - 1]) << f;
    EXPECT_EQ(BitmapFileTable[1][0].Status, bmpstatus::UpToDate);
    EXPECT_EQ(BitmapFileTable[2][0].Status, bmpstatus::Older);
  }
  // Touching the first form makes its bitmap older.
  Stamp("a/Main.frm", 0);
  SetOverwrite(0, overwrite::Older);
  std::array<bool, 3> need{true, false, false};
  BitMapFilePrep(need);
  EXPECT_EQ(BitmapFileTable[1][0].Status, bmpstatus::Older);
  EXPECT_EQ(BitmapFileTable[1][0].Create, -1);
}

// The 50-character prefix and "../" are replaced by "D_" and "S_", while the empty prefix is kept,
// giving names with no prefix.
TEST_F(BitmapFilesTest, HandEditedPrefixesDoNotBreakTheNames) {
  CurrentSettings().Output.FilePrefix[0] = std::string(50, 'P');
  CurrentSettings().Output.FilePrefix[1] = "";
  CurrentSettings().Output.FilePrefix[2] = "../";
  std::array<bool, 3> need{true, true, true};
  EXPECT_TRUE(BitMapFilePrep(need));
  EXPECT_EQ(BitmapFileName(1, 0), "D_Main.bmp");
  EXPECT_EQ(BitmapFileName(1, 1), "Main.bmp");
  EXPECT_EQ(BitmapFileName(2, 1), "Mai1.bmp");
  EXPECT_EQ(BitmapFileName(2, 2), "S_Mai1.bmp");
}

// A form's base name from a damaged VB data file never leads out of the bitmap
// folder, and a 1252 prefix names the file as the file system does, with the
// dots and blanks it ends in (it is the start of a name).
TEST_F(BitmapFilesTest, NamesStayInTheBitmapFolder) {
  // The first and third forms get no name. The second Main is no longer a duplicate of the first,
  // so it takes "Main" rather than "Mai1". The prefix byte C4 becomes UTF-8 C3 84, and the
  // trailing dot and blank stay.
  files[1].File.BaseName = "../../Main";
  files[3].File.BaseName = "..";
  CurrentData.Project.Files = files;
  CurrentSettings().Output.FilePrefix[0] = "\xC4_";
  CurrentSettings().Output.FilePrefix[1] = "Run. ";
  std::array<bool, 3> need{true, true, false};
  BitMapFilePrep(need);
  EXPECT_EQ(BitmapFileName(1, 0), "");
  EXPECT_EQ(BitmapFileName(2, 0), "\xC3\x84_Main.bmp");
  EXPECT_EQ(BitmapFileName(2, 1), "Run. Main.bmp");
  EXPECT_EQ(BitmapFileName(3, 0), "");
}

}  // namespace
}  // namespace kelm
