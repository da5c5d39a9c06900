// Window to bitmap file: the ".bmp" encoder with its colour reduction, and the
// capture that writes one window's picture through a temporary file.
#include "generate/bmp_capture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <system_error>

#include "core/errhandl.h"
#include "core/files.h"
#include "platform/channels.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/temporary_names.h"

namespace kelm {
namespace {

constexpr const char* kBmpFileProc = "WinBMPToFile";

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kHeadersSize = kFileHeaderSize + kInfoHeaderSize;

enum ColourDepth : int32_t { kMono = 1, kSixteen = 4, kTwoFiftySix = 8, kTrueColour = 24 };

int32_t SupportedDepth(int32_t depth) {
  return depth == kMono || depth == kSixteen || depth == kTwoFiftySix || depth == kTrueColour ? depth : kTwoFiftySix;
}

// The 16 standard colours in the order Windows numbers them.
constexpr std::array<uint32_t, 16> kStandardColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The 256-colour table, laid out as the Windows default palette is:
//   0-9     the first ten system colours (black, the dark standard colours, light
//           grey, money green C0DCC0 and sky blue A6CAF0);
//   10-225  a 6x6x6 colour cube, levels 00 33 66 99 CC FF, index 10 + 36r + 6g + b;
//   226-245 twenty greys between the cube's levels (k * 255 / 21, k = 1..20);
//   246-255 the last ten system colours (cream, medium grey, dark grey and the
//           bright standard colours ending in white).
// Pure colours appear in the system part first, so they map to those entries.
std::array<uint32_t, 256> MakeSystemTable() {
  std::array<uint32_t, 256> t{};
  constexpr std::array<uint32_t, 10> first = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080,
                                              0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0};
  constexpr std::array<uint32_t, 10> last = {0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00,
                                             0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  size_t i = 0;
  for (uint32_t c : first) t[i++] = c;
  for (uint32_t r = 0; r < 6; ++r)
    for (uint32_t g = 0; g < 6; ++g)
      for (uint32_t b = 0; b < 6; ++b) t[i++] = (r * 0x33) << 16 | (g * 0x33) << 8 | (b * 0x33);
  for (uint32_t k = 1; k <= 20; ++k) {
    const uint32_t v = k * 255 / 21;
    t[i++] = v << 16 | v << 8 | v;
  }
  for (uint32_t c : last) t[i++] = c;
  return t;
}

uint32_t Red(uint32_t c) { return (c >> 16) & 0xFF; }
uint32_t Green(uint32_t c) { return (c >> 8) & 0xFF; }
uint32_t Blue(uint32_t c) { return c & 0xFF; }

// Maps colours to the index of the nearest table entry (squared distance, the
// first of equals), remembering recent answers in a small direct-mapped cache.
class NearestColour {
 public:
  explicit NearestColour(std::vector<uint32_t> table) : table_(std::move(table)) { keys_.fill(kEmpty); }

  uint8_t operator()(uint32_t colour) {
    colour &= 0xFFFFFF;
    const size_t slot = ((colour * 2654435761u) >> 20) & (kSlots - 1);
    if (keys_[slot] != colour) {
      keys_[slot] = colour;
      values_[slot] = Search(colour);
    }
    return values_[slot];
  }

 private:
  static constexpr size_t kSlots = 4096;
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;  // never a 24-bit colour

  uint8_t Search(uint32_t colour) const {
    int64_t best = INT64_MAX;
    size_t bestIndex = 0;
    for (size_t i = 0; i < table_.size(); ++i) {
      const int64_t dr = int64_t(Red(colour)) - Red(table_[i]);
      const int64_t dg = int64_t(Green(colour)) - Green(table_[i]);
      const int64_t db = int64_t(Blue(colour)) - Blue(table_[i]);
      const int64_t d = dr * dr + dg * dg + db * db;
      if (d < best) {
        best = d;
        bestIndex = i;
        if (d == 0) break;
      }
    }
    return static_cast<uint8_t>(bestIndex);
  }

