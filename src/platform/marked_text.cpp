/*
 * Converts text that follows a byte-order mark into Windows-1252. MarkOf picks the decoder, and
 * Utf8 or Utf16 turns the bytes into code points. Each code point goes to a Sink, which stores the
 * byte cp1252::FromUnicode gives, or '?' for an invalid sequence, and counts each character it
 * could not map. Bytes without a mark are copied as they are, so their lacking count stays zero.
 */
#include "platform/marked_text.h"

#include "platform/cp1252.h"

namespace kelm::platform {

namespace {

// At most this many unmapped code points are kept in firstLacking, while lacking still counts
// every one.
constexpr size_t kLackingShown = 5;
constexpr char32_t kInvalid = 0xFFFD;

struct Sink {
  Text1252 out;
  void Put(char32_t cp) {
    bool ok = true;
    // An invalid sequence is stored as '?' without consulting the 1252 table, yet it still counts
    // as lacking and is recorded as U+FFFD.
    const unsigned char byte = cp == kInvalid ? static_cast<unsigned char>('?') : cp1252::FromUnicode(cp, &ok);
    out.text += static_cast<char>(byte);
    if (ok && cp != kInvalid) return;
    if (out.firstLacking.size() < kLackingShown) out.firstLacking.push_back(cp);
    ++out.lacking;
  }
};

void Utf8(std::string_view b, Sink& sink) {
  for (size_t i = 0; i < b.size();) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4; a continuation byte or 0xF8 and above gives 0, which marks the byte invalid.
    size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    char32_t cp = length == 1 ? c : length == 2 ? (c & 0x1Fu) : length == 3 ? (c & 0x0Fu) : (c & 0x07u);
    bool valid = length != 0 && i + length <= b.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(b[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      else cp = (cp << 6) | (next & 0x3Fu);
    }
    // Over-long forms, surrogates and code points past U+10FFFF are no characters.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // For example, C0 80 decodes to 0, which is below kLeast[2] = 0x80, so this over-long NUL is
    // rejected.
    if (valid && (cp < kLeast[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) valid = false;
    if (!valid) {
      sink.Put(kInvalid);
      ++i;  // the next byte may start a character
      continue;
    }
    sink.Put(cp);
    i += length;
  }
}

void Utf16(std::string_view b, bool littleEndian, Sink& sink) {
  const auto unit = [&](size_t i) -> char32_t {
    const unsigned char first = static_cast<unsigned char>(b[i]), second = static_cast<unsigned char>(b[i + 1]);
    return littleEndian ? first | second << 8 : second | first << 8;
  };
  // The loop needs two bytes for each unit, so an odd trailing byte is never read.
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    const char32_t u = unit(i);
    // A high surrogate pairs only with a following low surrogate; for example, D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        sink.Put(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // An unpaired surrogate of either half becomes one invalid character.
    sink.Put(u >= 0xD800 && u <= 0xDFFF ? kInvalid : u);
  }
}

}  // namespace

ByteOrderMark MarkOf(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return ByteOrderMark::Utf8;
  if (bytes.substr(0, 2) == "\xFF\xFE") return ByteOrderMark::Utf16LE;
  if (bytes.substr(0, 2) == "\xFE\xFF") return ByteOrderMark::Utf16BE;
  return ByteOrderMark::None;
}

const char* MarkName(ByteOrderMark mark) {
  switch (mark) {
    case ByteOrderMark::Utf8: return "UTF-8";
    case ByteOrderMark::Utf16LE:
    case ByteOrderMark::Utf16BE: return "UTF-16";
    case ByteOrderMark::None: break;
  }
  return "";
}

Text1252 MarkedTextTo1252(std::string_view bytes) {
  Sink sink;
  sink.out.text.reserve(bytes.size());
  switch (MarkOf(bytes)) {
    case ByteOrderMark::Utf8: Utf8(bytes.substr(3), sink); break;
    case ByteOrderMark::Utf16LE: Utf16(bytes.substr(2), true, sink); break;
    case ByteOrderMark::Utf16BE: Utf16(bytes.substr(2), false, sink); break;
    case ByteOrderMark::None: sink.out.text.assign(bytes); break;
  }
  return std::move(sink.out);
}

Text1252 Utf16LETo1252(std::string_view bytes) {
  Sink sink;
  Utf16(bytes, true, sink);
  return std::move(sink.out);
}

}  // namespace kelm::platform
