// A Visual Basic project reached through a symbolic link to its folder, whose
// project file lists a module and a related document out of that folder
// ("..\common\..."): the program reads and analyses it, and generates into an
// output folder "%Project%/../docs", exactly as through its real folder, since
// ".." steps out of the folder the link leads to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analysis/tables.h"
#include "app/analyze.h"
#include "app/file_commands.h"
#include "app_testing.h"
#include "core/shell.h"
#include "generate/genstate.h"
#include "platform/system.h"
#include "template/records.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

class LinkedFolderTest : public testing::AppFixture {
 protected:
  // real/proj holds the sample with its module moved to real/common, where
  // its notes are too; elsewhere/proj is a link to real/proj.
  void SetUp() override {
    AppFixture::SetUp();
    // The real clock: the analysis is newer than the sources.
    platform::SetClockForTests(nullptr);
    testing::CopyFolderFiles(sampleDir->path(), place.File("real/proj"));
    fs::create_directories(place.File("real/common"));
    fs::create_directories(place.File("elsewhere"));
    fs::rename(place.File("real/proj/modStock.bas"), place.File("real/common/modStock.bas"));
    place.Write("real/common/Notes.txt", "Shelves are counted on Mondays.\r\n");
    std::string vbp = testing::ReadFile(place.File("real/proj/StockKeeper.vbp"));
    const std::string listed = "Module=modStock; modStock.bas\r\n";
    ASSERT_NE(vbp.find(listed), std::string::npos);
    vbp.replace(vbp.find(listed), listed.size(),
                "Module=modStock; ..\\common\\modStock.bas\r\nRelatedDoc=..\\Common\\NOTES.TXT\r\n");
    place.Write("real/proj/StockKeeper.vbp", vbp);
    fs::create_symlink("../real/proj", place.File("elsewhere/proj"));
    fs::create_directories(place.File("real/docs"));
  }
  // The document of the project in folder, made by New Project, Analyze and
  // Generate into "%Project%/../docs", and taken out of that folder.
  std::string Document(const std::string& folder) {
    EXPECT_EQ(NewProject(folder + "/StockKeeper.vbp"), loaded::kVBProject);
    PostFileLoadTasks(loaded::kVBProject);
    AnalyzeButton();
    EXPECT_EQ(CurrentData.Project.Files[static_cast<size_t>(CurrentData.Project.Project.FileCount)].File.FullPath,
              place.File("real/common/modStock.bas"));
    EXPECT_EQ(RelatedDocs.back().File.FullPath, place.File("real/common/Notes.txt"));
    CurrentSettings().Paths[path::Documents] = "%Project%/../docs";
    CurrentSettings().General[gen::ShowBMPWarning] = 0;
    EXPECT_TRUE(testing::GenerateInMode(kDocument).empty());
    EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
    const std::string rtf = place.File("real/docs/StockKeeper.rtf");
    const std::string bytes = testing::ReadFile(rtf);
    fs::remove(rtf);
    return bytes;
  }
  testing::TempDir place;
};

TEST_F(LinkedFolderTest, AProjectThroughALinkToItsFolderIsDocumentedAsThroughItsRealFolder) {
  const std::string real = Document(place.File("real/proj"));
  ASSERT_NE(real.find("modStock"), std::string::npos);
  const std::string linked = Document(place.File("elsewhere/proj"));
  EXPECT_FALSE(fs::exists(place.File("elsewhere/docs")));
  EXPECT_TRUE(real == linked) << "the documents differ";
}

}  // namespace
}  // namespace kelm
