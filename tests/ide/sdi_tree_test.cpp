// The IDE's document-mode switch in the user registry (switch, restore, left-over restore, failures) and the explorer: the tree search among the started IDE's windows, the predicted file order and the pairing of items with files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/settings.h"
#include "core/shell.h"
#include "fake_windows.h"
#include "generate/project_view.h"
#include "ide/ide.h"
#include "platform/user_registry.h"
#include "testing.h"

namespace kelm {
namespace {

namespace reg = platform::userregistry;
using platform::TreeItem;
using platform::WindowHandle;
using testing::FakeWindow;

// Process id recorded as the started IDE's in ExplorerTest::SetUp; explorer windows owned by any
// other process id are not returned by the search.
constexpr int64_t kSdiIDEPid = 4242;

// Builds the per-version key path; for example Key(6) gives "Software\\Microsoft\\Visual
// Basic\\6.0" and Key(5) gives the "5.0" key.
std::string Key(int version) { return "Software\\Microsoft\\Visual Basic\\" + std::to_string(version) + ".0"; }

class SdiModeTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // Points KELM_USER_REGISTRY at HKCU.reg in the test's temporary directory; the tests delete
    // and write-protect that file to control what the registry holds, and TearDown unsets the
    // variable.
    setenv("KELM_USER_REGISTRY", dir.File("HKCU.reg").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KELM_USER_REGISTRY");
    ProgramFixture::TearDown();
  }
  // Answers std::nullopt when the version's key has no SDI value, which is how the "no value" case
  // is compared.
  std::optional<std::string> SDI(int version) { return reg::ReadValue(Key(version), "SDI"); }
  testing::TempDir dir;
};

TEST_F(SdiModeTest, SwitchesOnlyAnMdiIdeOfVersionFiveOrSixAndRestoresIt) {
  using O = std::optional<std::string>;
  // Action 1 switches to single-document mode and action 2 restores; each case gives the SDI value
  // before, after the switch and after the restore.
  struct Case {
    int version;
    O before;      // SDI before the switch (nothing: no value)
    O switched;    // after action 1
    O restored;    // after action 2
  } cases[] = {
      {6, "0", "1", "0"},
      {5, "0", "1", "0"},
      {5, "1", "1", "1"},  // already single-document: left alone, not restored
      {4, "0", "0", "0"},  // older IDEs have no such switch
      {3, "0", "0", "0"},
      {6, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // Each case starts from an empty registry, so the no-value case really has no SDI value and no
    // earlier case's KelmSavedSDI is left over.
    std::filesystem::remove(dir.File("HKCU.reg"));
    if (c.before) {
      ASSERT_TRUE(reg::WriteValue(Key(c.version), "SDI", *c.before));
    }
    // The call answers true even when it changes nothing, as for versions 3 and 4 or a missing
    // value.
    EXPECT_TRUE(SetIDESDIMode(1, c.version));
    EXPECT_EQ(SDI(c.version), c.switched);
    EXPECT_TRUE(SetIDESDIMode(2, c.version));
    EXPECT_EQ(SDI(c.version), c.restored);
    // Whatever the case, no saved copy of the old value is left once the restore has run.
    EXPECT_FALSE(reg::ReadValue(Key(c.version), "KelmSavedSDI"));
  }
  // No case, not even the ones left alone, asks the user anything.
  EXPECT_TRUE(front.asked.empty());
}

TEST_F(SdiModeTest, ASwitchLeftByADeadRunIsRestoredAtTheNextStart) {
  ASSERT_TRUE(reg::WriteValue(Key(6), "SDI", "0"));
  ASSERT_TRUE(reg::WriteValue(Key(5), "SDI", "1"));
  // The switch keeps the old value "0" under KelmSavedSDI; the run is treated as dead by never
  // calling action 2 before the left-over restore.
  ASSERT_TRUE(SetIDESDIMode(1, 6));
  EXPECT_EQ(SDI(6), "1");
  EXPECT_EQ(reg::ReadValue(Key(6), "KelmSavedSDI"), "0");  // the run dies here
  // Puts version 6 back from its saved copy and removes the copy; version 5 has no saved copy and
  // keeps its own "1".
  RestoreIDESDIModeLeftOver();
  EXPECT_EQ(SDI(6), "0");
  EXPECT_EQ(SDI(5), "1");
  EXPECT_FALSE(reg::ReadValue(Key(6), "KelmSavedSDI"));
  // With the saved copy already consumed, a late action 2 finds nothing to restore and the value
  // stays "0".
  SetIDESDIMode(2, 6);  // the dead run's restore is gone with it
  EXPECT_EQ(SDI(6), "0");
}

TEST_F(SdiModeTest, AFailedSwitchAnswersFalseWithABoxUnlessUnattended) {
  // Runs the failure once attended (0) and once unattended (1).
  for (int noStop : {0, 1}) {
    SCOPED_TRACE(noStop);
    ASSERT_TRUE(reg::WriteValue(Key(6), "SDI", "0"));
    // The file can no longer be written: it is read-only.
    std::filesystem::permissions(dir.File("HKCU.reg"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    CurrentSettings().General[gen::NoStop] = noStop;
    // Only the attended pass expects the box.
    if (!noStop) front.ExpectButton("The IDE for VB6 is configured to run in MDI mode", platform::mb::kOK);
    EXPECT_FALSE(SetIDESDIMode(1, 6));
    // The count stays at one over both passes: the attended pass adds the box and the unattended
    // pass adds none.
    EXPECT_EQ(front.asked.size(), 1u);
    // Write access is given back so the checks below can read the file and the next pass's
    // WriteValue can succeed.
    std::filesystem::permissions(dir.File("HKCU.reg"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // The failed switch left the value as it was and saved nothing.
    EXPECT_EQ(SDI(6), "0");
    EXPECT_FALSE(reg::ReadValue(Key(6), "KelmSavedSDI"));
  }
}

// The project App: forms frmMain and frmAbout, the class CData and the user
// control ucGrid, in that file order.
class ExplorerTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    IDELink = IDELinkRec{};
    IDELink.IDEProcessId = kSdiIDEPid;
    // The project name is stored with its quotes, as in the project file.
    VBProjectRec& p = view::State().Project;
    p.KeyValues[pkey::Name][1] = "\"App\"";
    SetFiles({{fk::Form, "frmMain"}, {fk::Class, "CData"}, {fk::Form, "frmAbout"}, {fk::UserControl, "ucGrid"}});
  }
  void TearDown() override {
    IDELink = IDELinkRec{};
    ProgramFixture::TearDown();
  }
  void SetFiles(const std::vector<std::pair<int32_t, std::string>>& files) {
    ProjectState& s = view::State();
    // Entry 0 of Files is a blank record, so the given files take indices from 1; the four kind
    // counters are recounted and FileCount counts only the given files.
    s.Files.assign(1, ProjectFileRec{});
    s.Project.FormCount = s.Project.ClassCount = s.Project.UserControlCount = s.Project.ModuleCount = 0;
    for (const auto& [kind, name] : files) {
      ProjectFileRec f;
      f.Kind = kind;
      f.ObjectName = name;
      s.Files.push_back(f);
      if (kind == fk::Form) ++s.Project.FormCount;
      if (kind == fk::Class) ++s.Project.ClassCount;
      if (kind == fk::UserControl) ++s.Project.UserControlCount;
      if (kind == fk::Module) ++s.Project.ModuleCount;
    }
    s.Project.FileCount = static_cast<int32_t>(files.size());
  }
  // An explorer palette: VBFloatingPalette > PROJECT (caption) > Systreeview32.
  WindowHandle AddExplorer(const std::string& caption, int64_t pid, WindowHandle& project) {
    FakeWindow w;
    w.ClassName = "VBFloatingPalette";
    w.ProcessId = pid;
    const WindowHandle palette = desk.Add(w);
    w.ClassName = "PROJECT";
    w.Title = caption;
    w.Parent = palette;
    project = desk.Add(w);
    w.ClassName = "SysTreeView32";
    w.Title = "";
    w.Parent = project;
    return desk.Add(w);
  }
  // Root, folders and their items; handles from 1 in the given order.
  void SetTree(WindowHandle tree, const std::vector<std::pair<std::string, std::vector<std::string>>>& folders) {
    // Handles follow order: root 1, then each folder and its items; for Forms with two items and
    // one more folder, Forms is 2, its items 3 and 4, and the next folder 5.
    std::vector<TreeItem> items{{1, 0, "App (App.vbp)"}};
    uint32_t next = 2;
    for (const auto& [folder, files] : folders) {
      const uint32_t f = next++;
      items.push_back({f, 1, folder});
      for (const std::string& file : files) items.push_back({next++, f, file});
    }
    desk.Trees[tree] = items;
  }

  testing::FakeWindowSystem desk;
};

TEST_F(ExplorerTest, SortsByKindRankThenNameKeepingCaseTwinsInPlace) {
  SetFiles({{fk::Module, "b"}, {fk::Form, "Zed"}, {fk::Form, "alpha"}, {fk::Form, "ALPHA"}, {fk::Class, "a"},
            {fk::DocObject, "doc"}, {fk::UserControl, "uc"}});
  std::vector<int32_t> order;
  SortFilesByClassName(order);
  // Index 0 comes first, then forms (alpha 3 and ALPHA 4 compare equal without case and keep their
  // order, both before Zed 2), then module 1, class 5, user control 7 and doc object 6.
  EXPECT_EQ(order, (std::vector<int32_t>{0, 3, 4, 2, 1, 5, 7, 6}));
}

TEST_F(ExplorerTest, FindsTheExplorerOfTheStartedIdeByItsExactCaption) {
  WindowHandle project = 0, ignored = 0;
  AddExplorer("Project - App", 999, ignored);  // another program's
  // The caption has spaces around it and is still taken as the exact caption for "App".
  const WindowHandle tree = AddExplorer(" Project - App ", kSdiIDEPid, project);
  const WindowHandle otherTree = AddExplorer("Project - MyApp", kSdiIDEPid, ignored);  // listed first
  WindowHandle palette = 0;
  EXPECT_EQ(ProjectTreeviewHandle("App", palette), tree);
  EXPECT_EQ(palette, project);
  // With no exact caption, an ending match is accepted; both of this IDE's captions end in "pp",
  // and the one the desk lists first is expected.
  EXPECT_EQ(ProjectTreeviewHandle("pp", palette), otherTree);  // no exact caption: the ending decides
  EXPECT_EQ(palette, ignored);
  // With no started IDE, no explorer is returned, even with an exact caption.
  IDELink.IDEProcessId = 0;  // no IDE started: no explorer
  EXPECT_EQ(ProjectTreeviewHandle("App", palette), 0u);
}

TEST_F(ExplorerTest, PairsOnlyFormLikeItemsWhoseTextNamesTheExpectedFile) {
  struct Case {
    const char* name;
    std::vector<std::string> forms;
    std::vector<TreeFileRow> rows;
  } cases[] = {
      // Items: 1 root, 2 Forms, 3 and 4 its items, 5 Class Modules, 6 CData, 7 User Controls, 8 ucGrid.
      {"as predicted", {"frmAbout (About.frm)", "frmMain (Main.frm)"}, {{3, 3}, {4, 1}, {8, 4}}},
      {"other order", {"frmMain (Main.frm)", "frmAbout (About.frm)"}, {{8, 4}}},
      {"another form", {"frmAbout", "frmOther (Other.frm)"}, {{3, 3}, {8, 4}}},
  };
  WindowHandle project = 0;
  const WindowHandle tree = AddExplorer("Project - App", kSdiIDEPid, project);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTree(tree, {{"Forms", c.forms}, {"Class Modules", {"CData (Data.cls)"}}, {"User Controls", {"ucGrid (Grid.ctl)"}}});
    WindowHandle palette = 0, found = 0;
    std::vector<TreeFileRow> map;
    // The count returned equals the number of rows paired.
    ASSERT_EQ(GetProjectTreeViewHandles(palette, found, map), static_cast<int32_t>(c.rows.size()));
    EXPECT_EQ(found, tree);
    EXPECT_EQ(palette, project);
    ASSERT_EQ(map.size(), c.rows.size());
    for (size_t i = 0; i < map.size(); ++i) {
      EXPECT_EQ(map[i].Item, c.rows[i].Item) << i;
      EXPECT_EQ(map[i].File, c.rows[i].File) << i;
    }
  }
  desk.Trees[tree].clear();
  WindowHandle palette = 0, found = 0;
  // A stale row is put in first to show that an empty tree clears the map rather than appending to
  // it.
  std::vector<TreeFileRow> map{{9, 9}};
  EXPECT_EQ(GetProjectTreeViewHandles(palette, found, map), 0);
  EXPECT_TRUE(map.empty());
}

}  // namespace
}  // namespace kelm
