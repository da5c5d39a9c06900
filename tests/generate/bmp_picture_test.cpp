// The RTF picture of a ".bmp" file: the hex encoders, the exact lines of a small
// bitmap, bitmaps of several blocks, header variants, and damaged or foreign files.
#include "generate/bmp_picture.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <random>
#include <regex>

#include "core/settings.h"
#include "core/shell.h"
#include "generate_testing.h"
#include "platform/screen.h"

namespace kelm {
namespace {

void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

using enum testing::BmpField;

// A ".bmp" with a 40-byte information header at 2835 pixels per metre.
std::string Bmp(int32_t width, int32_t height, uint16_t bits, const std::string& palette, const std::string& pixels) {
  std::string b(54, '\0');
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(54 + palette.size() + pixels.size()));
  Put32(b, kOffBits, static_cast<uint32_t>(54 + palette.size()));
  Put32(b, kInfoSize, 40);
  Put32(b, kWidth, static_cast<uint32_t>(width));
  Put32(b, kHeight, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, kBitCount, bits);
  Put32(b, kSizeImage, static_cast<uint32_t>(pixels.size()));
  Put32(b, 38, 2835);
  Put32(b, 42, 2835);
  return b + palette + pixels;
}

// Rows bottom-up: blue, green, red of each pixel, padded to 4 bytes.
const std::string kRowBottom("\x01\x02\x03\x04\x05\x06\x00\x00", 8);
const std::string kRowTop("\x0A\x0B\x0C\x0D\x0E\x0F\x00\x00", 8);

const std::vector<std::string> kTwoByTwoLines = {
    "{\\pict\\wmetafile8\\picbmp\\picw53\\pich53\\picwgoal30\\pichgoal30\\picbpp24 ",
    "010009000003" "4E000000" "0000" "2A000000" "0000",
    "050000000B0200000000" "050000000C0202000200" "05000000090200000000" "050000000102FFFFFF00" "0400000007010300",
    "2A000000" "430F" "2000CC00" "0000" "0200020000000000" "0200020000000000"
    "28000000" "02000000" "02000000" "0100" "1800" "00000000" "10000000" "130B0000" "130B0000" "00000000" "00000000",
    "0102030405060000" "0A0B0C0D0E0F0000",
    "030000000000}\\par "};

std::string Unhex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// "" when the lines are one well-formed picture group: the \pict header with its
// sizes, upper-case hex in whole bytes, a metafile whose header gives its own
// length in words and which ends with the end record, then "}\par ".
std::string PictureProblem(const std::vector<std::string>& lines) {
  static const std::regex header(
      R"(\{\\pict\\wmetafile8\\picbmp\\picw\d+\\pich\d+\\picwgoal\d+\\pichgoal\d+\\picbpp(1|4|8|24|32) )");
  if (lines.size() < 3) return "too few lines";
  if (!std::regex_match(lines.front(), header)) return "header: " + lines.front();
  const std::string end = "}\\par ";
  const std::string& last = lines.back();
  if (last.size() < end.size() || last.compare(last.size() - end.size(), end.size(), end) != 0) return "no end";
  std::string hex;
  for (size_t i = 1; i < lines.size(); ++i)
    hex += i + 1 < lines.size() ? lines[i] : last.substr(0, last.size() - end.size());
  if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) return "not hex bytes";
  const std::string meta = Unhex(hex);
  if (meta.size() < 18 + 6 || meta.compare(0, 6, std::string("\x01\x00\x09\x00\x00\x03", 6)) != 0)
    return "no metafile header";
  const uint32_t words = static_cast<unsigned char>(meta[6]) | static_cast<unsigned char>(meta[7]) << 8 |
                         static_cast<unsigned char>(meta[8]) << 16 | static_cast<uint32_t>(static_cast<unsigned char>(meta[9])) << 24;
  if (static_cast<size_t>(words) * 2 != meta.size()) return "metafile length " + std::to_string(words);
  if (meta.compare(meta.size() - 6, 6, std::string("\x03\x00\x00\x00\x00\x00", 6)) != 0) return "no end record";
  return {};
}

