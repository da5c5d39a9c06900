// Tab strips: access characters, the initial tab, keys and clicks, drawing.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFrame>
#include <QPaintEvent>

#include "core/shell.h"
#include "app/tabstrip.h"
#include "platform/screen.h"
#include "testing.h"

namespace kelm {
namespace {

std::string Hotkeys(const std::string& list) {
  TabStruct t;
  ParseTabCaptions(t, list);
  AssignHotkeys(t);
  std::string keys;
  for (int i = 0; i < t.TabCount; ++i) {
    int32_t pos = t.HotkeyPos[static_cast<size_t>(i)];
    keys += pos > 0 ? t.Captions[static_cast<size_t>(i)].substr(static_cast<size_t>(pos - 1), 1) : "-";
  }
  return keys;
}

TEST(TabHotkeys, FirstFreeCharacterOfEachCaption) {
  EXPECT_EQ(Hotkeys("Design Mode|Runtime"), "DR");
  EXPECT_EQ(Hotkeys("Table|Columns|Headers|Rows|Borders|Shading"), "TCHRBS");
  EXPECT_EQ(Hotkeys("Spacing|Pagination|Borders|Shading|Tabs"), "SPBhT");
  EXPECT_EQ(Hotkeys("Definition|Intro Topic|Enum Topics"), "DIE");
  EXPECT_EQ(Hotkeys("Type/Name|Margins|Layout|Numbering"), "TMLN");
  EXPECT_EQ(Hotkeys("Document Generation|Hypertext Generation"), "DH");
  EXPECT_EQ(Hotkeys("Output Dirs|App Paths|Help System|Retain...|Interface"), "OAHRI");
  EXPECT_EQ(Hotkeys("Project|File|Routine|Identifier|Tests|Other"), "PFRITO");
  EXPECT_EQ(Hotkeys("Configure|Edit|Write|"), "CEW");
  // Characters of any kind count; a caption with none left gets none.
  EXPECT_EQ(Hotkeys("ab|AB|b a|"), "aB ");
  EXPECT_EQ(Hotkeys("A|a|a."), "A-.");
  EXPECT_EQ(Hotkeys(""), "-");
}

TEST(TabHotkeys, AStripHoldsAtMostElevenTabs) {
  TabStruct t;
  ParseTabCaptions(t, "a|b|c|d|e|f|g|h|i|j|k|l|m");
  EXPECT_EQ(t.TabCount, kMaxTabs);
  EXPECT_EQ(t.Captions[10], "k");
  t.StripWidth = 1100;
  t.TabLeft = 15;
  ComputeTabX(t);
  EXPECT_EQ(t.TabX[11], 1115);
}

// A tabbed dialog of 400 x 300 pixels with one frame per tab.
class TabbedDialog : public QDialog {
 public:
  explicit TabbedDialog(int frames) {
    resize(400, 300);
    for (int i = 0; i < frames; ++i) {
      auto* f = new QFrame(this);
      f->setObjectName(QString("fraTab(%1)").arg(i));
      f->resize(360, 200);
    }
  }
  QWidget* Frame(int i) { return findChild<QWidget*>(QString("fraTab(%1)").arg(i)); }
  int Visible() {
    for (int i = 0;; ++i) {
      QWidget* f = Frame(i);
      if (!f) return -1;
      if (!f->isHidden()) return i;
    }
  }
  TabStruct tabs;

 protected:
  void paintEvent(QPaintEvent*) override { DrawTabs(this, tabs); }
};

class TabStripTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    platform::SetScreenForTests({0, 0, 15360, 11520}, 15360, 11520, 15);
  }
  void TearDown() override {
    platform::SetScreenForTests({}, 0, 0, 0);
    ProgramFixture::TearDown();
  }
};

TEST_F(TabStripTest, InitialTabFollowsRetainLastTab) {
  Settings& s = CurrentSettings();
  s.Windows[6].LastTab = 3;
  s.General[gen::RetainLastTab] = gen::RetainBetweenSessions;
  {
    TabbedDialog d(5);
    InitTabStruct(&d, d.tabs, "Spacing|Pagination|Borders|Shading|Tabs", 6);
    EXPECT_EQ(d.tabs.CurrentTab, 3);
    EXPECT_EQ(d.Visible(), 3);
    // Defaults of the geometry; the frames stand below the strip, centred.
    EXPECT_EQ(d.tabs.StripWidth, 6000 - 30);
    EXPECT_EQ(d.tabs.BoxHeight, 3000 + 300 + 180);
    EXPECT_EQ(d.Frame(0)->pos(), QPoint(20, (30 + 300 + 60) / 15));
  }
  s.Windows[6].LastTab = 5;  // no longer exists
  TabbedDialog d2(5);
  InitTabStruct(&d2, d2.tabs, "Spacing|Pagination|Borders|Shading|Tabs", 6);
  EXPECT_EQ(d2.tabs.CurrentTab, 0);
  s.Windows[6].LastTab = 2;
  s.General[gen::RetainLastTab] = gen::RetainNo;
  TabbedDialog d3(5);
  InitTabStruct(&d3, d3.tabs, "Spacing|Pagination|Borders|Shading|Tabs", 6);
  EXPECT_EQ(d3.tabs.CurrentTab, 0);
  EXPECT_EQ(d3.Visible(), 0);
}

