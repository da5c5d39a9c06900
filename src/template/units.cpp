// Units of measure and the stepping of spin-field numbers.
#include "template/units.h"

#include <array>
#include <cstdio>

#include "core/errhandl.h"
#include "core/settings.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/vbrt.h"
#include "template/vocabulary.h"

namespace kelm {

// Spin parameters shared by UMParamString and IncrementNumString and set by ParseUMParamString;
// UMParamTag swaps them in only for a moment.
UMParam UMParams;
const UMParam EmptyUMParams{};

namespace {

constexpr int32_t kNumUnits = 5;
// Indexed by unit in Convert's order, twips, points, inches and centimetres, plus a fifth unit at
// factor 1 with no decimals.
constexpr std::array<double, kNumUnits> kTwipsPerUnit = {1, 20, 1440, 567, 1};
constexpr std::array<int32_t, kNumUnits> kDecimals = {0, 2, 3, 3, 0};
// Used when UMParams.Step is 0. For example, inches step by 0.05.
constexpr std::array<double, kNumUnits> kDefaultStep = {6, 0.5, 0.05, 0.1, 1};
constexpr int32_t kTagFieldWidth = 4;
constexpr int32_t kTagFields = 4;
// The blank tag that UMParamString starts from; fields that are zero keep its blanks.
constexpr const char* kEmptyTag = "    ,    ,    ,    ";

// A unit argument made valid: kSetting is the setting's unit, anything unknown twips.
int32_t ResolveUnit(int32_t unit) {
  // Example: 7 is out of range and gives twips.
  if (unit == unit::kSetting) unit = SettingUnit();
  return (unit >= 0 && unit < kNumUnits) ? unit : unit::Twip;
}

// The unit a text names by its suffix, -1 when it names none.
int32_t SuffixUnit(const std::string& text) {
  // The checks run in this order, without case and anywhere in the text, and the first match wins.
  // So "2 twips" gives twips, and any '"' or "in" gives inches.
  if (cp1252::FindNoCase(text, "twip") != std::string::npos) return unit::Twip;
  if (cp1252::FindNoCase(text, "pt") != std::string::npos) return unit::Point;
  if (text.find('"') != std::string::npos || cp1252::FindNoCase(text, "in") != std::string::npos) return unit::Inch;
  if (cp1252::FindNoCase(text, "cm") != std::string::npos) return unit::Centimetre;
  return -1;
}

// A value in unit from converted into unit to (twips, points, inches, centimetres),
// with the factors between the non-twip units kept as the conversions define them.
double Convert(double value, int32_t from, int32_t to) {
  struct Factor {
    double mul, div;
  };
  static constexpr Factor kTable[4][4] = {
      {{1, 1}, {1, 20}, {1, 1440}, {1, 567}},
      {{20, 1}, {1, 1}, {1, 72}, {1, 28.35}},
      {{1440, 1}, {72, 1}, {1, 1}, {2.54, 1}},
      {{567, 1}, {28.35, 1}, {1, 2.54}, {1, 1}},
  };
  const Factor& f = kTable[from][to];
  return value * f.mul / f.div;
}

}  // namespace

// A setting outside the four units falls back to twips.
int32_t SettingUnit() {
  int32_t u = CurrentSettings().General[gen::UnitOfMeasure];
  return (u >= unit::Twip && u <= unit::Centimetre) ? u : unit::Twip;
}

std::string UMFormat(double value, int32_t decimals, int32_t unit) {
  std::string result;
  Steps steps("UMFormat");
  if (!steps.Run([&] {
        result.clear();
        // Zero returns "0" with no unit suffix.
        if (value == 0) {
          result = "0";
          return;
        }
        if (decimals > 0) {
          char buf[64];
          // Rounds half away from zero and then trims trailing zeros and the dot. For example,
          // 1.25 with 3 decimals prints "1.250" and becomes "1.25". A result of "-0" is turned
          // into "0".
          std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(decimals), vb::RoundHalfAway(value, decimals));
          result = buf;
          while (!result.empty() && result.back() == '0') result.pop_back();
          if (!result.empty() && result.back() == '.') result.pop_back();
          if (result.empty() || result == "-" || result == "-0") {
            result = "0";
            return;
          }
        } else {
          result = vb::CStr(value);
        }
        int32_t u = (unit >= 0 && unit < kNumUnits) ? unit : unit::Twip;
        // The inch suffix is appended directly, while every other unit gets a space before its
        // suffix.
        if (u == unit::Inch) {
          result += UnitSuffixes[unit::Inch];
        } else {
          result += ' ';
          result += UnitSuffixes[static_cast<size_t>(u)];
        }
      }))
    return {};
  return result;
}

