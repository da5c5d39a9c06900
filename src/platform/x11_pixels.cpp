// Pixel values to 0x00RRGGBB for the visuals an X server offers.
#include "platform/x11_pixels.h"

#include <X11/Xutil.h>

namespace kelm::platform::x11 {

bool UsesColormap(const Visual* visual) {
  const int kind = visual->c_class;
  return kind == PseudoColor || kind == StaticColor || kind == GrayScale || kind == StaticGray;
}

std::vector<uint32_t> ColormapEntries(Display* display, Colormap colormap, Visual* visual) {
  std::vector<uint32_t> rgb;
  if (!UsesColormap(visual) || visual->map_entries <= 0) return rgb;
  std::vector<XColor> colours(static_cast<size_t>(visual->map_entries));
  for (size_t i = 0; i < colours.size(); ++i) colours[i].pixel = i;
  XQueryColors(display, colormap, colours.data(), static_cast<int>(colours.size()));
  rgb.reserve(colours.size());
  for (const XColor& c : colours)
    rgb.push_back((static_cast<uint32_t>(c.red >> 8) << 16) | (static_cast<uint32_t>(c.green >> 8) << 8) |
                  static_cast<uint32_t>(c.blue >> 8));
  return rgb;
}

uint32_t PixelColours::Channel::Value(unsigned long pixel) const {
  if (max == 0) return 0;
  const unsigned long v = (pixel & mask) >> shift;
  return static_cast<uint32_t>((v * 255 + max / 2) / max);
}

namespace {
void SetChannel(unsigned long mask, unsigned long& m, int& shift, unsigned long& max) {
  m = mask;
  shift = 0;
  if (mask == 0) return;
  while (((mask >> shift) & 1) == 0) ++shift;
  max = mask >> shift;
}
}  // namespace

PixelColours::PixelColours(Display* display, Colormap colormap, Visual* visual) {
  indexed_ = UsesColormap(visual);
  if (indexed_) {
    entries_ = ColormapEntries(display, colormap, visual);
    return;
  }
  SetChannel(visual->red_mask, red_.mask, red_.shift, red_.max);
  SetChannel(visual->green_mask, green_.mask, green_.shift, green_.max);
  SetChannel(visual->blue_mask, blue_.mask, blue_.shift, blue_.max);
}

uint32_t PixelColours::Rgb(unsigned long pixel) const {
  if (indexed_) return pixel < entries_.size() ? entries_[pixel] : 0;
  return (red_.Value(pixel) << 16) | (green_.Value(pixel) << 8) | blue_.Value(pixel);
}

void CopyImage(XImage* image, const PixelColours& colours, std::vector<uint32_t>& target, int32_t targetWidth,
               int32_t left, int32_t top) {
  for (int y = 0; y < image->height; ++y) {
    uint32_t* row = target.data() + static_cast<size_t>(top + y) * static_cast<size_t>(targetWidth) + left;
    for (int x = 0; x < image->width; ++x) row[x] = colours.Rgb(XGetPixel(image, x, y));
  }
}

}  // namespace kelm::platform::x11
