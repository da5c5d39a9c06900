// A project or template file opened through a symbolic link (relative or
// absolute, of another name, a link to a link): its save writes the file the
// link leads to, and the VB data file, its pending file and the recovery copies
// go beside that file, which the project file names, so the project opens with
// its analysis by the link and by the file's own name; a project an earlier
// save through a link left beside the link still opens and heals at its next
// save; and what killed saves left beside the file a link leads to goes when it
// is opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analysis/project_state_file.h"
#include "app/analyze.h"
#include "app/file_commands.h"
#include "app/recovery_copy.h"
#include "app_testing.h"
#include "core/shell.h"
#include "durable_writes.h"
#include "platform/ini.h"
#include "template/files.h"
#include "template/records.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using namespace filemenu;

constexpr const char* kLinkedKmd = "StockKeeper.kmd";
constexpr const char* kLinkedKmb = "StockKeeper.kmb";

std::string General(const std::string& kmd, const char* key) {
  ini::ForgetAll();
  return ini::ReadString(kmd, "General", key);
}

// The save stamp the VB data in kmb carry; "" when they cannot be read.
std::string StampOf(const std::string& kmb) {
  ProjectState state;
  return GetPut_ProjectStateToDisk(vbdata::kRead, state, kmb) != 0 ? state.SaveStamp : std::string();
}

// The program's own files in a folder (project, template and VB data files,
// pending files, recovery copies), by name; links among them stay out.
std::vector<std::string> ProgramFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_symlink() && name.find(".km") != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class LinkedProjectTest : public testing::AppFixture {
 protected:
  // A link at name (below the sample's copy) whose text is text.
  void Link(const std::string& name, const std::string& text) {
    fs::create_directories(fs::path(Sample(name)).parent_path());
    fs::create_symlink(text, Sample(name));
  }
  // Opens the project by name: it loads as a project with its analysis, asking
  // nothing (the scripted front fails on a question), and keeps the name.
  void OpenAsProject(const std::string& name) {
    SCOPED_TRACE("opening " + name);
    ASSERT_EQ(LoadFile(name), kProjectFile);
    EXPECT_EQ(LoadState, loadstate::kProject);
    EXPECT_GT(CurrentData.Project.Project.FileCount, 0);
    EXPECT_GT(CurrentData.Project.DateAnalysed, 0);
    EXPECT_EQ(CurrentData.FileNames[1], name);
    EXPECT_EQ(CurrentData.FileNames[3], Sample(kLinkedKmb));
  }
  // What a save leaves when the project file stands in the sample's copy: the
  // project file names the VB data file beside it, and that folder, with the
  // stamp its VB data carry; nothing pending.
  void ExpectPairBesideTheFile(const std::string& stampBefore) {
    const std::string kmd = Sample(kLinkedKmd);
    EXPECT_EQ(General(kmd, "VBDataFile"), Sample(kLinkedKmb));
    EXPECT_EQ(General(kmd, "SavedInFolder"), sampleDir->path());
    const std::string stamp = General(kmd, "VBDataStamp");
    EXPECT_NE(stamp, stampBefore) << "the save wrote no new VB data";
    EXPECT_EQ(StampOf(Sample(kLinkedKmb)), stamp);
    EXPECT_FALSE(fs::exists(PendingVBDataName(Sample(kLinkedKmb))));
  }
};

struct LinkRow {
  const char* what;
  const char* link;                       // the name opened, below the sample's copy
  std::vector<std::pair<const char*, std::string>> links;  // each link planted: its name and text
};

