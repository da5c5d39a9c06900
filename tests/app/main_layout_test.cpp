// The main window's layout for a client size and the splitter's limits, worked out without a window.
#include <gtest/gtest.h>

#include "app/main_layout.h"

namespace kelm {
namespace {

struct LayoutCase {
  const char* name;
  MainLayoutInput in;
  LayoutRect tree, border;
  SplitterZoneRec splitter;
  std::array<int32_t, 4> buttonLeft;
  int32_t buttonTop;
  int32_t firstLine, lastLine;  // PanelLineY(1) and (12)
};

TEST(MainLayoutTest, TreePanelSplitterButtonsAndLines) {
  const LayoutCase cases[] = {
      {"usual window", {640, 420, 4, 0.39, 81, 25}, {4, 4, 245, 383}, {253, 6, 383, 381}, {249, 253, 4, 387},
       {66, 208, 350, 492}, 391, 12, 364},
      // 100 x 0.125 = 12.5 rounds to the even 12, as the window's rounding does.
      {"half pixel rounds to even", {112, 300, 4, 0.125, 20, 20}, {4, 4, 12, 268}, {20, 6, 88, 266},
       {16, 20, 4, 272}, {9, 33, 57, 81}, 276, 12, 254},
      {"narrow tree", {800, 600, 4, 0.1, 81, 25}, {4, 4, 79, 563}, {87, 6, 709, 561}, {83, 87, 4, 567},
       {98, 272, 446, 620}, 571, 12, 529},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MainLayout l = LayOutMainWindow(c.in);
    EXPECT_EQ(l.tree, c.tree);
    EXPECT_EQ(l.border, c.border);
    EXPECT_EQ(l.splitter, c.splitter);
    EXPECT_EQ(l.buttonLeft, c.buttonLeft);
    EXPECT_EQ(l.buttonTop, c.buttonTop);
    EXPECT_EQ(l.panelLineY[1], c.firstLine);
    EXPECT_EQ(l.panelLineY[12], c.lastLine);
    // The panel's lines stay inside its frame, above the buttons.
    EXPECT_LT(l.panelLineY[12], l.border.Top + l.border.Height);
  }
  EXPECT_EQ(MinimumMainWidth(4, 81), 364);  // 8 + 356.4
}

TEST(MainLayoutTest, SplitterDragStopsAtATenthFromEitherSide) {
  double f = 0.39;
  // Dragged on to 85% and then to 95% of the width: the tree stops at the last allowed place.
  for (int x : {544, 608}) f = DraggedTreeFraction(x, 640, f);
  EXPECT_DOUBLE_EQ(f, 0.85);
  for (int x : {64, 32}) f = DraggedTreeFraction(x, 640, f);
  EXPECT_DOUBLE_EQ(f, 0.1);
  EXPECT_DOUBLE_EQ(DraggedTreeFraction(576, 640, 0.3), 0.9);
  EXPECT_DOUBLE_EQ(DraggedTreeFraction(100, 0, 0.3), 0.3);
}

TEST(MainLayoutTest, SplitterZoneGrabsOnItsEdgesButShowsTheArrowOnlyInside) {
  const SplitterZoneRec zone{249, 253, 4, 387};
  EXPECT_TRUE(InSplitterZone(zone, 249, 4));
  EXPECT_TRUE(InSplitterZone(zone, 253, 387));
  EXPECT_FALSE(InSplitterZone(zone, 254, 100));
  EXPECT_FALSE(InSplitterZone(zone, 250, 388));
  EXPECT_FALSE(OverSplitter(zone, 249, 100));
  EXPECT_FALSE(OverSplitter(zone, 253, 100));
  EXPECT_TRUE(OverSplitter(zone, 251, 4));
  EXPECT_TRUE(OverSplitter(zone, 251, 387));
}

}  // namespace
}  // namespace kelm
