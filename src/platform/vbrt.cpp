#include "platform/vbrt.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/cp1252.h"
#include "platform/errors.h"

namespace kelm::vb {

double Val(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n') s.push_back(c);
  if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
    bool hex = s[1] == 'H' || s[1] == 'h';
    uint64_t v = 0;
    size_t digits = 0;
    for (size_t i = 2; i < s.size(); ++i) {
      char c = s[i];
      int d;
      if (c >= '0' && c <= '7')
        d = c - '0';
      else if (hex && c >= '8' && c <= '9')
        d = c - '0';
      else if (hex && c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        break;
      if (digits < 16) v = v * (hex ? 16 : 8) + static_cast<uint64_t>(d);
      ++digits;
    }
    if (digits == 0) return 0;
    if (v <= 0xFFFF && (hex ? digits <= 4 : v <= 0177777)) return static_cast<double>(static_cast<int16_t>(v));
    if (v <= 0xFFFFFFFFull) return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
    return static_cast<double>(v);
  }
  size_t i = 0;
  std::string num;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
  bool any = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') num.push_back(s[i++]), any = true;
  if (i < s.size() && s[i] == '.') {
    num.push_back(s[i++]);
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') num.push_back(s[i++]), any = true;
  }
  if (!any) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    size_t j = i + 1;
    std::string ex = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ex.push_back(s[j++]);
    bool expDigits = false;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ex.push_back(s[j++]), expDigits = true;
    if (expDigits) num += ex;
  }
  // A number beyond the range of a Double reads as an infinity, which the
  // checked conversions report and the saturating ones clamp.
  return std::strtod(num.c_str(), nullptr);
}

double RoundHalfEven(double value) {
  // nearbyint rounds half to even in the default rounding mode.
  return std::nearbyint(value);
}

int16_t CInt(double value) {
  double r = RoundHalfEven(value);
  if (!(r >= -32768.0 && r <= 32767.0)) Raise(err::kOverflow);
  return static_cast<int16_t>(r);
}

