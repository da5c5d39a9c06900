// Windows-1252 text: the program keeps all data text as 1252 bytes in std::string.
#pragma once
#include <string>
#include <string_view>

#include <QString>

namespace kelm::cp1252 {

// Unicode code point of a 1252 byte (undefined bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to themselves).
char32_t ToUnicode(unsigned char byte);
// 1252 byte for a code point; '?' when the code point has none.
unsigned char FromUnicode(char32_t cp, bool* ok = nullptr);

QString ToQString(std::string_view bytes);
std::string FromQString(const QString& text);
// The line end of every text file the program writes.
inline constexpr const char* kCrLf = "\r\n";
// The short forms the dialogs use between their 1252 data and Qt's texts.
inline QString Q(std::string_view bytes) { return ToQString(bytes); }
inline std::string S(const QString& text) { return FromQString(text); }
// UTF-8 <-> 1252, for file names and messages crossing to the system.
std::string ToUtf8(std::string_view bytes);
std::string FromUtf8(std::string_view utf8);

// Letter classes and case folding of the 1252 letters (ASCII plus the accented pairs).
bool IsUpper(unsigned char c);
bool IsLower(unsigned char c);
bool IsAlpha(unsigned char c);
unsigned char ToUpper(unsigned char c);
unsigned char ToLower(unsigned char c);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);

// The one case-insensitive comparison of names: <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
inline bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}
inline bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}
// Case-insensitive search; 0-based position or npos.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from = 0);

}  // namespace kelm::cp1252