// The pixel rows of a picture: its image lines, between the line of the bitmap
// header and colours and the end record's line.
std::string PictureBits(const std::vector<std::string>& lines) {
  std::string hex;
  for (size_t i = 4; i + 1 < lines.size(); ++i) hex += lines[i];
  return Unhex(hex);
}

// The pixel rows a picture of file must hold, as the file's own header lays them
// out: rows of whole 32-bit words, bottom row first (rows stored top-down are
// turned over). Only for a header the picture was made from.
std::string RowsOfFile(const std::string& file) {
  const auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(file[at + static_cast<size_t>(i)]);
    return v;
  };
  const int64_t width = static_cast<int32_t>(u32(kWidth)), height = static_cast<int32_t>(u32(kHeight));
  const int64_t bits = u32(kBitCount) & 0xFFFF;
  const int64_t rowBytes = (width * bits + 31) / 32 * 4, rows = height < 0 ? -height : height;
  std::string expected;
  for (int64_t r = 0; r < rows; ++r) {
    const int64_t stored = height < 0 ? rows - 1 - r : r;
    expected += file.substr(u32(kOffBits) + static_cast<size_t>(stored * rowBytes), static_cast<size_t>(rowBytes));
  }
  return expected;
}

class BmpPictureTest : public testing::GenerateFixture {
 protected:
  void SetUp() override {
    GenerateFixture::SetUp();
    platform::SetScreenForTests({}, 0, 0, 15);
  }
  void TearDown() override {
    platform::SetScreenForTests({}, 0, 0, 0);
    GenerateFixture::TearDown();
  }
  // The lines of the picture of these file bytes; flags must be one 0 per line.
  std::vector<std::string> Picture(const std::string& bytes) {
    const std::string path = outDir + "/pic.bmp";
    testing::WriteFile(path, bytes);
    std::vector<std::string> lines{"stale"};
    std::vector<int32_t> flags{7};
    const int32_t n = RTFStringFromBitmap(path, lines, flags, 0);
    EXPECT_EQ(static_cast<size_t>(n), lines.size());
    EXPECT_EQ(flags, std::vector<int32_t>(lines.size(), 0));
    return lines;
  }
  const std::string twoByTwo = Bmp(2, 2, 24, "", kRowBottom + kRowTop);
};

TEST(BmpHexTest, Encoders) {
  EXPECT_EQ(ByteToHex(10), "0A");
  EXPECT_EQ(ByteToHex(256 + 255), "FF");
  EXPECT_EQ(IntToHexLE(1), "0100");
  EXPECT_EQ(IntToHexLE(0x1234), "3412");
  EXPECT_EQ(LongToHexLE(0xFFFFFF), "FFFFFF00");
  EXPECT_EQ(LongToHexLE(-1), "FFFFFFFF");
  EXPECT_EQ(StringToHex(std::string("\x00\x7F\x80\xFF", 4)), "007F80FF");
  EXPECT_EQ(StringToHex(""), "");
}

TEST_F(BmpPictureTest, TwoByTwoTrueColourGivesTheExactLines) {
  EXPECT_EQ(Picture(twoByTwo), kTwoByTwoLines);
}

TEST_F(BmpPictureTest, HeaderVariantsGiveTheSameLines) {
  std::string noSize = twoByTwo;
  Put32(noSize, kSizeImage, 0);
  // Rows stored top-down are given bottom-up.
  const std::string topDown = Bmp(2, -2, 24, "", kRowTop + kRowBottom);
  // A larger (version 5) header: the colours and pixels follow it.
  std::string v5 = twoByTwo.substr(0, 54);
  v5.insert(54, std::string(84, '\0'));
  Put32(v5, kInfoSize, 124);
  Put32(v5, kOffBits, 54 + 84);
  v5 += kRowBottom + kRowTop;
  std::string sizeWithSlack = twoByTwo + std::string(4, '\0');
  Put32(sizeWithSlack, kSizeImage, 20);
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"image size 0", noSize}, {"top-down", topDown}, {"124-byte header", v5}, {"padded size", sizeWithSlack}}) {
    EXPECT_EQ(Picture(bytes), kTwoByTwoLines) << name;
  }
}

