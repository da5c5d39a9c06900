// Window to bitmap file: the ".bmp" headers, colour tables and pixel rows of each
// depth, colour reduction, and the capture to a file (System depth, gone windows,
// failed writes leaving the old file, names up to the longest the file system
// takes, and reading the file back as an RTF picture).
#include "generate/bmp_capture.h"

#include <algorithm>
#include <filesystem>

#include "core/shell.h"
#include "durable_writes.h"
#include "fake_windows.h"
#include "generate/bmp_picture.h"
#include "generate_testing.h"
#include "platform/channels.h"
#include "platform/screen.h"
#include "testing.h"

namespace kelm {
namespace {

uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
  return v;
}
uint32_t U16(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}
uint8_t Byte(const std::string& b, size_t at) { return static_cast<uint8_t>(b[at]); }

using enum testing::BmpField;

platform::WindowPixels Pixels(int32_t width, int32_t height, std::vector<uint32_t> rgb) {
  platform::WindowPixels p;
  p.Width = width;
  p.Height = height;
  p.Rgb = std::move(rgb);
  return p;
}
platform::WindowPixels Filled(int32_t width, int32_t height, uint32_t colour) {
  return Pixels(width, height, std::vector<uint32_t>(static_cast<size_t>(width * height), colour));
}

// The table entry (0x00RRGGBB) of index i.
uint32_t TableEntry(const std::string& b, size_t i) {
  const size_t at = kTable + 4 * i;
  return static_cast<uint32_t>(Byte(b, at + 2)) << 16 | static_cast<uint32_t>(Byte(b, at + 1)) << 8 | Byte(b, at);
}

// The colour index of pixel x of the bottom row in the file.
uint32_t IndexAt(const std::string& b, uint32_t x) {
  const uint32_t d = U16(b, kBitCount);
  const uint8_t byte = Byte(b, U32(b, kOffBits) + x * d / 8);
  if (d == 8) return byte;
  const uint32_t perByte = 8 / d;
  return (byte >> ((perByte - 1 - x % perByte) * d)) & ((1u << d) - 1);
}

TEST(EncodeBmpTest, HeadersOfEachDepth) {
  struct Case {
    int32_t width, height, depth;
    uint32_t bitCount, fileSize, offBits, imageSize, coloursUsed;
  };
  const Case cases[] = {
      {100, 50, 4, 4, 2718, 118, 52 * 50, 16},         // rows of 50 bytes padded to 52
      {10, 3, 1, 1, 54 + 8 + 4 * 3, 62, 12, 2},        // 10 bits: rows of 4 bytes
      {3, 2, 24, 24, 54 + 12 * 2, 54, 24, 0},          // 9 bytes padded to 12, no table
      {4, 2, 24, 24, 54 + 12 * 2, 54, 24, 0},          // exactly 12 bytes
      {5, 5, 8, 8, 54 + 1024 + 8 * 5, 1078, 40, 256},  // 5 bytes padded to 8
      {5, 5, 16, 8, 54 + 1024 + 8 * 5, 1078, 40, 256}, // an unsupported depth is taken as 8
      {5, 5, 0, 8, 54 + 1024 + 8 * 5, 1078, 40, 256},
      {33, 1, 1, 1, 54 + 8 + 8, 62, 8, 2},             // 33 bits need a second word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.depth));
    const std::string b = EncodeBmp(Filled(c.width, c.height, 0x00C0C0C0), c.depth);
    ASSERT_EQ(b.size(), c.fileSize);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(U32(b, kFileSize), c.fileSize);
    EXPECT_EQ(U32(b, kReserved), 0u);
    EXPECT_EQ(U32(b, kOffBits), c.offBits);
    EXPECT_EQ(U32(b, kInfoSize), 40u);
    EXPECT_EQ(U32(b, kWidth), static_cast<uint32_t>(c.width));
    EXPECT_EQ(U32(b, kHeight), static_cast<uint32_t>(c.height));
    EXPECT_EQ(U16(b, kPlanes), 1u);
    EXPECT_EQ(U16(b, kBitCount), c.bitCount);
    EXPECT_EQ(U32(b, kCompression), 0u);
    EXPECT_EQ(U32(b, kSizeImage), c.imageSize);
    EXPECT_EQ(U32(b, kXResolution), 0u);
    EXPECT_EQ(U32(b, kYResolution), 0u);
    EXPECT_EQ(U32(b, kColoursUsed), c.coloursUsed);
    EXPECT_EQ(U32(b, kImportant), 0u);
    for (size_t i = 0; i < c.coloursUsed; ++i) EXPECT_EQ(Byte(b, kTable + 4 * i + 3), 0) << "entry " << i;
  }
}

TEST(EncodeBmpTest, TrueColourRowsAreBottomUpBlueGreenRedAndPadded) {
  const std::string b = EncodeBmp(Pixels(3, 2, {0x112233, 0x445566, 0x778899,  // top row
                                                0xAABBCC, 0xDDEEFF, 0x010203}),
                                  24);
  const std::string bottom = {'\xCC', '\xBB', '\xAA', '\xFF', '\xEE', '\xDD', '\x03', '\x02', '\x01', 0, 0, 0};
  const std::string top = {'\x33', '\x22', '\x11', '\x66', '\x55', '\x44', '\x99', '\x88', '\x77', 0, 0, 0};
  EXPECT_EQ(b.substr(54), bottom + top);
}

TEST(EncodeBmpTest, MonochromeByLuminanceLeftmostPixelInTheHighBit) {
  // white, 7 x black, light grey (white), dark blue-grey (black)
  std::vector<uint32_t> row = {0xFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0xC0C0C0, 0x404060};
  const std::string b = EncodeBmp(Pixels(10, 1, row), 1);
  EXPECT_EQ(TableEntry(b, 0), 0x000000u);
  EXPECT_EQ(TableEntry(b, 1), 0xFFFFFFu);
  EXPECT_EQ(b.substr(62), std::string({'\x80', '\x80', 0, 0}));
}

TEST(EncodeBmpTest, PureColoursKeepTheirValueAtFourAndEightBits) {
  const std::vector<uint32_t> pure = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF, 0x000000,
                                      0x800000, 0x008080, 0xC0C0C0, 0x808080};
  for (int32_t depth : {4, 8}) {
    const std::string b = EncodeBmp(Pixels(static_cast<int32_t>(pure.size()), 1, pure), depth);
    for (uint32_t x = 0; x < pure.size(); ++x)
      EXPECT_EQ(TableEntry(b, IndexAt(b, x)), pure[x]) << "depth " << depth << " colour " << std::hex << pure[x];
  }
  // The 16 colours in the order Windows numbers them.
  const std::string b4 = EncodeBmp(Filled(1, 1, 0), 4);
  const std::vector<uint32_t> vga = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                     0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (size_t i = 0; i < vga.size(); ++i) EXPECT_EQ(TableEntry(b4, i), vga[i]) << i;
}

