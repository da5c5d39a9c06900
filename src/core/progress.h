// The progress bar that a dialog shows while a long operation runs inside it.
// Only one bar exists at a time.
#pragma once
#include <cstdint>

class QWidget;

namespace kelm {

struct ProgBarInfoRec {
  // The stored place (pixels), used when create is given no left edge.
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  QWidget* Handle = nullptr;  // the bar while it exists
  bool ControlsReady = false;
  int32_t Style = 0;
  // The bar's range and position as the platform's progress control keeps them.
  int32_t Max = 100, Position = 0, Step = 10;
};
extern ProgBarInfoRec ProgBarInfo;

namespace progbar {
constexpr int kCreate = 0, kSet = 1, kStep = 2, kDestroy = 3;
}

// 0 create (a: left in pixels, 0 or less for the stored place; b: height, 0 means
// 15), 1 set (range 0..a, position b; returns the previous position), 2 step
// (returns the previous position), 3 destroy (returns 1 when a bar was destroyed).
// Set, step and destroy do nothing and return 0 when no bar exists.
int32_t ProgBar(int action, QWidget* form, int32_t a, int32_t b);

}  // namespace kelm
