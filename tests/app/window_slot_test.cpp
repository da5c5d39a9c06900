// A stored window slot never puts a title bar above the work area: a place above
// it is brought down onto it, in the slot's arithmetic and for the main window
// started from a settings file that holds such a slot.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/mainwindow.h"
#include "app/winpos.h"
#include "app_testing.h"
#include "core/shell.h"

namespace kelm {
namespace {

TEST(WindowSlotTest, ATitleBarAboveTheWorkAreaIsBroughtOntoIt) {
  const platform::WorkAreaRec wa{0, 450, 19200, 14400};  // a panel 30 pixels high at the top
  const WindowPlacement window{3000, 2000, 6900, 6900, 0};
  struct Case {
    int32_t left, top;
    bool move;
    int32_t expectLeft, expectTop;
  } cases[] = {
      {3000, 0, true, 3000, 450},      // under the panel
      {3000, 300, true, 3000, 450},    // partly under it
      {3000, 450, true, 3000, 450},    // right below it: as stored
      {3000, 5000, true, 3000, 5000},  // further down: as stored
      {-15, -300, false, 0, 0},        // no placement code and no place: the window stays where it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    WindowStatus slot;
    slot.Left = c.left;
    slot.Top = c.top;
    slot.Width = 6900;
    slot.Height = 6900;
    const RestoreResult r = RestoreWindowStatus(slot, window, true, wa, false, {}, true);
    EXPECT_EQ(r.move, c.move);
    if (!c.move) continue;
    EXPECT_EQ(r.Left, c.expectLeft);
    EXPECT_EQ(r.Top, c.expectTop);
  }
}

class MainWindowSlotTest : public testing::AppFixture {};

TEST_F(MainWindowSlotTest, TheMainWindowStartsWithItsTitleBarOnTheScreen) {
  for (const char* stored : {"Kelm=-15,-300,6900,6900,0,0", "Kelm=600,-300,6900,6900,0,0"}) {
    SCOPED_TRACE(stored);
    testing::WriteFile(programDir->File("KELM.INI"),
                       std::string("[General]\r\nInit=103\r\n[Windows]\r\n") + stored + "\r\n");
    Restart();
    EXPECT_GE(MainForm->frameGeometry().top(), TwipsToPixelsY(WorkArea.Top));
  }
}

}  // namespace
}  // namespace kelm