TEST(EncodeBmpTest, OtherColoursGoToTheNearestEntry) {
  // 8 bits: cube colours are exact, near ones snap to them; 4 bits: the nearest of the 16.
  const std::string b8 = EncodeBmp(Pixels(3, 1, {0x336699, 0x346598, 0x0A0A0A}), 8);
  EXPECT_EQ(TableEntry(b8, IndexAt(b8, 0)), 0x336699u);
  EXPECT_EQ(TableEntry(b8, IndexAt(b8, 1)), 0x336699u);
  EXPECT_EQ(TableEntry(b8, IndexAt(b8, 2)), 0x0C0C0Cu);  // a grey between the cube's levels
  const std::string b4 = EncodeBmp(Pixels(2, 1, {0xF01010, 0xB0B0B0}), 4);
  EXPECT_EQ(IndexAt(b4, 0), 9u);  // red
  EXPECT_EQ(IndexAt(b4, 1), 7u);  // light grey
}

TEST(EncodeBmpTest, ScreenPaletteIsTheTableUpToEightBits) {
  const std::vector<uint32_t> palette = {0x102030, 0xFFFFFF, 0xFF0000};
  const std::string b = EncodeBmp(Pixels(3, 1, {0xFE0101, 0x112233, 0xEEEEEE}), 4, palette);
  EXPECT_EQ(U32(b, kColoursUsed), 16u);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(TableEntry(b, i), i < palette.size() ? palette[i] : 0u) << i;
  EXPECT_EQ(IndexAt(b, 0), 2u);
  EXPECT_EQ(IndexAt(b, 1), 0u);
  EXPECT_EQ(IndexAt(b, 2), 1u);
  // Monochrome takes the palette's first two; True Color has no table at all.
  const std::string b1 = EncodeBmp(Pixels(1, 1, {0xFFFFFF}), 1, palette);
  EXPECT_EQ(TableEntry(b1, 0), 0x102030u);
  EXPECT_EQ(IndexAt(b1, 0), 1u);
  EXPECT_EQ(EncodeBmp(Filled(2, 2, 0x123456), 24, palette), EncodeBmp(Filled(2, 2, 0x123456), 24));
}

class WinBMPToFileTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    platform::SetScreenForTests({}, 0, 0, 15);
    CancelFlag = false;
    pattern.Rect = {40, 30, 21, 7};
    const uint32_t quarters[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    for (int32_t y = 0; y < pattern.Rect.Height; ++y)
      for (int32_t x = 0; x < pattern.Rect.Width; ++x)
        pattern.Pixels.push_back(quarters[(y * 2 / pattern.Rect.Height) * 2 + (x * 2 / pattern.Rect.Width)]);
    form = desktop.Add(pattern);
    desktop.SetForeground(form);
  }
  void TearDown() override {
    platform::SetChannelWriteFaultForTests(0);
    platform::SetScreenForTests({}, 0, 0, 0);
    ProgramFixture::TearDown();
  }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(out.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  platform::WindowPixels Captured() {
    platform::WindowPixels p;
    EXPECT_TRUE(desktop.CapturePixels(form, p));
    return p;
  }

  testing::FakeWindowSystem desktop;
  testing::FakeWindow pattern;
  platform::WindowHandle form = 0;
  testing::TempDir out;
};

TEST_F(WinBMPToFileTest, WritesTheEncodedWindowAndSystemDepthBecomesEight) {
  const std::string path = out.File("D_Main.bmp");
  int32_t depth = 24;
  ASSERT_TRUE(WinBMPToFile(form, depth, path));
  EXPECT_EQ(depth, 24);
  EXPECT_EQ(testing::ReadFile(path), EncodeBmp(Captured(), 24));

  // System depth on the foreground window: an 8-bit file, the depth written back.
  depth = 0;
  ASSERT_TRUE(WinBMPToFile(0, depth, path));
  EXPECT_EQ(depth, 8);
  const std::string b = testing::ReadFile(path);
  EXPECT_EQ(b, EncodeBmp(Captured(), 8));
  EXPECT_EQ(U16(b, kBitCount), 8u);
  EXPECT_EQ(U32(b, kColoursUsed), 256u);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"D_Main.bmp"});

  // A screen with a palette gives its colours to the table.
  desktop.Palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  depth = 4;
  ASSERT_TRUE(WinBMPToFile(form, depth, path));
  EXPECT_EQ(testing::ReadFile(path), EncodeBmp(Captured(), 4, desktop.Palette));
}