  std::vector<uint32_t> table_;
  std::array<uint32_t, kSlots> keys_{};
  std::array<uint8_t, kSlots> values_{};
};

// The colour table of a depth up to 8: the screen's palette when it has one
// (its first entries, black when it has fewer), otherwise the fixed table.
std::vector<uint32_t> ColourTable(int32_t depth, const std::vector<uint32_t>& palette) {
  const size_t count = size_t{1} << depth;
  std::vector<uint32_t> table;
  if (!palette.empty()) {
    table.assign(count, 0);
    for (size_t i = 0; i < count && i < palette.size(); ++i) table[i] = palette[i] & 0xFFFFFF;
  } else if (depth == kMono) {
    table = {0x000000, 0xFFFFFF};
  } else if (depth == kSixteen) {
    table.assign(kStandardColours.begin(), kStandardColours.end());
  } else {
    static const std::array<uint32_t, 256> system = MakeSystemTable();
    table.assign(system.begin(), system.end());
  }
  return table;
}

void Put16(std::string& b, uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

}  // namespace

std::string EncodeBmp(const platform::WindowPixels& pixels, int32_t depth, const std::vector<uint32_t>& palette) {
  const int32_t d = SupportedDepth(depth);
  const uint32_t width = static_cast<uint32_t>(std::max(0, pixels.Width));
  const uint32_t height = static_cast<uint32_t>(std::max(0, pixels.Height));
  const uint32_t rowBytes = (width * static_cast<uint32_t>(d) + 31) / 32 * 4;
  const uint32_t imageSize = rowBytes * height;
  const std::vector<uint32_t> table = d == kTrueColour ? std::vector<uint32_t>{} : ColourTable(d, palette);
  const uint32_t tableSize = static_cast<uint32_t>(table.size()) * 4;

  std::string b;
  b.reserve(kHeadersSize + tableSize + imageSize);
  b += "BM";
  Put32(b, kHeadersSize + tableSize + imageSize);
  Put16(b, 0);
  Put16(b, 0);
  Put32(b, kHeadersSize + tableSize);
  Put32(b, kInfoHeaderSize);
  Put32(b, width);
  Put32(b, height);  // positive: rows bottom-up
  Put16(b, 1);       // planes
  Put16(b, static_cast<uint32_t>(d));
  Put32(b, 0);  // no compression
  Put32(b, imageSize);
  Put32(b, 0);  // horizontal resolution
  Put32(b, 0);  // vertical resolution
  Put32(b, static_cast<uint32_t>(table.size()));
  Put32(b, 0);  // important colours
  for (uint32_t c : table) {
    b += static_cast<char>(Blue(c));
    b += static_cast<char>(Green(c));
    b += static_cast<char>(Red(c));
    b += '\0';
  }

  const size_t rowsStart = b.size();
  b.resize(rowsStart + imageSize, '\0');
  auto pixelAt = [&](uint32_t x, uint32_t y) -> uint32_t {
    const size_t i = size_t{y} * width + x;
    return i < pixels.Rgb.size() ? pixels.Rgb[i] & 0xFFFFFF : 0;  // missing pixels are black
  };
  // Black and white without a screen palette: the nearer of the two by luminance.
  const bool byLuminance = d == kMono && palette.empty();
  NearestColour nearest(table);
  for (uint32_t y = 0; y < height; ++y) {
    char* row = b.data() + rowsStart + size_t{height - 1 - y} * rowBytes;
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t c = pixelAt(x, y);
      if (d == kTrueColour) {
        row[3 * x] = static_cast<char>(Blue(c));
        row[3 * x + 1] = static_cast<char>(Green(c));
        row[3 * x + 2] = static_cast<char>(Red(c));
        continue;
      }
      uint32_t index = 0;
      if (byLuminance)
        index = 299 * Red(c) + 587 * Green(c) + 114 * Blue(c) >= 127500 ? 1 : 0;
      else
        index = nearest(c);
      const uint32_t perByte = 8 / static_cast<uint32_t>(d);
      const uint32_t shift = (perByte - 1 - x % perByte) * static_cast<uint32_t>(d);  // leftmost pixel in the high bits
      row[x / perByte] = static_cast<char>(static_cast<uint8_t>(row[x / perByte]) | (index << shift));
    }
  }
  return b;
}

bool WinBMPToFile(platform::WindowHandle window, int32_t& depth, const std::string& fileName) {
  platform::BusyCursor busy;
  if (depth < 1) depth = kTwoFiftySix;
  platform::WindowSystem& windows = platform::Windows();
  if (window == 0) window = windows.Foreground();
  if (window == 0) return false;
  platform::WindowRect rect;
  if (!windows.FrameRect(window, rect)) return false;
  platform::WindowPixels pixels;
  if (!windows.CapturePixels(window, pixels) || pixels.Width <= 0 || pixels.Height <= 0) return false;
  const std::string bytes = EncodeBmp(pixels, depth, windows.ScreenPalette());

  // Written beside the final name and renamed when complete: a failed write never
  // leaves a short file, and an existing file is replaced only by a whole one.
  // What a killed capture left there goes first.
  platform::RemoveTemporaries(GetPathPart(fileName, 1));
  const platform::TemporaryWriting writing;
  platform::TemporaryFile temp;  // what is not renamed goes with it
  int f = 0;
  if (!MyOpenTemporary(fileName, temp, f)) return false;  // reported by MyOpenTemporary
  Steps run(kBmpFileProc);
  bool written = false;  // stays false when the write was ignored after a failure
  run.Run([&] {
    platform::SeekChannel(f, 0);  // a retry writes the whole file again
    platform::PutBytes(f, bytes.data(), bytes.size());
    written = true;
  });
  if (!platform::CloseChannel(f)) {
    if (!run.Aborted() && written) RunStep(kBmpFileProc, [] { Raise(err::kDeviceIO); });
    written = false;
  }
  bool renamed = false;
  if (written && !run.Aborted()) {
    run.Run([&] {
      std::error_code ec;
      if (!platform::RenameTemporary(temp.Path(), fileName, ec)) Raise(err::kPathFileAccess);
      renamed = true;
    });
  }
  return renamed;
}

}  // namespace kelm
