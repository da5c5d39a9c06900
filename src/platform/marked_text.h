// Text files that begin with a byte-order mark, as editors on other systems save
// them (UTF-8, or UTF-16 in either byte order), read as Windows-1252 text.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelm::platform {

enum class ByteOrderMark { None, Utf8, Utf16LE, Utf16BE };

// The mark bytes begins with (None for bytes without one).
ByteOrderMark MarkOf(std::string_view bytes);
// "UTF-8", "UTF-16" or "" for None.
const char* MarkName(ByteOrderMark mark);

// Text converted to Windows-1252: every character 1252 lacks (a byte sequence
// that is no character included) became "?" and is counted.
struct Text1252 {
  std::string text;
  size_t lacking = 0;
  std::vector<char32_t> firstLacking;  // the first few of them (an invalid sequence as U+FFFD)
};

// bytes after their mark in 1252; bytes without a mark are returned as they are.
// Never fails: an odd last byte of UTF-16 text is dropped.
Text1252 MarkedTextTo1252(std::string_view bytes);
// UTF-16 little-endian bytes (no mark) in 1252, as above.
Text1252 Utf16LETo1252(std::string_view bytes);

}  // namespace kelm::platform