// Opened by a link, analysed and saved: the file the link leads to is
// written (the link stays), the VB data go beside it and it names them, and
// nothing of the program's goes beside the link; the project then opens with
// its analysis from the file's own name and from the link.
TEST_F(LinkedProjectTest, AProjectOpenedThroughALinkKeepsItsPairTogether) {
  const LinkRow rows[] = {
      {"a relative link in another folder", "A/StockKeeper.kmd", {{"A/StockKeeper.kmd", "../StockKeeper.kmd"}}},
      {"an absolute link of another name", "B/Mine.kmd", {{"B/Mine.kmd", Sample(kLinkedKmd)}}},
      {"a link to a link",
       "C/D/StockKeeper.kmd",
       {{"C/D/StockKeeper.kmd", "../Hop.kmd"}, {"C/Hop.kmd", "../StockKeeper.kmd"}}},
  };
  for (const LinkRow& row : rows) {
    SCOPED_TRACE(row.what);
    for (const auto& [name, text] : row.links) Link(name, text);
    const std::string link = Sample(row.link);
    const std::string linkFolder = fs::path(link).parent_path().string();
    OpenAsProject(link);
    const std::string stampBefore = General(Sample(kLinkedKmd), "VBDataStamp");

    AnalyzeButton();
    CurrentData.Info.Info[2] = std::string("saved through ") + row.what;
    EXPECT_EQ(FileMenuCommand(kSaveProject), FileCommandOutcome::kDone);

    EXPECT_TRUE(fs::is_symlink(link));
    ExpectPairBesideTheFile(stampBefore);
    EXPECT_EQ(ProgramFilesIn(linkFolder), std::vector<std::string>{}) << linkFolder;
    OpenAsProject(Sample(kLinkedKmd));
    EXPECT_EQ(CurrentData.Info.Info[2], std::string("saved through ") + row.what);
    EXPECT_EQ(CurrentData.LocationNote, "");
    OpenAsProject(link);
    EXPECT_EQ(CurrentData.LocationNote, "");
  }
}

// The recovery copies of work opened through a link go beside the file it
// leads to, where a save writes: a project's with its analysis, which it names
// and opens with; a template's. A link standing at a copy's name stays as it
// is and the copy takes the next name, naming its own folder; a pending
// analysis that no copy names stays as it is when the project is opened
// through the link; and the next open through the link tells of the copy
// beside the file.
TEST_F(LinkedProjectTest, RecoveryCopiesGoBesideTheFileALinkLeadsTo) {
  Link("A/StockKeeper.kmd", "../StockKeeper.kmd");
  const testing::TempDir elsewhere;
  fs::create_symlink(elsewhere.File("Other.kmd"), Sample("StockKeeper.kmd.unsaved"));
  testing::WriteFile(Sample("StockKeeper.kmb.unsaved.pending"), "an analysis no copy names");
  OpenAsProject(Sample("A/StockKeeper.kmd"));
  EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmb.unsaved.pending")), "an analysis no copy names");
  CurrentData.Info.Info[2] = "an edit";
  CurrentData.Changed[cat::Styles] = 1;

  EXPECT_EQ(WriteRecoveryCopy(), Sample("StockKeeper.kmd.2.unsaved"));
  EXPECT_EQ(fs::read_symlink(Sample("StockKeeper.kmd.unsaved")), elsewhere.File("Other.kmd"));
  EXPECT_FALSE(fs::exists(elsewhere.File("Other.kmd")));
  EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmb.unsaved.pending")), "an analysis no copy names");
  EXPECT_EQ(General(Sample("StockKeeper.kmd.2.unsaved"), "VBDataFile"), Sample("StockKeeper.kmb.2.unsaved"));
  EXPECT_EQ(General(Sample("StockKeeper.kmd.2.unsaved"), "SavedInFolder"), sampleDir->path());
  EXPECT_EQ(ProgramFilesIn(Sample("A")), std::vector<std::string>{});
  TemplateData read = DefaultData;
  ASSERT_EQ(GetPut_DataToDisk(0, read, Sample("StockKeeper.kmd.2.unsaved"), kProjectFile, 0, 0), kProjectFile);
  EXPECT_EQ(read.Info.Info[2], "an edit");
  EXPECT_GT(read.Project.Project.FileCount, 0);

  Restart();
  front.ExpectButton("A recovery copy of StockKeeper.kmd stands beside it: StockKeeper.kmd.2.unsaved, of ",
                     platform::mb::kOK);
  OpenAsProject(Sample("A/StockKeeper.kmd"));
  EXPECT_TRUE(front.queue.empty()) << "the copy beside the file the link leads to was not told of";
  front.queue.clear();

  // A template alone, opened through a link.
  TemplateData copy = CurrentData;
  fs::create_directory(Sample("store"));
  ASSERT_EQ(GetPut_DataToDisk(1, copy, Sample("store/T.kmt"), kTemplateFile, 0, 0), kTemplateFile);
  Link("A/T.kmt", "../store/T.kmt");
  Restart();
  ASSERT_EQ(LoadTemplateFile(Sample("A/T.kmt")), kTemplateFile);
  ASSERT_EQ(LoadState, loadstate::kTemplate);
  CurrentData.Changed[cat::Styles] = 1;
  EXPECT_EQ(WriteRecoveryCopy(), Sample("store/T.kmt.unsaved"));
  EXPECT_EQ(ProgramFilesIn(Sample("A")), std::vector<std::string>{});
}

