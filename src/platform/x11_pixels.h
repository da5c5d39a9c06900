// Screen pixels of an X11 display as 0x00RRGGBB: the colour of a pixel value
// under a visual (TrueColor and DirectColor through the visual's masks, colormap
// visuals through the default colormap's entries), and the colormap itself.
// Failures never throw: a pixel value outside the colormap reads as black, and a
// screen without a colormap has an empty palette.
#pragma once
#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace kelm::platform::x11 {

// True when the visual's pixel values index a colormap (PseudoColor and the like).
bool UsesColormap(const Visual* visual);

// The entries of a colormap as 0x00RRGGBB; empty for visuals without a colormap.
std::vector<uint32_t> ColormapEntries(Display* display, Colormap colormap, Visual* visual);

// Converts pixel values to 0x00RRGGBB for one visual.
class PixelColours {
 public:
  PixelColours(Display* display, Colormap colormap, Visual* visual);
  uint32_t Rgb(unsigned long pixel) const;

 private:
  struct Channel {
    unsigned long mask = 0;
    int shift = 0;
    unsigned long max = 0;
    uint32_t Value(unsigned long pixel) const;
  };
  bool indexed_ = false;
  std::vector<uint32_t> entries_;
  Channel red_, green_, blue_;
};

// Copies an image into rows of 0x00RRGGBB at (left, top) of a target that is
// targetWidth pixels wide.
void CopyImage(XImage* image, const PixelColours& colours, std::vector<uint32_t>& target, int32_t targetWidth,
               int32_t left, int32_t top);

}  // namespace kelm::platform::x11
