// Text with a byte-order mark read as Windows-1252: UTF-8 and UTF-16 in both byte
// orders, characters 1252 lacks, byte sequences that are no characters, and text
// read through a channel over converted text.
#include "platform/marked_text.h"

#include <gtest/gtest.h>

#include "platform/channels.h"
#include "platform/errors.h"

namespace kelm {
namespace {

using platform::ByteOrderMark;

// UTF-16 bytes of code units, in either byte order.
std::string Utf16(std::u16string_view units, bool littleEndian) {
  std::string bytes;
  for (char16_t u : units) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    bytes += littleEndian ? low : high;
    bytes += littleEndian ? high : low;
  }
  return bytes;
}

TEST(MarkedTextTest, EachMarkGivesThe1252TextAndCountsWhatItLacks) {
  // "Cafe" with an e acute, the euro sign, a CJK character and a character beyond the BMP.
  const std::u16string units = u"Caf\u00E9 \u20AC \u4E2D\U0001F600\r\n";
  const std::string expected = "Caf\xE9 \x80 ??\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    ByteOrderMark mark;
  } cases[] = {
      {"UTF-8", "\xEF\xBB\xBF" "Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\xF0\x9F\x98\x80\r\n", ByteOrderMark::Utf8},
      {"UTF-16 LE", "\xFF\xFE" + Utf16(units, true), ByteOrderMark::Utf16LE},
      {"UTF-16 BE", "\xFE\xFF" + Utf16(units, false), ByteOrderMark::Utf16BE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::MarkOf(c.bytes), c.mark);
    const platform::Text1252 t = platform::MarkedTextTo1252(c.bytes);
    EXPECT_EQ(t.text, expected);
    EXPECT_EQ(t.lacking, 2u);
    EXPECT_EQ(t.firstLacking, (std::vector<char32_t>{0x4E2D, 0x1F600}));
  }
  // Without a mark the bytes are the text.
  const std::string plain = "Caf\xE9\r\n";
  EXPECT_EQ(platform::MarkOf(plain), ByteOrderMark::None);
  EXPECT_EQ(platform::MarkedTextTo1252(plain).text, plain);
  EXPECT_EQ(platform::MarkedTextTo1252(plain).lacking, 0u);
}

TEST(MarkedTextTest, SequencesThatAreNoCharactersBecomeQuestionMarks) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
    size_t lacking;
  } cases[] = {
      {"a lone continuation byte", "\xEF\xBB\xBF" "a\x80" "b", "a?b", 1},
      {"a cut sequence at the end", "\xEF\xBB\xBF" "a\xE2\x82", "a??", 2},
      {"an over-long slash", "\xEF\xBB\xBF" "\xC0\xAF", "??", 2},
      {"an encoded surrogate", "\xEF\xBB\xBF" "\xED\xA0\x80" "x", "???x", 3},
      {"a lone high surrogate", "\xFF\xFE" + Utf16(u"a", true) + std::string("\x00\xD8", 2) + Utf16(u"b", true),
       "a?b", 1},
      {"a lone low surrogate", "\xFE\xFF" + std::string("\xDC\x00", 2), "?", 1},
      {"an odd last byte", "\xFF\xFE" + Utf16(u"ab", true) + "c", "ab", 0},
      {"a mark alone", "\xFF\xFE", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::Text1252 t = platform::MarkedTextTo1252(c.bytes);
    EXPECT_EQ(t.text, c.text);
    EXPECT_EQ(t.lacking, c.lacking);
  }
}

TEST(MarkedTextTest, AChannelOverTextReadsLikeAFile) {
  const int n = platform::FreeFile();
  platform::OpenTextChannel(n, "/nowhere/M.bas", "Sub A()\r\nEnd Sub\r\nlast", platform::FileMode::Input);
  EXPECT_EQ(platform::ChannelPath(n), "/nowhere/M.bas");
  EXPECT_EQ(platform::Lof(n), 22);
  std::string line;
  ASSERT_TRUE(platform::LineInput(n, line));
  EXPECT_EQ(line, "Sub A()");
  EXPECT_EQ(platform::Loc(n), 9);
  platform::SeekChannel(n, 16);
  char bytes[8] = {};
  EXPECT_EQ(platform::GetBytes(n, bytes, sizeof bytes), 6u);
  EXPECT_EQ(std::string(bytes, 6), "\r\nlast");
  EXPECT_FALSE(platform::LineInput(n, line));
  EXPECT_THROW(platform::Print(n, "x"), VBError);
  platform::CloseChannel(n);
  EXPECT_FALSE(platform::IsChannelOpen(n));
  // An empty text reads as an empty file; nothing is written to a text, and a
  // channel that writes is refused.
  platform::OpenTextChannel(n, "empty", "", platform::FileMode::Binary);
  EXPECT_EQ(platform::Lof(n), 0);
  EXPECT_EQ(platform::GetBytes(n, bytes, sizeof bytes), 0u);
  EXPECT_THROW(platform::PutBytes(n, "x", 1), VBError);
  platform::CloseChannel(n);
  EXPECT_THROW(platform::OpenTextChannel(n, "out", "x", platform::FileMode::Output), VBError);
  EXPECT_FALSE(platform::IsChannelOpen(n));
}

}  // namespace
}  // namespace kelm
