// The recent-files list and its menu items.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <filesystem>

#include "app/recent.h"
#include "core/shell.h"
#include "testing.h"

namespace kelm {
namespace {

using List = std::array<std::string, 10>;

TEST(RecentList, NewestFirstWithinTheSize) {
  List l{"/a.kmd", "/b.kmd", "/c.kmd", "/d.kmd"};
  EXPECT_FALSE(PutRecentFile(l, 4, "/a.kmd"));  // already first: nothing happens
  EXPECT_EQ(l[0], "/a.kmd");
  EXPECT_TRUE(PutRecentFile(l, 4, "/c.kmd"));  // found third: moves up
  EXPECT_EQ(l, (List{"/c.kmd", "/a.kmd", "/b.kmd", "/d.kmd"}));
  // Names that differ by the case of a letter are different files.
  EXPECT_TRUE(PutRecentFile(l, 4, "/C.kmd"));
  EXPECT_EQ(l, (List{"/C.kmd", "/c.kmd", "/a.kmd", "/b.kmd"}));
  EXPECT_TRUE(PutRecentFile(l, 4, "/e.kmd"));  // a fifth file drops the fourth
  EXPECT_EQ(l, (List{"/e.kmd", "/C.kmd", "/c.kmd", "/a.kmd"}));
  EXPECT_TRUE(PutRecentFile(l, 4, "/c.kmd"));
  EXPECT_EQ(l, (List{"/c.kmd", "/e.kmd", "/C.kmd", "/a.kmd"}));
  EXPECT_TRUE(PutRecentFile(l, 4, ""));
  EXPECT_EQ(l[0], "/c.kmd");
  List empty{};
  EXPECT_TRUE(PutRecentFile(empty, 0, "/x.kmt"));  // a list of size 0 still takes it
  EXPECT_EQ(empty[0], "/x.kmt");
  RemoveRecentEntry(l, 4, 2);
  EXPECT_EQ(l, (List{"/c.kmd", "/C.kmd", "/a.kmd", ""}));
  RemoveRecentEntry(l, 4, 9);  // beyond the list: nothing
  EXPECT_EQ(l[2], "/a.kmd");
}

TEST(RecentList, Captions) {
  EXPECT_EQ(RecentFileCaption(1, "/work/App.kmd", true), "&1 /work/App.kmd");
  EXPECT_EQ(RecentFileCaption(10, "/work/App.kmd", false), "&10 App.kmd");
  EXPECT_EQ(RecentFileCaption(2, "/work/R&D/App.kmd", true), "&2 /work/R&&D/App.kmd");
}

class RecentMenuTest : public testing::ProgramFixture {
 protected:
  QAction* Item(int i) {
    for (QAction* a : menu.actions())
      if (a->objectName() == QString("mnuFile(%1)").arg(12 + i)) return a;
    return nullptr;
  }
  QMenu menu;
};

TEST_F(RecentMenuTest, TheMenuFollowsTheList) {
  Settings& s = CurrentSettings();
  s.General[gen::NumRecentFiles] = 4;
  s.General[gen::ShowPaths] = 0;
  s.RecentFiles = {"/p/one.kmd", "/p/two.kmt"};
  ShowRecentFilesMenu(&menu, 12);
  ASSERT_NE(Item(0), nullptr);
  EXPECT_TRUE(Item(0)->isSeparator());
  EXPECT_TRUE(Item(0)->isVisible());
  EXPECT_EQ(Item(1)->text(), "&1 one.kmd");
  EXPECT_EQ(Item(2)->text(), "&2 two.kmt");
  EXPECT_TRUE(Item(2)->isVisible());
  EXPECT_FALSE(Item(3)->isVisible());
  EXPECT_FALSE(Item(10)->isVisible());

  s.General[gen::ShowPaths] = 1;
  ManageRecentFiles(&menu, 12, "/p/three.kmd");
  EXPECT_EQ(Item(1)->text(), "&1 /p/three.kmd");
  EXPECT_EQ(Item(3)->text(), "&3 /p/two.kmt");
  EXPECT_TRUE(Item(3)->isVisible());
  // Opening the file that is first already leaves the menu untouched.
  s.General[gen::ShowPaths] = 0;
  ManageRecentFiles(&menu, 12, "/p/three.kmd");
  EXPECT_EQ(Item(1)->text(), "&1 /p/three.kmd");
  EXPECT_EQ(s.RecentFiles[0], "/p/three.kmd");
  // Another file whose name differs in letter case only gets an entry of its own.
  ManageRecentFiles(&menu, 12, "/P/THREE.KMD");
  EXPECT_EQ(Item(1)->text(), "&1 THREE.KMD");
  EXPECT_EQ(Item(2)->text(), "&2 three.kmd");
  EXPECT_EQ(s.RecentFiles[1], "/p/three.kmd");
}

TEST_F(RecentMenuTest, LoweringTheSizeForgetsTheRest) {
  Settings& s = CurrentSettings();
  s.General[gen::NumRecentFiles] = 10;
  s.General[gen::ShowPaths] = 1;
  for (int i = 0; i < 10; ++i) s.RecentFiles[static_cast<size_t>(i)] = "/f" + std::to_string(i + 1) + ".kmd";
  ShowRecentFilesMenu(&menu, 12);
  EXPECT_EQ(Item(10)->text(), "&10 /f10.kmd");
  EXPECT_TRUE(Item(10)->isVisible());
  s.General[gen::NumRecentFiles] = 3;
  ShowRecentFilesMenu(&menu, 12);
  for (int i = 4; i <= 10; ++i) {
    EXPECT_FALSE(Item(i)->isVisible()) << i;
    EXPECT_EQ(s.RecentFiles[static_cast<size_t>(i - 1)], "") << i;
  }
  EXPECT_TRUE(Item(3)->isVisible());
  // Items are made once.
  EXPECT_EQ(menu.actions().size(), 11);
}

TEST_F(RecentMenuTest, AMissingFileIsRemovedWhenChosen) {
  Settings& s = CurrentSettings();
  s.General[gen::NumRecentFiles] = 4;
  s.General[gen::ShowPaths] = 1;
  programDir->Write("kept.kmd", "x");
  s.RecentFiles = {programDir->File("kept.kmd"), "/gone/away.kmd", "/gone/too.kmt"};
  ShowRecentFilesMenu(&menu, 12);
  OpenRecentFile(&menu, 12, 2);
  EXPECT_EQ(s.RecentFiles[1], "/gone/too.kmt");
  EXPECT_EQ(s.RecentFiles[2], "");
  EXPECT_EQ(s.General[gen::NumRecentFiles], 4);
  EXPECT_EQ(Item(2)->text(), "&2 /gone/too.kmt");
  EXPECT_FALSE(Item(3)->isVisible());
  // Something that stands there and cannot be read is told, and stays on the list.
  std::filesystem::create_directory(programDir->File("folder.kmd"));
  s.RecentFiles[2] = programDir->File("folder.kmd");
  ShowRecentFilesMenu(&menu, 12);
  front.ExpectButton("folder.kmd can't be read (Is a directory)!", platform::mb::kOK);
  OpenRecentFile(&menu, 12, 3);
  EXPECT_EQ(s.RecentFiles[2], programDir->File("folder.kmd"));
}

}  // namespace
}  // namespace kelm
