// Reading captured ".bmp" files in display tests: the header's size and depth,
// and for 24-bit files the area and centre of every colour, to check that a
// bitmap shows a stand-in window's pattern of four solid quadrants.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace kelm::testing {

struct ColourArea {
  int64_t pixels = 0;
  double sumX = 0, sumY = 0;  // for the centre, y from the top
};

struct BmpInfo {
  int32_t width = 0, height = 0, bits = 0;
  std::map<uint32_t, ColourArea> colours;  // 0xRRGGBB (24-bit files only)
};

// The file's header values and colours; width 0 when it is no readable ".bmp".
BmpInfo ReadBmp(const std::string& path);

// The four quadrant colours (top-left, top-right, bottom-left, bottom-right)
// each cover nearly a quarter of the client area (width, height), the top-left
// one above and left of the bottom-right one.
void ExpectQuadrants(const BmpInfo& info, const std::array<uint32_t, 4>& colours, std::pair<int, int> client,
                     const std::string& what);

}  // namespace kelm::testing