TEST_F(BmpPictureTest, ImageOverOneBlockGivesTwoImageLines) {
  // 40 x 40 at 24 bits: 120 bytes a row, 4800 bytes.
  std::string pixels(4800, '\0');
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>(i % 251);
  const std::vector<std::string> lines = Picture(Bmp(40, 40, 24, "", pixels));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "{\\pict\\wmetafile8\\picbmp\\picw1058\\pich1058\\picwgoal600\\pichgoal600\\picbpp24 ");
  // 9880 digits from the header on: 2470 words; the stretch record 9736 digits: 2434 words.
  EXPECT_EQ(lines[1], "010009000003A60900000000820900000000");
  EXPECT_EQ(lines[3].substr(0, 8), "82090000");
  EXPECT_EQ(lines[4].size(), 8192u);
  EXPECT_EQ(lines[5].size(), 1408u);
  EXPECT_EQ(Unhex(lines[4] + lines[5]), pixels);
  EXPECT_EQ(lines[6], "030000000000}\\par ");

  // Exactly one block of bits: one image line.
  const std::vector<std::string> one = Picture(Bmp(32, 32, 32, "", std::string(4096, '\x11')));
  ASSERT_EQ(one.size(), 6u);
  EXPECT_EQ(one[4], std::string(8192, '1'));
}

TEST_F(BmpPictureTest, PaletteAndPictureSize) {
  // Two colours for 1 bit when the header counts none; rows of 4 bytes.
  const std::string palette("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);
  const std::vector<std::string> mono = Picture(Bmp(2, 2, 1, palette, std::string("\x80\0\0\0\x40\0\0\0", 8)));
  ASSERT_EQ(mono.size(), 6u);
  EXPECT_EQ(mono[0].substr(mono[0].size() - 9), "\\picbpp1 ");
  EXPECT_EQ(mono[3].size(), 136u + 16u);
  EXPECT_EQ(mono[3].substr(136), "00000000FFFFFF00");
  EXPECT_EQ(mono[4], "8000000040000000");
  // At 15 twips a pixel a 100 pixel wide picture is 2646 hundredths of a millimetre.
  EXPECT_EQ(Picture(Bmp(100, 1, 24, "", std::string(300, '\0')))[0],
            "{\\pict\\wmetafile8\\picbmp\\picw2646\\pich26\\picwgoal1500\\pichgoal15\\picbpp24 ");
}

// A bitmap named through a symbolic link is read through it (a file read for
// its data). A file that cannot be read gives one line: missing where nothing
// stands, a link to nothing as one with where it leads, else the reason.
TEST_F(BmpPictureTest, ALinkIsFollowedAndAFileThatCannotBeReadGivesOneLine) {
  testing::WriteFile(outDir + "/real.bmp", twoByTwo);
  std::filesystem::create_symlink("real.bmp", outDir + "/link.bmp");
  std::filesystem::create_symlink("gone.bmp", outDir + "/nowhere.bmp");
  std::filesystem::create_directory(outDir + "/folder.bmp");
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"link.bmp", kTwoByTwoLines},
      {"none.bmp", {outDir + "/none.bmp doesn't exist.\\par "}},
      {"nowhere.bmp", {outDir + "/nowhere.bmp is a link to nothing (it leads to " + outDir + "/gone.bmp).\\par "}},
      {"folder.bmp", {outDir + "/folder.bmp can't be read (Is a directory).\\par "}},
  };
  for (const auto& [name, expected] : cases) {
    std::vector<std::string> lines;
    std::vector<int32_t> flags;
    EXPECT_EQ(RTFStringFromBitmap(outDir + "/" + name, lines, flags, 0), static_cast<int32_t>(expected.size())) << name;
    EXPECT_EQ(lines, expected) << name;
  }
}

