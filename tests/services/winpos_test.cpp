// Window slots: placement codes, stored places, docking, the on-screen rule and saving.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QtTest/qtestspontaneevent.h>
#include <cmath>

#include "core/shell.h"
#include "app/winpos.h"
#include "testing.h"

namespace kelm {
namespace {

// A work area with the task bar on the left: 1024 x 738 pixels from x 60.
const platform::WorkAreaRec kWA{900, 0, 14460, 11070};
const WindowPlacement kWindow{3000, 2000, 4500, 3000, 0};

WindowStatus Slot(int32_t left, int32_t top, int32_t width = 0, int32_t height = 0, int32_t state = 0,
                  int32_t flag = 0) {
  WindowStatus s;
  s.Left = left;
  s.Top = top;
  s.Width = width;
  s.Height = height;
  s.WindowState = state;
  s.Flag = flag;
  return s;
}

TEST(RestoreWindowStatus, PlacementCodesAreRelativeToTheWorkArea) {
  struct Case {
    int32_t code, left, top;
  } cases[] = {
      {-1, 900 + (14460 - 4500) / 2, static_cast<int32_t>((11070 - 3000) / 2.5)},
      {-2, 900, 0},
      {-3, 900 + 14460 - 4500, 0},
      {-4, 900 + 14460 - 4500, 11070 - 3000},  // right edge on the screen's right edge
      {-5, 900, 11070 - 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // A code moves the window and restores nothing else.
    RestoreResult r = RestoreWindowStatus(Slot(c.code, 99, 99, 99, 2), kWindow, true, kWA, true, {5, 5}, true);
    EXPECT_TRUE(r.move);
    EXPECT_EQ(r.Left, c.left);
    EXPECT_EQ(r.Top, c.top);
    EXPECT_FALSE(r.resize);
    EXPECT_FALSE(r.setState);
  }
  RestoreResult other = RestoreWindowStatus(Slot(-9, 0), kWindow, true, kWA, false, {}, true);
  EXPECT_FALSE(other.move || other.resize || other.setState);
}

TEST(RestoreWindowStatus, NothingStoredLeavesTheWindowAlone) {
  RestoreResult r = RestoreWindowStatus(Slot(100, -100, 50, -50), kWindow, true, kWA, false, {}, true);
  EXPECT_FALSE(r.move || r.resize || r.setState);
}

TEST(RestoreWindowStatus, SizeOnlyForSizableWindowsAndOnlyWhatDiffers) {
  RestoreResult fixed = RestoreWindowStatus(Slot(2000, 1500, 6000, 5000, 0), kWindow, false, kWA, false, {}, true);
  EXPECT_FALSE(fixed.resize);
  EXPECT_EQ(fixed.Left, 2000);
  EXPECT_EQ(fixed.Top, 1500);
  RestoreResult widthOnly = RestoreWindowStatus(Slot(2000, 1500, 6000, 3000), kWindow, true, kWA, false, {}, true);
  EXPECT_TRUE(widthOnly.resize);
  EXPECT_EQ(widthOnly.Width, 6000);
  EXPECT_EQ(widthOnly.Height, 3000);
  RestoreResult noHeight = RestoreWindowStatus(Slot(2000, 1500, 6000, 0, 2), kWindow, true, kWA, false, {}, true);
  EXPECT_EQ(noHeight.Height, 3000);
  EXPECT_TRUE(noHeight.setState);
  EXPECT_EQ(noHeight.WindowState, 2);
  // An absurd stored size (a damaged settings file) is cut to the work area.
  RestoreResult huge =
      RestoreWindowStatus(Slot(900, 0, INT32_MAX, 300000000), kWindow, true, kWA, false, {}, true);
  EXPECT_TRUE(huge.resize);
  EXPECT_EQ(huge.Width, kWA.Width);
  EXPECT_EQ(huge.Height, kWA.Height);
}

// 600 x 400 pixels inside a frame that adds 4 x 26: the slot keeps the inner size,
// which a window can be given before it is framed, and a code places the outer rectangle.
TEST(RestoreWindowStatus, AFramedWindowIsSavedAndRestoredByItsInnerSize) {
  const WindowPlacement framed{3000, 2000, 9060, 6390, 0, 60, 390};
  WindowStatus slot;
  SaveWindowStatus(slot, framed, true);
  EXPECT_EQ(slot.Width, 9000);
  EXPECT_EQ(slot.Height, 6000);
  RestoreResult beforeShow = RestoreWindowStatus(slot, kWindow, true, kWA, false, {}, true);
  EXPECT_TRUE(beforeShow.resize);
  EXPECT_EQ(beforeShow.Width, 9000);
  EXPECT_EQ(beforeShow.Height, 6000);
  EXPECT_EQ(beforeShow.Left, 3000);
  EXPECT_EQ(beforeShow.Top, 2000);
  EXPECT_FALSE(RestoreWindowStatus(slot, framed, true, kWA, false, {}, true).resize);
  RestoreResult centred = RestoreWindowStatus(Slot(-1, 0), framed, true, kWA, false, {}, true);
  EXPECT_EQ(centred.Left, 900 + (14460 - 9060) / 2);
  EXPECT_EQ(centred.Top, static_cast<int32_t>(std::lround((11070 - 6390) / 2.5)));
}

TEST(RestoreWindowStatus, DockingPlacesWindowsAtTheDockPointUnlessExempt) {
  const DockPointRec dock{7000, 1200};
  RestoreResult docked = RestoreWindowStatus(Slot(2000, 1500, 0, 0), kWindow, true, kWA, true, dock, true);
  EXPECT_EQ(docked.Left, 7000);
  EXPECT_EQ(docked.Top, 1200);
  // The capture window and the insert-alias dialog carry a flag; the main window is exempt.
  RestoreResult flagged = RestoreWindowStatus(Slot(2000, 1500, 0, 0, 0, -1), kWindow, true, kWA, true, dock, true);
  EXPECT_EQ(flagged.Left, 2000);
  RestoreResult main = RestoreWindowStatus(Slot(2000, 1500, 0, 0), kWindow, true, kWA, true, dock, false);
  EXPECT_EQ(main.Left, 2000);
  RestoreResult off = RestoreWindowStatus(Slot(2000, 1500, 0, 0), kWindow, true, kWA, false, dock, true);
  EXPECT_EQ(off.Left, 2000);
}

TEST(RestoreWindowStatus, AWindowWhollyOffTheWorkAreaIsBroughtBack) {
  // Remembered on a second screen to the right.
  RestoreResult right = RestoreWindowStatus(Slot(20000, 3000, 0, 0), kWindow, true, kWA, false, {}, true);
  EXPECT_EQ(right.Left, 900 + 14460 - 4500);
  EXPECT_EQ(right.Top, 3000);
  RestoreResult above = RestoreWindowStatus(Slot(3000, -5000, 0, 0), kWindow, true, kWA, false, {}, true);
  EXPECT_EQ(above.Left, 3000);
  EXPECT_EQ(above.Top, 0);
  // Partly visible stays where it was.
  RestoreResult partly = RestoreWindowStatus(Slot(13000, 3000, 0, 0), kWindow, true, kWA, false, {}, true);
  EXPECT_EQ(partly.Left, 13000);
  // Wider than the work area: its left edge goes to the work area's left edge.
  RestoreResult wide = RestoreWindowStatus(Slot(30000, 100, 20000, 0), kWindow, true, kWA, false, {}, true);
  EXPECT_EQ(wide.Left, 900);
}

TEST(SaveWindowStatus, MinimisedSavesNothingMaximisedOnlyItsState) {
  WindowStatus slot = Slot(1, 2, 3, 4, 0);
  slot.LastTab = 3;
  const WindowStatus before = slot;
  SaveWindowStatus(slot, {5000, 6000, 7000, 8000, 1}, true);
  EXPECT_EQ(slot, before);
  SaveWindowStatus(slot, {5000, 6000, 7000, 8000, 2}, true);
  EXPECT_EQ(slot.Left, 1);
  EXPECT_EQ(slot.Width, 3);
  EXPECT_EQ(slot.WindowState, 2);
  SaveWindowStatus(slot, {5000, 6000, 7000, 8000, 0}, false);
  EXPECT_EQ(slot.Left, 5000);
  EXPECT_EQ(slot.Top, 6000);
  EXPECT_EQ(slot.Width, 3);  // a fixed window keeps no size
  EXPECT_EQ(slot.WindowState, 0);
  SaveWindowStatus(slot, {5000, 6000, 7000, 8000, 0}, true);
  EXPECT_EQ(slot.Width, 7000);
  EXPECT_EQ(slot.Height, 8000);
  EXPECT_EQ(slot.LastTab, 3);
}

class WindowSlotTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    platform::SetScreenForTests(kWA, 15360, 11520, 15);
    GetWorkArea();
  }
  void TearDown() override {
    platform::SetScreenForTests({}, 0, 0, 0);
    WorkArea = {};
    ProgramFixture::TearDown();
  }
};

TEST_F(WindowSlotTest, SaveAndRestoreAWindowThroughItsSlot) {
  Settings& s = CurrentSettings();
  s.General[gen::RetainWindowPos] = gen::RetainDuringSession;
  QDialog a;
  a.setGeometry(200, 150, 300, 200);
  GetPut_WindowStatus(1, &a, 6);
  EXPECT_EQ(s.Windows[6].Left, 3000);
  EXPECT_EQ(s.Windows[6].Top, 2250);
  EXPECT_EQ(s.Windows[6].Width, 4500);
  EXPECT_EQ(s.Windows[6].Height, 3000);
  QDialog b;
  b.resize(100, 100);
  GetPut_WindowStatus(0, &b, 6);
  EXPECT_EQ(b.geometry(), QRect(200, 150, 300, 200));
  // A fixed-size window keeps its size.
  QDialog fixed;
  fixed.setFixedSize(120, 90);
  GetPut_WindowStatus(0, &fixed, 6);
  EXPECT_EQ(fixed.geometry(), QRect(200, 150, 120, 90));
}

TEST_F(WindowSlotTest, WithoutRetainNothingIsSavedButRestoreStillWorks) {
  Settings& s = CurrentSettings();
  s.General[gen::RetainWindowPos] = gen::RetainNo;
  s.Windows[14] = Slot(-4, 0);
  QDialog d;
  d.resize(300, 200);
  GetPut_WindowStatus(0, &d, 14);
  EXPECT_EQ(d.pos(), QPoint((900 + 14460) / 15 - 300, 11070 / 15 - 200));
  d.move(10, 10);
  GetPut_WindowStatus(1, &d, 14);
  EXPECT_EQ(s.Windows[14].Left, -4);
  // Slots outside 0 to 27 are ignored.
  GetPut_WindowStatus(0, &d, 28);
  EXPECT_EQ(d.pos(), QPoint(10, 10));
}

TEST_F(WindowSlotTest, PlacementHelpers) {
  QDialog owner, d;
  owner.setGeometry(100, 100, 400, 300);
  d.resize(200, 100);
  CenterFormOverForm(&d, &owner);
  EXPECT_EQ(d.pos(), QPoint(200, 200));
  CenterFormOnScreen(&d);
  EXPECT_EQ(d.pos(), QPoint((1024 - 200) / 2, static_cast<int>((768 - 100) / 2.5 + 0.5)));
  PositionFormNearPoint(1500, 3000, &d);
  EXPECT_EQ(d.pos(), QPoint(100 + 23, 200 + 24));
  QWidget panel(&owner);
  panel.setGeometry(150, 20, 200, 200);
  SetDockPoint(&panel);
  EXPECT_EQ(DockPoint.Left, (100 + 150) * 15);
  EXPECT_EQ(DockPoint.Top, (100 + 20) * 15);
}

TEST_F(WindowSlotTest, WithoutItsCloseEntryOnlyTheProgramClosesAWindow) {
  QDialog d;
  RemoveSysMenuItems(&d);
  EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
  d.show();
  QCloseEvent asked;  // a close the window system asks for
  QSpontaneKeyEvent::setSpontaneous(&asked);
  qApp->notify(&d, &asked);  // as the window system delivers it
  EXPECT_FALSE(asked.isAccepted());
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(d.close());
  EXPECT_FALSE(d.isVisible());
}

TEST_F(WindowSlotTest, AFrameAroundTwoControlsReachesFurtherRightAndDown) {
  QDialog d;
  QWidget first(&d), last(&d);
  first.setGeometry(10, 20, 50, 20);
  last.setGeometry(100, 80, 60, 30);
  FrameRect r = FrameAroundControls(&d, &first, &last, 120);
  EXPECT_EQ(r.Left, 150 - 120);
  EXPECT_EQ(r.Top, 300 - 120);
  EXPECT_EQ(r.Right, 2400 + 240);
  EXPECT_EQ(r.Bottom, 1650 + 240);
}

}  // namespace
}  // namespace kelm
