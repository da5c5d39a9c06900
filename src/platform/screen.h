// The screen: work area and twips per pixel.
#pragma once
#include <cstdint>

namespace kelm::platform {

struct WorkAreaRec {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // twips
};

// The available screen area (without panels and task bars) in twips; a
// 1024 x 768 screen at 96 DPI when no screen is known (no display, tests).
WorkAreaRec ScreenWorkArea();
// Whole screen size in twips.
int32_t ScreenWidthTwips();
int32_t ScreenHeightTwips();
// Twips per pixel from the screen's logical DPI (15 at 96 DPI).
int32_t TwipsPerPixelX();
int32_t TwipsPerPixelY();

// The screen's colour depth in bits per pixel; 24 when no screen is known.
int32_t ScreenColorDepth();
// Tests fix the colour depth; 0 restores the real screen.
void SetScreenDepthForTests(int32_t bits);

// Tests fix the screen: all values in twips; tpp 0 restores the real screen.
void SetScreenForTests(WorkAreaRec workArea, int32_t screenWidth, int32_t screenHeight, int32_t twipsPerPixel);

}  // namespace kelm::platform
