// Pixel values of true-colour X visuals (24, 16 and 15 bits) to 0x00RRGGBB.
#include <gtest/gtest.h>

#include "platform/x11_pixels.h"

namespace kelm::platform::x11 {
namespace {

Visual TrueColour(unsigned long red, unsigned long green, unsigned long blue) {
  Visual v{};
  v.c_class = TrueColor;
  v.red_mask = red;
  v.green_mask = green;
  v.blue_mask = blue;
  return v;
}

TEST(PixelColours, ChannelsScaleFromTheVisualsMasksToEightBits) {
  struct Case {
    const char* visual;
    unsigned long red, green, blue, pixel;
    uint32_t rgb;
  };
  const Case cases[] = {
      {"24", 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0x123456},
      {"24", 0xFF0000, 0x00FF00, 0x0000FF, 0xFF123456, 0x123456},  // bits outside the masks are ignored
      {"565", 0xF800, 0x07E0, 0x001F, 0xF800, 0xFF0000},
      {"565", 0xF800, 0x07E0, 0x001F, 0x07E0, 0x00FF00},
      {"565", 0xF800, 0x07E0, 0x001F, 0x001F, 0x0000FF},
      {"565", 0xF800, 0x07E0, 0x001F, 0xFFFF, 0xFFFFFF},
      {"565", 0xF800, 0x07E0, 0x001F, 0x8410, 0x848284},
      {"555", 0x7C00, 0x03E0, 0x001F, 0x7FFF, 0xFFFFFF},
      {"555", 0x7C00, 0x03E0, 0x001F, 0x4210, 0x848484},
      {"bgr", 0x0000FF, 0x00FF00, 0xFF0000, 0x0000FF, 0xFF0000},
  };
  for (const Case& c : cases) {
    Visual v = TrueColour(c.red, c.green, c.blue);
    const PixelColours colours(nullptr, 0, &v);
    EXPECT_EQ(colours.Rgb(c.pixel), c.rgb) << c.visual << " " << std::hex << c.pixel;
  }
}

TEST(PixelColours, TrueColourScreensHaveNoPalette) {
  Visual v = TrueColour(0xFF0000, 0x00FF00, 0x0000FF);
  EXPECT_FALSE(UsesColormap(&v));
  EXPECT_TRUE(ColormapEntries(nullptr, 0, &v).empty());
}

}  // namespace
}  // namespace kelm::platform::x11