std::string UMString(int32_t twips, int32_t unit) {
  std::string result;
  Steps steps("UMString");
  if (!steps.Run([&] {
        int32_t u = ResolveUnit(unit);
        // Dividing by a double keeps the fraction. For example, 720 twips in inches gives 0.5 with
        // 3 decimals.
        result = UMFormat(twips / kTwipsPerUnit[static_cast<size_t>(u)], kDecimals[static_cast<size_t>(u)], u);
      }))
    return {};
  return result;
}

int32_t UMValue(const std::string& text, int32_t unit) {
  int32_t result = 0;
  Steps steps("UMValue");
  steps.Run([&] {
    double n = vb::Val(text);
    int32_t u = SuffixUnit(text);
    // A suffix in the text overrides the unit argument. Example: "2 cm" gives 2*567 = 1134 twips
    // whatever unit says. If the step fails, the result stays 0.
    if (u < 0) u = ResolveUnit(unit);
    result = vb::CLngSat(n * kTwipsPerUnit[static_cast<size_t>(u)]);
  });
  return result;
}

std::string UMParamString() {
  std::string tag;
  Steps steps("UMParamString");
  if (!steps.Run([&] {
        tag = kEmptyTag;
        const std::array<int32_t, kTagFields> fields = {UMParams.Unit, UMParams.Step, UMParams.Minimum,
                                                        UMParams.Maximum};
        // Each non-zero field is written as digits padded or cut to four characters and replaces
        // the four characters starting at 4*i.
        for (int32_t i = 0; i < kTagFields; ++i) {
          if (fields[static_cast<size_t>(i)] == 0) continue;
          std::string f = vb::CStr(fields[static_cast<size_t>(i)]);
          f.resize(kTagFieldWidth, ' ');
          tag.replace(static_cast<size_t>(kTagFieldWidth * i), kTagFieldWidth, f);
        }
      }))
    return {};
  return tag;
}

void ParseUMParamString(const std::string& tag) {
  Steps steps("ParseUMParamString");
  steps.Run([&] {
    // Reset first, so fields past the end of a short tag stay 0.
    UMParams = EmptyUMParams;
    std::array<int32_t*, kTagFields> fields = {&UMParams.Unit, &UMParams.Step, &UMParams.Minimum,
                                               &UMParams.Maximum};
    for (int32_t i = 0; i < kTagFields; ++i) {
      size_t from = static_cast<size_t>(kTagFieldWidth * i);
      if (from >= tag.size()) break;
      std::string part = tag.substr(from, kTagFieldWidth);
      // A comma or blanks read as 0; so does a field cut by the comma.
      *fields[static_cast<size_t>(i)] = vb::CLngSat(vb::Val(part.substr(0, part.find(','))));
    }
  });
}

// Swaps params into the global, formats them and puts the old values back, so UMParams is
// unchanged afterwards.
std::string UMParamTag(const UMParam& params) {
  UMParam kept = UMParams;
  UMParams = params;
  std::string tag = UMParamString();
  UMParams = kept;
  return tag;
}

std::string IncrementNumString(int32_t steps, const std::string& text) {
  std::string result;
  Steps run("IncrementNumString");
  if (!run.Run([&] {
        double value = vb::Val(text);
        // Unit is stored one higher than the unit index, and 0 means the setting's unit.
        int32_t u = ResolveUnit(UMParams.Unit != 0 ? UMParams.Unit - 1 : unit::kSetting);
        size_t ui = static_cast<size_t>(u);
        double perUnit = kTwipsPerUnit[ui];
        // Minimum and Maximum are in twips and become field units. Step is in hundredths of a
        // unit. A value of 0 means no bound or the default step.
        double min = UMParams.Minimum > 0 ? UMParams.Minimum / perUnit : 0;
        double max = UMParams.Maximum > 0 ? UMParams.Maximum / perUnit : 0;
        double step = UMParams.Step != 0 ? UMParams.Step / 100.0 : kDefaultStep[ui];
        int32_t textUnit = SuffixUnit(text);
        // A text with another unit's suffix is converted into the field's unit first; the fifth
        // unit is never converted. Example: in a centimetre field, "1 in" becomes 2.54.
        if (u != unit::Number && textUnit >= 0 && textUnit != u) value = Convert(value, textUnit, u);
        double g = value + step * steps;
        // Only one bound is applied. Below zero clamps to 0 unless a Minimum is set. Example:
        // inches, "1.5", steps 2 and default step 0.05 give 1.6.
        if (g < 0 && UMParams.Minimum == 0) {
          g = 0;
        } else if (max > 0 && g > max) {
          g = max;
        } else if (min > 0 && g < min) {
          g = min;
        }
        result = UMFormat(g, kDecimals[ui], u);
      }))
    return {};
  return result;
}

}  // namespace kelm