TEST_F(WinBMPToFileTest, NoWindowOrNoPixelsGivesFalseAndNoFile) {
  const std::string path = out.File("R_Main.bmp");
  int32_t depth = 4;
  desktop.FailCapture = true;
  EXPECT_FALSE(WinBMPToFile(form, depth, path));
  desktop.FailCapture = false;
  desktop.Remove(form);
  EXPECT_FALSE(WinBMPToFile(form, depth, path));
  desktop.SetForeground(0);
  EXPECT_FALSE(WinBMPToFile(0, depth, path));
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(WinBMPToFileTest, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  const std::string path = out.File("D_Main.bmp");
  const std::string old = "old picture";
  bool written = false;
  for (int n = 1; !written; ++n) {
    SCOPED_TRACE("failing write " + std::to_string(n));
    ASSERT_LT(n, 10) << "the write never succeeded";
    testing::WriteFile(path, old);
    CancelFlag = false;
    front.ExpectButton("Disk full", platform::mb::kAbort);
    platform::SetChannelWriteFaultForTests(n);
    int32_t depth = 8;
    written = WinBMPToFile(form, depth, path);
    platform::SetChannelWriteFaultForTests(0);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"D_Main.bmp"});
    if (written) {
      front.queue.clear();  // the fault came after the last write
      EXPECT_EQ(testing::ReadFile(path), EncodeBmp(Captured(), 8));
      EXPECT_FALSE(CancelFlag);
    } else {
      EXPECT_TRUE(front.queue.empty()) << "the error was not told";
      EXPECT_EQ(testing::ReadFile(path), old);
      EXPECT_TRUE(CancelFlag);
    }
  }

  // The last bytes do not reach the disk when the file is closed.
  testing::WriteFile(path, old);
  CancelFlag = false;
  front.ExpectButton("Device I/O", platform::mb::kAbort);
  platform::SetChannelWriteFaultForTests(-1);
  int32_t depth = 24;
  EXPECT_FALSE(WinBMPToFile(form, depth, path));
  platform::SetChannelWriteFaultForTests(0);
  EXPECT_TRUE(front.queue.empty()) << "the error was not told";
  EXPECT_TRUE(CancelFlag);
  EXPECT_EQ(testing::ReadFile(path), old);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"D_Main.bmp"});

  // An ignored write error still never puts a short file in place.
  CancelFlag = false;
  front.ExpectButton("Disk full", platform::mb::kIgnore);
  platform::SetChannelWriteFaultForTests(1);
  EXPECT_FALSE(WinBMPToFile(form, depth, path));
  platform::SetChannelWriteFaultForTests(0);
  EXPECT_TRUE(front.queue.empty()) << "the error was not told";
  EXPECT_EQ(testing::ReadFile(path), old);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"D_Main.bmp"});
}

// A bitmap whose name leaves no room for the usual temporary name beside it
// (236 bytes up to the longest) is written and replaced whole, and nothing
// else is left in the folder.
TEST_F(WinBMPToFileTest, ABitmapOfALongNameIsWrittenAndReplaced) {
  for (const size_t bytes : {236, 250, 255}) {
    SCOPED_TRACE(bytes);
    const std::string name = testing::NameOfLength(bytes, ".bmp");
    const std::string path = out.File(name);
    for (int32_t depth : {24, 8}) {
      const int32_t asked = depth;
      ASSERT_TRUE(WinBMPToFile(form, depth, path));
      EXPECT_EQ(testing::ReadFile(path), EncodeBmp(Captured(), asked));
    }
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{name});
    std::filesystem::remove(path);
  }
}

TEST_F(WinBMPToFileTest, WrittenFileIsReadBackAsAnRtfPicture) {
  for (int32_t depth : {1, 4, 8, 24}) {
    SCOPED_TRACE("depth " + std::to_string(depth));
    const std::string path = out.File("pic" + std::to_string(depth) + ".bmp");
    int32_t d = depth;
    ASSERT_TRUE(WinBMPToFile(form, d, path));
    const std::string bytes = testing::ReadFile(path);
    std::vector<std::string> lines;
    std::vector<int32_t> flags;
    const int32_t n = RTFStringFromBitmap(path, lines, flags, 0);
    ASSERT_GT(n, 2);
    EXPECT_NE(lines[0].find("\\picbpp" + std::to_string(depth)), std::string::npos) << lines[0];
    // The image is under one block: one line holds all its bits.
    const std::string image = StringToHex(bytes.substr(U32(bytes, kOffBits)));
    EXPECT_NE(std::find(lines.begin(), lines.end(), image), lines.end());
  }
}

}  // namespace
}  // namespace kelm
