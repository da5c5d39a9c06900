// The RTF picture of a ".bmp" file. The file comes from outside (a bitmap item
// may name any file), so its header is checked against the file's length before
// anything past it is read.
#include "generate/bmp_picture.h"

#include <array>
#include <cmath>
#include <optional>

#include "core/errhandl.h"
#include "core/files.h"
#include "generate/rtf_format.h"
#include "platform/channels.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/screen.h"

namespace kelm {
namespace {

constexpr int kModeBinary = 4;
constexpr int kAccessRead = 1;

constexpr int64_t kFileHeaderBytes = 14;
constexpr int64_t kInfoHeaderBytes = 40;
constexpr int64_t kMaxSide = 32767;                       // the metafile holds sides as 16-bit values
constexpr int64_t kMaxImageBytes = int64_t{64} << 20;     // far beyond any captured form
constexpr int64_t kNoCompression = 0;
constexpr size_t kBlockBytes = 4096;
constexpr int32_t kTwipsPerInch = 1440;
constexpr int32_t kHundredthMmPerInch = 2540;
constexpr int32_t kStretchColourOnColour = 3;
constexpr int64_t kWhite = 0xFFFFFF;

// Where the parts of a checked bitmap lie and what its header says.
struct BmpLayout {
  int64_t width = 0, height = 0;  // height > 0; topDown tells the row order in the file
  bool topDown = false;
  int64_t bitCount = 0;
  int64_t xResolution = 0, yResolution = 0, coloursUsed = 0, coloursImportant = 0;
  int64_t colours = 0;        // entries of the colour table
  int64_t tableOffset = 0;    // from the start of the file
  int64_t bitsOffset = 0;
  int64_t stride = 0;         // bytes per row, padded to 4
  int64_t imageBytes = 0;
};

uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
int64_t S32(const std::string& b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

// Checks the 54 header bytes against the file's length; empty reason when usable.
std::optional<BmpLayout> CheckHeader(const std::string& h, int64_t fileLength, std::string& reason) {
  if (h.size() < static_cast<size_t>(kFileHeaderBytes + kInfoHeaderBytes) || h[0] != 'B' || h[1] != 'M') {
    reason = "not a bitmap file";
    return std::nullopt;
  }
  BmpLayout l;
  const int64_t infoSize = U32(h, 14);
  l.bitsOffset = U32(h, 10);
  l.width = S32(h, 18);
  const int64_t height = S32(h, 22);
  l.bitCount = U16(h, 28);
  const int64_t compression = U32(h, 30);
  const int64_t sizeImage = U32(h, 34);
  l.xResolution = S32(h, 38);
  l.yResolution = S32(h, 42);
  l.coloursUsed = U32(h, 46);
  l.coloursImportant = U32(h, 50);
  if (infoSize < kInfoHeaderBytes || kFileHeaderBytes + infoSize > fileLength) {
    reason = "unsupported information header size " + std::to_string(infoSize);
    return std::nullopt;
  }
  if (l.width < 1 || l.width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide) {
    reason = "bad size " + std::to_string(l.width) + " x " + std::to_string(height);
    return std::nullopt;
  }
  l.topDown = height < 0;
  l.height = l.topDown ? -height : height;
  const int64_t b = l.bitCount;
  if ((b != 1 && b != 4 && b != 8 && b != 24 && b != 32) || compression != kNoCompression) {
    reason = "unsupported format: " + std::to_string(b) + " bits, compression " + std::to_string(compression);
    return std::nullopt;
  }
  const int64_t paletteMax = b <= 8 ? int64_t{1} << b : 0;
  l.colours = l.coloursUsed != 0 ? l.coloursUsed : paletteMax;
  if (b <= 8 && l.colours > paletteMax) {
    reason = "bad colour count " + std::to_string(l.coloursUsed);
    return std::nullopt;
  }
  l.tableOffset = kFileHeaderBytes + infoSize;
  l.stride = (l.width * b + 31) / 32 * 4;
  l.imageBytes = l.stride * l.height;
  if (l.tableOffset + l.colours * 4 > l.bitsOffset || l.bitsOffset > fileLength ||
      l.imageBytes > fileLength - l.bitsOffset) {
    reason = "colour table or pixels past the end of the file";
    return std::nullopt;
  }
  if (sizeImage != 0 && (sizeImage < l.imageBytes || sizeImage > fileLength - l.bitsOffset)) {
    reason = "bad image size " + std::to_string(sizeImage);
    return std::nullopt;
  }
  if (l.imageBytes > kMaxImageBytes) {
    reason = "image too large";
    return std::nullopt;
  }
  return l;
}

std::string ReadAt(int channel, int64_t position, int64_t count) {
  std::string bytes(static_cast<size_t>(count), '\0');
  platform::SeekChannel(channel, position);
  bytes.resize(platform::GetBytes(channel, bytes.data(), bytes.size()));
  return bytes;
}

int64_t Rounded(int64_t pixels, int32_t twipsPerPixel, int32_t numerator) {
  return std::llround(static_cast<double>(pixels) * twipsPerPixel * numerator / kTwipsPerInch);
}

void Patch(std::string& line, size_t at, int64_t words) { line.replace(at, 8, LongToHexLE(words)); }

}  // namespace

std::string ByteToHex(int64_t n) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto v = static_cast<uint8_t>(n & 0xFF);
  return {kDigits[v >> 4], kDigits[v & 0xF]};
}

std::string IntToHexLE(int64_t n) { return ByteToHex(n) + ByteToHex(n >> 8); }

std::string LongToHexLE(int64_t n) { return IntToHexLE(n) + IntToHexLE(n >> 16); }

std::string StringToHex(std::string_view text) {
  static const std::array<std::array<char, 2>, 256> hexTable = [] {
    std::array<std::array<char, 2>, 256> t{};
    for (size_t i = 0; i < t.size(); ++i) {
      const std::string h = ByteToHex(static_cast<int64_t>(i));
      t[i] = {h[0], h[1]};
    }
    return t;
  }();
  std::string out(text.size() * 2, '\0');
  char* p = out.data();
  for (const char c : text) {
    const auto& h = hexTable[static_cast<unsigned char>(c)];
    *p++ = h[0];
    *p++ = h[1];
  }
  return out;
}

std::string UnreadableFileLine(const std::string& path, int why, int32_t pathMode) {
  const auto inDocument = [pathMode](std::string_view name) {
    return RTF_PathString(platform::PathText(name), pathMode);
  };
  return inDocument(path) + " " + platform::UnreadableWords(path, why, "doesn't exist", inDocument) + ".\\par ";
}

int32_t RTFStringFromBitmap(const std::string& path, std::vector<std::string>& lines, std::vector<int32_t>& flags,
                            int32_t /*mode*/) {
  lines.clear();
  flags.clear();
  if (const int why = platform::ReadError(path); why != 0) {
    lines.push_back(UnreadableFileLine(path, why, 0));
    flags.push_back(0);
    return 1;
  }
  std::optional<BmpLayout> layout;
  std::string reason, table, bits;
  const bool read = RunStep("RTFStringFromBitmap", [&] {
    layout.reset();
    int channel = 0;
    if (!MyOpen(path, kModeBinary, kAccessRead, channel)) {
      reason = "cannot be opened";
      return;
    }
    const platform::ChannelCloser closer{channel};
    const int64_t length = platform::Lof(channel);
    layout = CheckHeader(ReadAt(channel, 0, kFileHeaderBytes + kInfoHeaderBytes), length, reason);
    if (!layout) return;
    table = ReadAt(channel, layout->tableOffset, layout->colours * 4);
    bits = ReadAt(channel, layout->bitsOffset, layout->imageBytes);
    if (static_cast<int64_t>(table.size()) != layout->colours * 4 ||
        static_cast<int64_t>(bits.size()) != layout->imageBytes) {
      reason = "shorter than its header says";
      layout.reset();
    }
  });
  if (!read) return 0;
  if (!layout) {
    WriteDebugLog("RTFStringFromBitmap: " + platform::PathText(path) + " skipped: " + reason);
    return 0;
  }
  const BmpLayout& l = *layout;
  if (l.topDown) {
    // The metafile holds the rows bottom-up.
    std::string flipped;
    flipped.reserve(bits.size());
    for (int64_t row = l.height - 1; row >= 0; --row) flipped.append(bits, static_cast<size_t>(row * l.stride),
                                                                    static_cast<size_t>(l.stride));
    bits.swap(flipped);
  }

  const int32_t xt = platform::TwipsPerPixelX();
  const int32_t yt = platform::TwipsPerPixelY();
  lines.push_back("{\\pict\\wmetafile8\\picbmp\\picw" + std::to_string(Rounded(l.width, xt, kHundredthMmPerInch)) +
                  "\\pich" + std::to_string(Rounded(l.height, yt, kHundredthMmPerInch)) + "\\picwgoal" +
                  std::to_string(l.width * xt) + "\\pichgoal" + std::to_string(l.height * yt) + "\\picbpp" +
                  std::to_string(l.bitCount) + " ");
  // Metafile header: type, header words, version, size (filled in), objects, largest record (filled in), parameters.
  constexpr size_t kSizeAt = 12, kLargestAt = 24;
  lines.push_back(IntToHexLE(1) + IntToHexLE(9) + "0003" + LongToHexLE(0) + IntToHexLE(0) + LongToHexLE(0) +
                  IntToHexLE(0));
  // Window origin and extent, text and background colours, stretch mode.
  lines.push_back(LongToHexLE(5) + "0B02" + IntToHexLE(0) + IntToHexLE(0) +  //
                  LongToHexLE(5) + "0C02" + IntToHexLE(l.height) + IntToHexLE(l.width) +
                  LongToHexLE(5) + "0902" + LongToHexLE(0) +  //
                  LongToHexLE(5) + "0102" + LongToHexLE(kWhite) +
                  LongToHexLE(4) + "0701" + IntToHexLE(kStretchColourOnColour));
  // The stretch-DIB record (size filled in): copy, RGB colours, source and destination, then the bitmap.
  lines.push_back(LongToHexLE(0) + "430F" + "2000CC00" + IntToHexLE(0) + IntToHexLE(l.height) +
                  IntToHexLE(l.width) + IntToHexLE(0) + IntToHexLE(0) + IntToHexLE(l.height) + IntToHexLE(l.width) +
                  IntToHexLE(0) + IntToHexLE(0) + LongToHexLE(kInfoHeaderBytes) + LongToHexLE(l.width) +
                  LongToHexLE(l.height) + IntToHexLE(1) + IntToHexLE(l.bitCount) + LongToHexLE(kNoCompression) +
                  LongToHexLE(l.imageBytes) + LongToHexLE(l.xResolution) + LongToHexLE(l.yResolution) +
                  LongToHexLE(l.coloursUsed) + LongToHexLE(l.coloursImportant) + StringToHex(table));
  constexpr size_t kRecordLine = 3;
  const std::string_view all(bits);
  for (size_t at = 0; at < all.size(); at += kBlockBytes) lines.push_back(StringToHex(all.substr(at, kBlockBytes)));
  const size_t lastImageLine = lines.size() - 1;
  lines.push_back("030000000000");

  int64_t metafileDigits = 0, recordDigits = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    metafileDigits += static_cast<int64_t>(lines[i].size());
    if (i >= kRecordLine && i <= lastImageLine) recordDigits += static_cast<int64_t>(lines[i].size());
  }
  Patch(lines[1], kSizeAt, metafileDigits / 4);
  Patch(lines[1], kLargestAt, recordDigits / 4);
  Patch(lines[kRecordLine], 0, recordDigits / 4);
  lines.back() += "}\\par ";
  flags.assign(lines.size(), 0);
  return static_cast<int32_t>(lines.size());
}

}  // namespace kelm
