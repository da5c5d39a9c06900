/*
 * Converts between Windows-1252 bytes and Unicode, and folds the case of 1252 letters. Bytes
 * outside 0x80..0x9F equal their code points, so only that range goes through the kHigh table. The
 * case tables are filled once, at compile time, and every class test, case change, comparison and
 * search reads them through Cases().
 */
#include "platform/cp1252.h"

#include <QString>

namespace kelm::cp1252 {
namespace {

// Code points of 0x80..0x9F; the five undefined bytes map to themselves.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Four tables indexed by byte: its upper and lower forms, and whether it counts as an upper- or
// lower-case letter. Bytes with no pair map to themselves.
struct CaseTable {
  unsigned char upper[256]{};
  unsigned char lower[256]{};
  bool isUpper[256]{};
  bool isLower[256]{};
  constexpr CaseTable() {
    for (int i = 0; i < 256; ++i) {
      upper[i] = lower[i] = static_cast<unsigned char>(i);
      isUpper[i] = isLower[i] = false;
    }
    // Pairs one upper byte with one lower byte in both directions, so ToUpper(low) == up and
    // ToLower(up) == low.
    auto pair = [this](int up, int low) {
      upper[low] = static_cast<unsigned char>(up);
      lower[up] = static_cast<unsigned char>(low);
      isUpper[up] = true;
      isLower[low] = true;
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    pair(0x8A, 0x9A);  // S caron
    pair(0x8C, 0x9C);  // OE
    pair(0x8E, 0x9E);  // Z caron
    pair(0x9F, 0xFF);  // Y diaeresis
    // The accented letters 0xC0..0xDE pair with the byte 32 above them, for example 0xC9 with
    // 0xE9. Skipping 0xD7 also leaves 0xF7 without an upper form.
    for (int c = 0xC0; c <= 0xDE; ++c) {
      if (c == 0xD7) continue;  // multiplication sign
      pair(c, c + 32);
    }
    // These bytes are lower-case letters with no upper form, so IsAlpha accepts them while ToUpper
    // leaves them unchanged.
    isLower[0xDF] = true;  // sharp s has no single upper case
    isLower[0x83] = true;  // f hook
    isLower[0xAA] = isLower[0xBA] = true;
    isLower[0xB5] = true;  // micro
  }
};

// Built by the compiler: the look-ups need no guard of a first use.
constexpr CaseTable kCaseTable;

constexpr const CaseTable& Cases() { return kCaseTable; }

}  // namespace

char32_t ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return byte;
}

// Bytes below 0x80 and 0xA0..0xFF share their code points. Any other code point is searched for in
// kHigh, and one that is not found gives '?' with *ok set to false.
unsigned char FromUnicode(char32_t cp, bool* ok) {
  if (ok) *ok = true;
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
  if (ok) *ok = false;
  return '?';
}

// Every code point ToUnicode returns fits one UTF-16 unit, so each byte becomes exactly one QChar
// and the result has the byte count as its length.
QString ToQString(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (unsigned char c : bytes) out.append(QChar(static_cast<char16_t>(ToUnicode(c))));
  return out;
}

// A valid surrogate pair is joined into one code point before lookup. It has no 1252 byte, so it
// yields a single '?' rather than two. A lone surrogate also yields '?'. The reserve is an upper
// bound on the output size.
std::string FromQString(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t cp = text.at(i).unicode();
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
      ++i;
    }
    out.push_back(static_cast<char>(FromUnicode(cp)));
  }
  return out;
}

std::string ToUtf8(std::string_view bytes) {
  return ToQString(bytes).toStdString();
}

std::string FromUtf8(std::string_view utf8) {
  return FromQString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

bool IsUpper(unsigned char c) { return Cases().isUpper[c]; }
bool IsLower(unsigned char c) { return Cases().isLower[c]; }
bool IsAlpha(unsigned char c) { return IsUpper(c) || IsLower(c); }
unsigned char ToUpper(unsigned char c) { return Cases().upper[c]; }
unsigned char ToLower(unsigned char c) { return Cases().lower[c]; }

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (auto& ch : out) ch = static_cast<char>(ToUpper(static_cast<unsigned char>(ch)));
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (auto& ch : out) ch = static_cast<char>(ToLower(static_cast<unsigned char>(ch)));
  return out;
}

// Compares the lower-case forms byte by byte, as unsigned values, and a shorter string that is a
// prefix of the other sorts first. For example, "abc" against "ABD" gives -1 at the third byte,
// and "ab" against "AB" gives 0.
int CompareNoCase(std::string_view a, std::string_view b) {
  const auto& t = Cases();
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = t.lower[static_cast<unsigned char>(a[i])];
    unsigned char y = t.lower[static_cast<unsigned char>(b[i])];
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// An empty needle matches at from itself when from is within hay, and otherwise gives npos. The
// loop bound stops the candidate start where the needle would run past the end. A from beyond
// hay.size() therefore runs no iterations.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from) {
  if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
  if (needle.size() > hay.size()) return std::string_view::npos;
  const auto& t = Cases();
  unsigned char first = t.lower[static_cast<unsigned char>(needle[0])];
  for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
    // Checks the first folded byte before comparing the rest, which skips most starting positions
    // cheaply.
    if (t.lower[static_cast<unsigned char>(hay[i])] != first) continue;
    size_t j = 1;
    while (j < needle.size() &&
           t.lower[static_cast<unsigned char>(hay[i + j])] == t.lower[static_cast<unsigned char>(needle[j])])
      ++j;
    if (j == needle.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace kelm::cp1252
