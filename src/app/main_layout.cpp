#include "app/main_layout.h"

#include "platform/vbrt.h"

namespace kelm {

namespace {

int32_t RoundLayout(double v) { return vb::CLngSat(v); }

}  // namespace

MainLayout LayOutMainWindow(const MainLayoutInput& in) {
  MainLayout out;
  const int32_t m = in.margin;
  const int32_t treeWidth = RoundLayout((in.scaleWidth - 3 * m) * in.treeFraction);
  const int32_t treeHeight = RoundLayout(in.scaleHeight - in.buttonHeight - 3 * m);
  out.tree = {m, m, treeWidth, treeHeight};
  out.border = {treeWidth + 2 * m, m + 2, in.scaleWidth - 3 * m - treeWidth, treeHeight - 2};
  out.splitter.Left = RoundLayout(out.border.Left - m);
  out.splitter.Right = out.splitter.Left + m;
  out.splitter.Top = m;
  out.splitter.Bottom = treeHeight + m;
  const int32_t gap = RoundLayout((in.scaleWidth - 3 * m - 4 * in.buttonWidth) / 5.0);
  for (int i = 0; i < 4; ++i) out.buttonLeft[static_cast<size_t>(i)] = m + gap * (i + 1) + 1 + i * in.buttonWidth;
  out.buttonTop = in.scaleHeight - (m + in.buttonHeight);
  const int32_t step = RoundLayout((out.buttonTop - 3 * m) / static_cast<double>(kNumPanelLines));
  for (int i = 1; i <= kNumPanelLines; ++i) out.panelLineY[static_cast<size_t>(i)] = 3 * m + step * (i - 1);
  return out;
}

int32_t MinimumMainWidth(int32_t margin, int32_t buttonWidth) { return RoundLayout(2 * margin + 4.4 * buttonWidth); }

double DraggedTreeFraction(int32_t x, int32_t scaleWidth, double current) {
  if (scaleWidth <= 0) return current;
  const double f = static_cast<double>(x) / scaleWidth;
  return f >= kMinTreeFraction && f <= kMaxTreeFraction ? f : current;
}

bool InSplitterZone(const SplitterZoneRec& zone, int32_t x, int32_t y) {
  return x >= zone.Left && x <= zone.Right && y >= zone.Top && y <= zone.Bottom;
}

bool OverSplitter(const SplitterZoneRec& zone, int32_t x, int32_t y) {
  return x > zone.Left && x < zone.Right && y >= zone.Top && y <= zone.Bottom;
}

}  // namespace kelm