int32_t CLng(double value) {
  double r = RoundHalfEven(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(err::kOverflow);
  return static_cast<int32_t>(r);
}

int16_t CIntSat(double value) {
  if (std::isnan(value)) return 0;
  double r = RoundHalfEven(value);
  if (r < -32768.0) return -32768;
  if (r > 32767.0) return 32767;
  return static_cast<int16_t>(r);
}

int32_t CLngSat(double value) {
  if (std::isnan(value)) return 0;
  double r = RoundHalfEven(value);
  if (r < -2147483648.0) return INT32_MIN;
  if (r > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(r);
}

double RoundHalfAway(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  double scaled = value * scale;
  double frac = std::fabs(scaled - std::trunc(scaled));
  // A value meant as an exact half (2.675 held as 2.67499...) rounds away from zero.
  double r = std::fabs(frac - 0.5) < 1e-9 ? std::trunc(scaled) + (scaled >= 0 ? 1 : -1) : std::round(scaled);
  return r / scale;
}

std::string CStr(double value) {
  if (value == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15G", value);
  std::string s = buf;
  auto e = s.find('E');
  if (e != std::string::npos) {
    // Visual Basic writes the exponent with at least two digits and no mantissa zeros.
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    if (mant.find('.') != std::string::npos) {
      while (!mant.empty() && mant.back() == '0') mant.pop_back();
      if (!mant.empty() && mant.back() == '.') mant.pop_back();
    }
    char sign = exp[0];
    std::string digits = exp.substr(1);
    while (digits.size() > 2 && digits[0] == '0') digits.erase(0, 1);
    if (digits.size() < 2) digits.insert(0, "0");
    return mant + "E" + sign + digits;
  }
  return s;
}

std::string Str(double value) {
  std::string s = CStr(value);
  // Str writes fractions without the leading zero and a blank for the sign.
  if (s.rfind("0.", 0) == 0)
    s.erase(0, 1);
  else if (s.rfind("-0.", 0) == 0)
    s.erase(1, 1);
  return value >= 0 ? " " + s : s;
}

std::string CStr(int64_t value) { return std::to_string(value); }

// ---------------------------------------------------------------------------
// Format of numbers

namespace {

struct Item {
  enum Kind { Digit0, DigitHash, Point, Literal, Percent } kind;
  std::string text;
};

std::vector<std::string> SplitSections(std::string_view pattern) {
  std::vector<std::string> sections(1);
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      sections.back() += pattern.substr(i, 2);
      ++i;
    } else if (c == '"') {
      size_t close = pattern.find('"', i + 1);
      if (close == std::string_view::npos) close = pattern.size() - 1;
      sections.back() += pattern.substr(i, close - i + 1);
      i = close;
    } else if (c == ';') {
      sections.emplace_back();
    } else {
      sections.back() += c;
    }
  }
  return sections;
}

std::string FormatSection(double value, const std::string& pat) {
  std::vector<Item> items;
  bool thousands = false, percent = false, seenPoint = false;
  int decimals = 0;
  for (size_t i = 0; i < pat.size(); ++i) {
    char c = pat[i];
    if (c == '\\' && i + 1 < pat.size()) {
      items.push_back({Item::Literal, std::string(1, pat[++i])});
    } else if (c == '"') {
      size_t close = pat.find('"', i + 1);
      if (close == std::string::npos) close = pat.size();
      items.push_back({Item::Literal, pat.substr(i + 1, close - i - 1)});
      i = close;
    } else if (c == '0' || c == '#') {
      items.push_back({c == '0' ? Item::Digit0 : Item::DigitHash, {}});
      if (seenPoint) ++decimals;
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
      items.push_back({Item::Point, {}});
    } else if (c == ',' && !seenPoint) {
      thousands = true;
    } else if (c == '%') {
      percent = true;
      items.push_back({Item::Percent, "%"});
    } else {
      items.push_back({Item::Literal, std::string(1, c)});
    }
  }
  if (percent) value *= 100.0;
  double rounded = RoundHalfAway(std::fabs(value), decimals);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  std::string all = buf;
  std::string intDigits = all.substr(0, all.find('.'));
  std::string fracDigits = decimals > 0 ? all.substr(all.find('.') + 1) : std::string();
  if (intDigits == "0") intDigits.clear();

  // Integer placeholders take digits from the right; the first takes any surplus.
  std::vector<size_t> intPh;
  for (size_t k = 0; k < items.size(); ++k) {
    if (items[k].kind == Item::Point) break;
    if (items[k].kind == Item::Digit0 || items[k].kind == Item::DigitHash) intPh.push_back(k);
  }
  std::vector<std::string> assigned(items.size());
  {
    long d = static_cast<long>(intDigits.size()) - 1;
    for (long p = static_cast<long>(intPh.size()) - 1; p >= 0; --p) {
      size_t k = intPh[static_cast<size_t>(p)];
      if (d >= 0) {
        if (p == 0)
          assigned[k] = intDigits.substr(0, static_cast<size_t>(d) + 1);
        else
          assigned[k] = std::string(1, intDigits[static_cast<size_t>(d)]);
        d -= static_cast<long>(assigned[k].size());
      } else if (items[k].kind == Item::Digit0) {
        assigned[k] = "0";
      }
    }
  }
  // Fraction placeholders: '#' drops trailing zeros.
  {
    std::vector<size_t> fracPh;
    bool after = false;
    for (size_t k = 0; k < items.size(); ++k) {
      if (items[k].kind == Item::Point) after = true;
      else if (after && (items[k].kind == Item::Digit0 || items[k].kind == Item::DigitHash)) fracPh.push_back(k);
    }
    size_t keep = fracDigits.size();
    while (keep > 0 && items[fracPh[keep - 1]].kind == Item::DigitHash && fracDigits[keep - 1] == '0') --keep;
    for (size_t f = 0; f < fracPh.size(); ++f)
      if (f < keep) assigned[fracPh[f]] = std::string(1, fracDigits[f]);
  }
  // Count integer digits shown, to place group separators.
  size_t shown = 0;
  for (size_t k : intPh) shown += assigned[k].size();
  std::string out;
  size_t emitted = 0;
  for (size_t k = 0; k < items.size(); ++k) {
    const Item& it = items[k];
    switch (it.kind) {
      case Item::Digit0:
      case Item::DigitHash: {
        bool isInt = std::find(intPh.begin(), intPh.end(), k) != intPh.end();
        for (char ch : assigned[k]) {
          if (isInt && thousands && emitted > 0 && (shown - emitted) % 3 == 0) out += ',';
          out += ch;
          if (isInt) ++emitted;
        }
        break;
      }
      case Item::Point: out += '.'; break;
      case Item::Literal:
      case Item::Percent: out += it.text; break;
    }
  }
  return out;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) {
  if (pattern.empty() || cp1252::EqualsNoCase(pattern, "General Number")) return CStr(value);
  auto sections = SplitSections(pattern);
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) return FormatSection(value, sections[1]);
  if (value == 0 && sections.size() >= 3 && !sections[2].empty()) return FormatSection(value, sections[2]);
  std::string s = FormatSection(value, sections[0]);
  if (value < 0) {
    // A minus only when something non-zero is shown.
    bool nonZero = false;
    for (char c : s)
      if (c >= '1' && c <= '9') nonZero = true;
    if (nonZero) s.insert(0, "-");
  }
  return s;
}

// ---------------------------------------------------------------------------
// Dates

namespace {

long DaysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long yy = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

constexpr long kEpochOffset = 25569;  // days from 30 Dec 1899 to 1 Jan 1970

const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

std::string Two(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

}  // namespace

double DateSerial(int year, int month, int day) {
  if (year >= 0 && year < 30) year += 2000;
  else if (year >= 30 && year < 100) year += 1900;
  long y = year + (month - 1) / 12;
  int m = (month - 1) % 12;
  if (m < 0) {
    m += 12;
    --y;
  }
  long days = DaysFromCivil(y, static_cast<unsigned>(m + 1), 1) + (day - 1);
  return static_cast<double>(days + kEpochOffset);
}

double TimeSerial(int hour, int minute, int second) { return (hour * 3600.0 + minute * 60.0 + second) / 86400.0; }

namespace {

// A date within the calendar of Visual Basic, 1 January 100 to 31 December 9999:
// a value beyond it (or no number at all), as read from a damaged file, is taken
// as the nearest end of that range.
double InCalendar(double date) {
  if (std::isnan(date)) return 0;
  return std::clamp(date, -657434.0, 2958465.99998);
}

}  // namespace

DateParts SplitDate(double date) {
  date = InCalendar(date);
  double whole = std::trunc(date);
  double frac = std::fabs(date - whole);
  long secs = std::lround(frac * 86400.0);
  long days = static_cast<long>(whole);
  if (secs >= 86400) {
    secs -= 86400;
    days += date >= 0 ? 1 : -1;
  }
  DateParts p{};
  CivilFromDays(days - kEpochOffset, p.year, p.month, p.day);
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>((secs / 60) % 60);
  p.second = static_cast<int>(secs % 60);
  long w = (days - 1) % 7;  // day 1 (31 Dec 1899) was a Sunday
  if (w < 0) w += 7;
  p.weekday = static_cast<int>(w) + 1;
  return p;
}

int Year(double date) { return SplitDate(date).year; }
int Month(double date) { return SplitDate(date).month; }
int Day(double date) { return SplitDate(date).day; }
int Weekday(double date) { return SplitDate(date).weekday; }

double DateFromUnixTime(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         TimeSerial(local.tm_hour, local.tm_min, local.tm_sec);
}

std::string FormatDate(double date, std::string_view pattern) {
  auto named = [&](std::string_view n) { return cp1252::EqualsNoCase(pattern, n); };
  if (named("Medium Date")) return FormatDate(date, "dd-mmm-yy");
  if (named("Medium Time")) return FormatDate(date, "hh:mm AM/PM");
  if (named("Short Date")) return FormatDate(date, "m/d/yyyy");
  if (named("Long Date")) return FormatDate(date, "dddd, mmmm dd, yyyy");
  if (named("Short Time")) return FormatDate(date, "hh:mm");
  if (named("Long Time")) return FormatDate(date, "h:mm:ss AM/PM");
  if (pattern.empty() || named("General Date")) {
    double whole = std::trunc(date);
    bool hasTime = std::fabs(date - whole) > 0;
    if (whole == 0 && hasTime) return FormatDate(date, "h:mm:ss AM/PM");
    if (!hasTime) return FormatDate(date, "m/d/yyyy");
    return FormatDate(date, "m/d/yyyy h:mm:ss AM/PM");
  }
  date = InCalendar(date);
  DateParts p = SplitDate(date);
  std::string pat(pattern);
  std::string lower = cp1252::LowerCase(pat);
  bool twelve = lower.find("am/pm") != std::string::npos || lower.find("a/p") != std::string::npos ||
                lower.find("ampm") != std::string::npos;
  int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
  int hourShown = twelve ? hour12 : p.hour;
  std::string out;
  bool lastWasHour = false;
  auto run = [&](size_t i, char c) {
    size_t j = i;
    while (j < lower.size() && lower[j] == c) ++j;
    return j - i;
  };
  for (size_t i = 0; i < pat.size();) {
    char c = lower[i];
    if (pat[i] == '\\' && i + 1 < pat.size()) {
      out += pat[i + 1];
      i += 2;
      continue;
    }
    if (pat[i] == '"') {
      size_t close = pat.find('"', i + 1);
      if (close == std::string::npos) close = pat.size();
      out += pat.substr(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    if (lower.compare(i, 5, "am/pm") == 0) {
      std::string s = p.hour < 12 ? "AM" : "PM";
      out += pat[i] == 'a' || pat[i] == 'p' ? cp1252::LowerCase(s) : s;
      i += 5;
      continue;
    }
    if (lower.compare(i, 4, "ampm") == 0) {
      out += p.hour < 12 ? "AM" : "PM";
      i += 4;
      continue;
    }
    if (lower.compare(i, 3, "a/p") == 0) {
      std::string s = p.hour < 12 ? "A" : "P";
      out += pat[i] == 'a' ? cp1252::LowerCase(s) : s;
      i += 3;
      continue;
    }
    size_t n = run(i, c);
    switch (c) {
      case 'd':
        if (n == 1) out += std::to_string(p.day);
        else if (n == 2) out += Two(p.day);
        else if (n == 3) out += std::string(kDayNames[p.weekday - 1]).substr(0, 3);
        else if (n == 4) out += kDayNames[p.weekday - 1];
        else if (n == 5) out += FormatDate(std::trunc(date), "m/d/yyyy");
        else out += FormatDate(std::trunc(date), "dddd, mmmm dd, yyyy");
        lastWasHour = false;
        break;
      case 'm': {
        // m after an hour, or before seconds, is minutes.
        size_t k = i + n;
        while (k < lower.size() && (lower[k] == ':' || lower[k] == ' ')) ++k;
        bool minutes = (lastWasHour || (k < lower.size() && lower[k] == 's')) && n <= 2;
        if (minutes) out += n == 1 ? std::to_string(p.minute) : Two(p.minute);
        else if (n == 1) out += std::to_string(p.month);
        else if (n == 2) out += Two(p.month);
        else if (n == 3) out += std::string(kMonthNames[p.month - 1]).substr(0, 3);
        else out += kMonthNames[p.month - 1];
        lastWasHour = false;
        break;
      }
      case 'y':
        if (n >= 3) out += std::to_string(p.year);
        else if (n == 2) out += Two(p.year % 100);
        else {
          double start = DateSerial(p.year, 1, 1);
          out += std::to_string(static_cast<long>(std::trunc(date) - start) + 1);
        }
        lastWasHour = false;
        break;
      case 'h':
        out += n == 1 ? std::to_string(hourShown) : Two(hourShown);
        lastWasHour = true;
        break;
      case 'n':
        out += n == 1 ? std::to_string(p.minute) : Two(p.minute);
        lastWasHour = false;
        break;
      case 's':
        out += n == 1 ? std::to_string(p.second) : Two(p.second);
        lastWasHour = false;
        break;
      case 'w':
        if (n == 1) out += std::to_string(p.weekday);
        else out += std::to_string(static_cast<long>((std::trunc(date) - DateSerial(p.year, 1, 1)) / 7) + 1);
        lastWasHour = false;
        break;
      case 'q':
        out += std::to_string((p.month - 1) / 3 + 1);
        lastWasHour = false;
        break;
      default:
        out.append(n, pat[i]);
        if (c != ':' && c != ' ') lastWasHour = false;
        break;
    }
    i += n;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Text

int32_t InStrText(int32_t start, std::string_view hay, std::string_view needle) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > hay.size() + 1) return 0;
  if (needle.empty()) return start;
  size_t p = cp1252::FindNoCase(hay, needle, static_cast<size_t>(start - 1));
  return p == std::string_view::npos ? 0 : static_cast<int32_t>(p + 1);
}

int32_t InStr(int32_t start, std::string_view hay, std::string_view needle) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > hay.size() + 1) return 0;
  if (needle.empty()) return start;
  size_t p = hay.find(needle, static_cast<size_t>(start - 1));
  return p == std::string_view::npos ? 0 : static_cast<int32_t>(p + 1);
}

int32_t InStrRevText(std::string_view hay, std::string_view needle, int32_t start) {
  if (start == -1) start = static_cast<int32_t>(hay.size());
  if (start < 1 || needle.size() > hay.size()) return 0;
  int64_t last = std::min<int64_t>(start - static_cast<int64_t>(needle.size()), static_cast<int64_t>(hay.size() - needle.size()));
  for (int64_t i = last; i >= 0; --i)
    if (cp1252::EqualsNoCase(hay.substr(static_cast<size_t>(i), needle.size()), needle)) return static_cast<int32_t>(i + 1);
  return 0;
}

namespace {

// Whether the pattern element at pi (?, #, [list], [!list] or a character) takes
// the character tc; next is the element after it. An unclosed list takes nothing.
bool ElementTakes(std::string_view p, size_t pi, unsigned char tc, size_t& next) {
  const char pc = p[pi];
  next = pi + 1;
  if (pc == '?') return true;
  if (pc == '#') return tc >= '0' && tc <= '9';
  if (pc != '[') return tc == cp1252::ToLower(static_cast<unsigned char>(pc));
  size_t close = p.find(']', pi + 1);
  if (close == std::string_view::npos) return false;
  next = close + 1;
  std::string_view list = p.substr(pi + 1, close - pi - 1);
  bool negate = !list.empty() && list[0] == '!';
  if (negate) list.remove_prefix(1);
  bool hit = false;
  for (size_t k = 0; k < list.size(); ++k) {
    unsigned char a = cp1252::ToLower(static_cast<unsigned char>(list[k]));
    if (k + 2 < list.size() && list[k + 1] == '-') {
      unsigned char b = cp1252::ToLower(static_cast<unsigned char>(list[k + 2]));
      if (tc >= a && tc <= b) hit = true;
      k += 2;
    } else if (tc == a) {
      hit = true;
    }
  }
  return hit != negate;
}

}  // namespace

// Every element but "*" takes exactly one character, so on a mismatch it is
// enough to let the last "*" take one character more: time stays within
// text length x pattern length, however many stars the pattern holds.
bool LikeText(std::string_view t, std::string_view p) {
  size_t ti = 0, pi = 0, star = std::string_view::npos, starText = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '*') {
      while (pi < p.size() && p[pi] == '*') ++pi;
      star = pi;
      starText = ti;
      continue;
    }
    size_t next = 0;
    if (pi < p.size() && ElementTakes(p, pi, cp1252::ToLower(static_cast<unsigned char>(t[ti])), next)) {
      pi = next;
      ++ti;
      continue;
    }
    if (star == std::string_view::npos) return false;
    pi = star;
    ti = ++starText;
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::string LTrim(std::string_view s) {
  size_t a = 0;
  while (a < s.size() && s[a] == ' ') ++a;
  return std::string(s.substr(a));
}

std::string RTrim(std::string_view s) {
  size_t b = s.size();
  while (b > 0 && s[b - 1] == ' ') --b;
  return std::string(s.substr(0, b));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string Mid(std::string_view s, int64_t start, int64_t length) {
  if (start < 1) start = 1;
  if (static_cast<size_t>(start) > s.size()) return {};
  size_t from = static_cast<size_t>(start - 1);
  if (length < 0) return std::string(s.substr(from));
  return std::string(s.substr(from, static_cast<size_t>(length)));
}

std::string Left(std::string_view s, int64_t length) {
  if (length <= 0) return {};
  return std::string(s.substr(0, static_cast<size_t>(length)));
}

std::string Right(std::string_view s, int64_t length) {
  if (length <= 0) return {};
  if (static_cast<size_t>(length) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - static_cast<size_t>(length)));
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with) {
  if (find.empty()) return std::string(s);
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t hit = s.find(find, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(with);
    pos = hit + find.size();
  }
  out.append(s.substr(pos));
  return out;
}

}  // namespace kelm::vb