TEST_F(TabStripTest, KeysAndClicksChangeTabsAfterTheFirstDraw) {
  TabbedDialog d(5);
  InitTabStruct(&d, d.tabs, "Spacing|Pagination|Borders|Shading|Tabs", 6);
  d.grab();  // the first draw fills the tab edges and the access codes
  TabStruct& t = d.tabs;
  EXPECT_EQ(t.TabX[0], 15);
  EXPECT_EQ(t.TabX[1], 15 + 1194);
  EXPECT_EQ(t.TabX[5], 15 + 5970);
  EXPECT_EQ(t.HotkeyCode[3], 'H');

  int key = 'H';
  EXPECT_EQ(CheckChangeTab(&d, t, key, kAltMask, 0, 0, 0, 6), 3);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(d.Visible(), 3);
  EXPECT_EQ(CurrentSettings().Windows[6].LastTab, 3);

  key = 'Z';  // no access character: the key stays with the dialog
  EXPECT_EQ(CheckChangeTab(&d, t, key, kAltMask, 0, 0, 0, 6), -1);
  EXPECT_EQ(key, 'Z');
  key = 'H';  // Ctrl+Alt is not Alt alone
  EXPECT_EQ(CheckChangeTab(&d, t, key, kAltMask | kCtrlMask, 0, 0, 0, 6), -1);

  key = 'T';
  EXPECT_EQ(CheckChangeTab(&d, t, key, kAltMask, 0, 0, 0, 6), 4);
  key = kKeyTab;  // Ctrl+Tab on the last tab shows the first
  EXPECT_EQ(CheckChangeTab(&d, t, key, kCtrlMask, 0, 0, 0, 6), 0);
  EXPECT_EQ(key, 0);
  key = kKeyTab;
  EXPECT_EQ(CheckChangeTab(&d, t, key, kShiftMask | kCtrlMask, 0, 0, 0, 6), -1);

  int none = 0;
  EXPECT_EQ(CheckChangeTab(&d, t, none, 0, 1, 1300, 200, 6), 1);
  EXPECT_EQ(d.Visible(), 1);
  EXPECT_EQ(CheckChangeTab(&d, t, none, 0, 2, 5900, 40, 6), 4);  // any button
  EXPECT_EQ(CheckChangeTab(&d, t, none, 0, 1, 15, 200, 6), -1);   // on the strip's left edge
  EXPECT_EQ(CheckChangeTab(&d, t, none, 0, 1, 1300, 330, 6), -1);  // below the band
  EXPECT_EQ(CheckChangeTab(&d, t, none, 0, 1, 6100, 200, 6), -1);  // right of the strip
  EXPECT_EQ(d.tabs.CurrentTab, 4);
  EXPECT_EQ(d.Visible(), 4);
}

TEST_F(TabStripTest, ATabSetThatChangesIsSetUpAgain) {
  TabbedDialog d(3);
  InitTabStruct(&d, d.tabs, "Definition|Intro Topic|Enum Topics", 2);
  int none = 0;
  d.grab();
  EXPECT_EQ(CheckChangeTab(&d, d.tabs, none, 0, 1, 5000, 200, 2), 2);
  d.tabs = TabStruct{};
  d.Frame(2)->hide();
  InitTabStruct(&d, d.tabs, "Definition|Topic", 2);
  EXPECT_EQ(d.tabs.TabCount, 2);
  EXPECT_EQ(d.tabs.TabX[2], 0);  // drawn again before use
  d.grab();
  EXPECT_EQ(d.tabs.TabX[2], 15 + 5970);
  EXPECT_EQ(d.tabs.HotkeyCode[1], 'T');
}

TEST(VBKeys, QtKeysAsVisualBasicCodes) {
  EXPECT_EQ(VBKeyCode(Qt::Key_H), 'H');
  EXPECT_EQ(VBKeyCode(Qt::Key_7), '7');
  EXPECT_EQ(VBKeyCode(Qt::Key_F1), kKeyF1);
  EXPECT_EQ(VBKeyCode(Qt::Key_Backtab), kKeyTab);
  EXPECT_EQ(VBKeyCode(Qt::Key_Escape), 27);
  EXPECT_EQ(VBKeyCode(Qt::Key_Eacute), 0xC9);
  EXPECT_EQ(VBKeyCode(Qt::Key_MediaPlay), 0);
  EXPECT_EQ(VBShift(Qt::AltModifier), kAltMask);
  EXPECT_EQ(VBShift(Qt::ShiftModifier | Qt::ControlModifier), kShiftMask | kCtrlMask);
}

}  // namespace
}  // namespace kelm
