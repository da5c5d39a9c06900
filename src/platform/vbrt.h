// Visual Basic run-time behaviour the program relies on, copied exactly.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace kelm::vb {

// Val: the leading number of a text. Blanks, tabs and line feeds are skipped
// anywhere; "&H" and "&O" prefixes, a sign, a decimal point and an exponent (E or
// D) are understood; reading stops at the first other character. 0 when none.
double Val(std::string_view text);

// Round half to even, as CInt and CLng do. The checked forms raise error 6 on overflow.
double RoundHalfEven(double value);
int16_t CInt(double value);
int32_t CLng(double value);
// The same without the overflow error: the value is clamped into range.
int16_t CIntSat(double value);
int32_t CLngSat(double value);
// Round half away from zero, as Format and the Round of a display do.
double RoundHalfAway(double value, int decimals = 0);

// CStr and Str of a number ("Str" puts a blank in front of a non-negative number).
std::string CStr(double value);
std::string Str(double value);
// Decimal text of a whole number.
std::string CStr(int64_t value);
inline std::string CStr(int32_t value) { return CStr(static_cast<int64_t>(value)); }
inline std::string CStr(int16_t value) { return CStr(static_cast<int64_t>(value)); }

// Format with the patterns of Visual Basic: number patterns ("#,0 ", "#0%",
// "0000", "#,#", literals with "\" and quotes, sections with ";") and date
// patterns (d, dd, ddd, dddd, m, mm, mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss,
// AM/PM, am/pm, A/P, "\@" ...) and the named forms "General Number", "Medium Date",
// "Medium Time", "Short Date", "Long Date", "Short Time", "Long Time", "General Date".
std::string FormatNumber(double value, std::string_view pattern);
std::string FormatDate(double date, std::string_view pattern);

// Dates are Visual Basic Date values: days since 30 December 1899, the time as the fraction.
double DateSerial(int year, int month, int day);
double TimeSerial(int hour, int minute, int second);
struct DateParts {
  int year, month, day, hour, minute, second, weekday;  // weekday 1 Sunday .. 7 Saturday
};
DateParts SplitDate(double date);
int Year(double date);
int Month(double date);
int Day(double date);
int Weekday(double date);
// A file time (seconds since 1970, UTC) as a local Visual Basic Date.
double DateFromUnixTime(std::time_t t);

// Text-compare InStr: 1-based start, 1-based result, 0 when absent.
int32_t InStrText(int32_t start, std::string_view hay, std::string_view needle);
// Binary-compare InStr.
int32_t InStr(int32_t start, std::string_view hay, std::string_view needle);
// InStrRev with text compare (start -1 means from the end).
int32_t InStrRevText(std::string_view hay, std::string_view needle, int32_t start = -1);

// Like with text compare: ? * # [list] [!list].
bool LikeText(std::string_view text, std::string_view pattern);

// Trim, LTrim, RTrim remove blanks (spaces) only.
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// Mid$, Left$, Right$ with Visual Basic's 1-based positions and forgiving bounds.
std::string Mid(std::string_view s, int64_t start, int64_t length = -1);
std::string Left(std::string_view s, int64_t length);
std::string Right(std::string_view s, int64_t length);

// Replace every occurrence (binary compare).
std::string Replace(std::string_view s, std::string_view find, std::string_view with);

}  // namespace kelm::vb