TEST_F(BmpPictureTest, DamagedOrForeignFilesGiveNoPicture) {
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
    bool wide = true;  // 32-bit field, else 16-bit
  };
  const Case cases[] = {
      {"not BM", 0, 0x4B50, false},
      {"huge width", kWidth, 0x7FFFFFFF},
      {"negative width", kWidth, static_cast<uint32_t>(-2)},
      {"zero height", kHeight, 0},
      {"most negative height", kHeight, 0x80000000u},
      {"huge height", kHeight, 0x7FFFFFFF},
      {"huge header size", kInfoSize, 0xFFFFFFFF},
      {"core header", kInfoSize, 12},
      {"image size past the end", kSizeImage, 0x7FFFFFF0},
      {"image size below the rows", kSizeImage, 4},
      {"offset past the end", kOffBits, 0xFFFFFFFF},
      {"offset into the header", kOffBits, 20},
      {"16 bits", kBitCount, 16, false},
      {"RLE compression", kCompression, 1},
      {"huge colour count", kColoursUsed, 0x10000000},
  };
  // Each refusal leaves a line in the debug log.
  const std::string log = outDir + "/debug.log";
  CurrentSettings().General[gen::DebugMode] = 1;
  CurrentSettings().FilePaths[fpath::DebugLog] = log;
  for (const Case& c : cases) {
    std::string bytes = twoByTwo;
    if (c.wide) Put32(bytes, c.at, c.value);
    else Put16(bytes, c.at, static_cast<uint16_t>(c.value));
    testing::WriteFile(log, "");
    EXPECT_TRUE(Picture(bytes).empty()) << c.name;
    EXPECT_EQ(testing::ReadFile(log).rfind("RTFStringFromBitmap: " + outDir + "/pic.bmp skipped: ", 0), 0u) << c.name;
  }
  std::string eightBit = Bmp(2, 2, 8, std::string(1024, '\0'), std::string(8, '\0'));
  Put32(eightBit, kColoursUsed, 257);
  EXPECT_TRUE(Picture(eightBit).empty());
  // Every shortened copy of a good file, down to the empty file.
  for (size_t n = 0; n < twoByTwo.size(); ++n) EXPECT_TRUE(Picture(twoByTwo.substr(0, n)).empty()) << n;
}

TEST_F(BmpPictureTest, RandomlyDamagedHeadersNeverReadPastTheFile) {
  // Seeded, so a failure repeats: bytes of the headers and the palette set at
  // random, the file sometimes cut short. Each answer is no picture or a
  // well-formed one that holds the rows the damaged header describes; a read
  // past the end is caught by the sanitizer build.
  std::mt19937 random(20261215);
  int pictures = 0;
  const std::string eightBit = Bmp(3, 2, 8, std::string(1024, '\x40'), std::string(8, '\x01'));
  for (const std::string& good : {twoByTwo, eightBit}) {
    const size_t headerEnd = std::min<size_t>(good.size(), 54 + 16);
    for (int round = 0; round < 3000; ++round) {
      std::string bytes = good;
      const int changes = 1 + static_cast<int>(random() % 4);
      for (int c = 0; c < changes; ++c) {
        const size_t at = random() % headerEnd;
        const uint32_t pick = random() % 4;
        bytes[at] = static_cast<char>(pick == 0 ? 0 : pick == 1 ? 0xFF : pick == 2 ? 0x80 : random() & 0xFF);
      }
      if (random() % 4 == 0) bytes.resize(random() % bytes.size());
      const std::vector<std::string> lines = Picture(bytes);
      if (!lines.empty()) {
        ++pictures;
        const std::string problem = PictureProblem(lines);
        ASSERT_EQ(problem, "") << "round " << round;
        // The picture holds the rows the damaged header describes.
        ASSERT_EQ(StringToHex(PictureBits(lines)), StringToHex(RowsOfFile(bytes))) << "round " << round;
      }
    }
  }
  // Over a fifth of the damaged files still give a picture (1601 of the 6000).
  EXPECT_GT(pictures, 1200) << "few damaged files gave a picture: the checks above checked little";
}

TEST_F(BmpPictureTest, TheWellFormedCheckAcceptsTheExactLinesAndRefusesBrokenOnes) {
  EXPECT_EQ(PictureProblem(kTwoByTwoLines), "");
  std::vector<std::string> cut = kTwoByTwoLines;
  cut[4] = cut[4].substr(0, 10);
  EXPECT_NE(PictureProblem(cut), "");
  std::vector<std::string> open = kTwoByTwoLines;
  open.back() = "030000000000";
  EXPECT_NE(PictureProblem(open), "");
}

}  // namespace
}  // namespace kelm
