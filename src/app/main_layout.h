// The main window's layout worked out without a window: the tree on the left,
// the project-information panel on the right, the splitter between them and the
// four command buttons along the bottom (all in pixels of the client area).
#pragma once
#include <array>
#include <cstdint>

namespace kelm {

constexpr int kNumPanelLines = 12;

// The splitter keeps the tree between these shares of the client width.
constexpr double kMinTreeFraction = 0.1;
constexpr double kMaxTreeFraction = 0.9;

struct LayoutRect {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const LayoutRect&) const = default;
};

struct SplitterZoneRec {
  int32_t Left = 0, Right = 0, Top = 0, Bottom = 0;
  bool operator==(const SplitterZoneRec&) const = default;
};

struct MainLayoutInput {
  int32_t scaleWidth = 0, scaleHeight = 0;  // the client area
  int32_t margin = 4;                        // LayoutMargin
  double treeFraction = 0.39;
  int32_t buttonWidth = 0, buttonHeight = 0;
};

struct MainLayout {
  LayoutRect tree;
  LayoutRect border;  // the panel's frame
  SplitterZoneRec splitter;
  std::array<int32_t, 4> buttonLeft{};
  int32_t buttonTop = 0;
  std::array<int32_t, kNumPanelLines + 1> panelLineY{};  // 1..12
};

// The geometry of every part for a client area. Never fails; a client area too
// small for its parts gives zero or negative sizes, which the window clamps.
MainLayout LayOutMainWindow(const MainLayoutInput& in);

// The smallest client width the buttons fit in (pixels): two margins and 4.4 buttons.
int32_t MinimumMainWidth(int32_t margin, int32_t buttonWidth);

// The tree's new share of the width while the splitter is dragged to x; the old
// share when the pointer leaves the allowed range.
double DraggedTreeFraction(int32_t x, int32_t scaleWidth, double current);

// Whether a mouse press at (x, y) grabs the splitter (the zone's edges count).
bool InSplitterZone(const SplitterZoneRec& zone, int32_t x, int32_t y);
// Whether the pointer shows the sizing arrow over (x, y) (strictly inside left
// and right, edges included top and bottom).
bool OverSplitter(const SplitterZoneRec& zone, int32_t x, int32_t y);

}  // namespace kelm
