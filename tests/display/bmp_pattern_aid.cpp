// Reading captured ".bmp" files and checking the stand-ins' quadrant patterns in them.
#include "bmp_pattern.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "testing.h"

namespace kelm::testing {

namespace {

// Reads four bytes at `at` as a little-endian value; each byte goes through unsigned char first so
// bytes of 0x80 and up are not sign-extended.
uint32_t BmpLe32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

}  // namespace

BmpInfo ReadBmp(const std::string& path) {
  BmpInfo info;
  const std::string b = ReadFile(path);
  // 54 bytes cover the 14-byte file header and the 40-byte info header, so the fixed offsets read
  // below are in range; otherwise width stays 0.
  if (b.size() < 54 || b.compare(0, 2, "BM") != 0) return info;
  info.width = static_cast<int32_t>(BmpLe32(b, 18));
  info.height = static_cast<int32_t>(BmpLe32(b, 22));
  info.bits = static_cast<int32_t>(BmpLe32(b, 28) & 0xFFFF);
  // Other depths and top-down files (negative height) keep their header values but get no colours.
  if (info.bits != 24 || info.width <= 0 || info.height <= 0) return info;
  const size_t offset = BmpLe32(b, 10);
  // Rows are padded to a multiple of four bytes: width 10 gives 30 bytes, rounded up to 32.
  const size_t row = (static_cast<size_t>(info.width) * 3 + 3) / 4 * 4;
  // Truncated pixel data leaves the colour map empty.
  if (b.size() < offset + row * static_cast<size_t>(info.height)) return info;
  for (int32_t y = 0; y < info.height; ++y)
    for (int32_t x = 0; x < info.width; ++x) {
      const size_t p = offset + row * static_cast<size_t>(y) + static_cast<size_t>(x) * 3;
      // Pixels are stored blue, green, red; packed here as 0xRRGGBB.
      const uint32_t rgb = static_cast<uint32_t>(static_cast<unsigned char>(b[p + 2])) << 16 |
                           static_cast<uint32_t>(static_cast<unsigned char>(b[p + 1])) << 8 |
                           static_cast<unsigned char>(b[p]);
      ColourArea& area = info.colours[rgb];
      ++area.pixels;
      area.sumX += x;
      // Rows run bottom-up, so file row y is image row height-1-y; with height 200, row 0 is y 199
      // from the top.
      area.sumY += info.height - 1 - y;
    }
  return info;
}

void ExpectQuadrants(const BmpInfo& info, const std::array<uint32_t, 4>& colours, std::pair<int, int> client,
                     const std::string& what) {
  // For a 300x200 client, quarter is 15000, so each quadrant colour needs at least 13500 pixels.
  const int64_t quarter = static_cast<int64_t>(client.first) * client.second / 4;
  // What the bitmap shows instead: its colours covering at least a tenth of a quarter.
  auto shown = [&] {
    std::string text = what + " (" + std::to_string(info.width) + "x" + std::to_string(info.height) + "):";
    char entry[40];
    for (const auto& [rgb, area] : info.colours)
      if (area.pixels >= quarter / 10) {
        std::snprintf(entry, sizeof entry, " %06X=%lld", rgb, static_cast<long long>(area.pixels));
        text += entry;
      }
    return text;
  };
  bool all = true;
  for (size_t q = 0; q < colours.size(); ++q) {
    const auto it = info.colours.find(colours[q]);
    const int64_t pixels = it == info.colours.end() ? 0 : it->second.pixels;
    EXPECT_GE(pixels, quarter * 9 / 10) << "quadrant " << q << " " << shown();
    all = all && it != info.colours.end();
  }
  // Centres are compared only when all four colours exist, so at() finds them and no pixel count
  // is zero.
  if (!all) return;
  const ColourArea& tl = info.colours.at(colours[0]);
  const ColourArea& br = info.colours.at(colours[3]);
  EXPECT_LT(tl.sumX / tl.pixels, br.sumX / br.pixels) << what;
  EXPECT_LT(tl.sumY / tl.pixels, br.sumY / br.pixels) << what;
}

}  // namespace kelm::testing