// A project an earlier save through a link wrote beside the link (the project
// file naming that folder and the VB data file there) opens through the link
// with those VB data, though the file's own folder holds VB data of another
// save; its next save puts the pair together beside the file.
TEST_F(LinkedProjectTest, AProjectSavedBesideItsLinkOpensAndItsNextSaveHeals) {
  Link("A/StockKeeper.kmd", "../StockKeeper.kmd");
  fs::copy_file(Sample(kLinkedKmb), Sample("A/StockKeeper.kmb"));
  ASSERT_TRUE(ini::Write(Sample(kLinkedKmd), "General", "VBDataFile", Sample("A/StockKeeper.kmb")));
  ASSERT_TRUE(ini::Write(Sample(kLinkedKmd), "General", "SavedInFolder", Sample("A")));
  ProjectState other;
  ASSERT_NE(GetPut_ProjectStateToDisk(vbdata::kRead, other, Sample(kLinkedKmb)), 0);
  other.SaveStamp = "another save";
  ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, other, Sample(kLinkedKmb)), vbdata::kWritten);
  ini::ForgetAll();

  ASSERT_EQ(LoadFile(Sample("A/StockKeeper.kmd")), kProjectFile);
  EXPECT_EQ(CurrentData.FileNames[3], Sample("A/StockKeeper.kmb"));
  EXPECT_GT(CurrentData.Project.Project.FileCount, 0);
  const std::string stampBefore = General(Sample(kLinkedKmd), "VBDataStamp");
  EXPECT_EQ(FileMenuCommand(kSaveProject), FileCommandOutcome::kDone);

  ExpectPairBesideTheFile(stampBefore);
  OpenAsProject(Sample(kLinkedKmd));
}

// What a killed save left beside the file a linked template or project leads
// to (a temporary of a process that no longer runs) goes when it is opened
// through the link; the project's VB data stand in a third folder, so only
// the look beside the linked file finds it.
TEST_F(LinkedProjectTest, LeftoversBesideTheFileALinkLeadsToGoWhenItIsOpened) {
  const pid_t gone = testing::ReapedProcessPid();
  ASSERT_GT(gone, 0);
  // A template in B, opened as A/T.kmt.
  TemplateData copy = CurrentData;
  fs::create_directory(Sample("B"));
  ASSERT_EQ(GetPut_DataToDisk(1, copy, Sample("B/T.kmt"), kTemplateFile, 0, 0), kTemplateFile);
  Link("A/T.kmt", "../B/T.kmt");
  // The project's VB data file in a folder of its own, named by the project file.
  fs::create_directory(Sample("data"));
  fs::rename(Sample(kLinkedKmb), Sample("data/StockKeeper.kmb"));
  ASSERT_TRUE(ini::Write(Sample(kLinkedKmd), "General", "VBDataFile", Sample("data/StockKeeper.kmb")));
  ASSERT_TRUE(ini::Write(Sample(kLinkedKmd), "General", "SavedInFolder", sampleDir->path()));
  ini::ForgetAll();
  Link("A/StockKeeper.kmd", "../StockKeeper.kmd");

  struct Row {
    const char* what;
    std::string leftBeside;  // the file the temporary was of
    std::function<void()> open;
  };
  const Row rows[] = {
      {"template", Sample("B/T.kmt"),
       [this] { EXPECT_EQ(LoadTemplateFile(Sample("A/T.kmt")), kTemplateFile); }},
      {"project", Sample(kLinkedKmd), [this] { EXPECT_EQ(LoadFile(Sample("A/StockKeeper.kmd")), kProjectFile); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string left =
        testing::PlantTemporary(row.leftBeside, gone, platform::TemporaryKind::Written, "half a save");
    row.open();
    EXPECT_FALSE(fs::exists(left)) << left;
  }
}

}  // namespace
}  // namespace kelm
