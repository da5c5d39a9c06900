// Units of measure of the format editors: every length of the template is kept in
// twips (1/1440 inch) and shown in the user's unit (the UnitOfMeasure setting) or
// in a field's own unit; the parameters a spin field carries in its Tag; and the
// stepping of a spin field's number.
//
// Every routine reports a failing step to the error routine under its own name;
// after Abort a text result is empty. A text without a number counts as 0.
#pragma once
#include <cstdint>
#include <string>

namespace kelm {

// UnitOfMeasure codes; kSetting (-1) as a unit argument means the setting's unit.
namespace unit {
constexpr int32_t Twip = 0, Point = 1, Inch = 2, Centimetre = 3, Number = 4;
constexpr int32_t kSetting = -1;
}  // namespace unit

// The parameters of one spin field.
struct UMParam {
  int32_t Unit = 0;     // the field's unit + 1; 0: the unit of the setting
  int32_t Step = 0;     // the step in the field's unit × 100; 0: the unit's default step
  int32_t Minimum = 0;  // twips; 0: the lowest value is 0; negative: no lower limit
  int32_t Maximum = 0;  // twips; 0 or less: none
  bool operator==(const UMParam&) const = default;
};
// The parameters of the field being handled (a shared scratch record).
extern UMParam UMParams;
extern const UMParam EmptyUMParams;

// The unit of the UnitOfMeasure setting (0..3; anything else counts as twips).
int32_t SettingUnit();

// The value in the unit (kSetting: the setting's), as its display text.
std::string UMString(int32_t twips, int32_t unit);
// The twips of a display text: its suffix decides its unit, else unit (kSetting:
// the setting's); halves round to the even neighbour.
int32_t UMValue(const std::string& text, int32_t unit);
// The display text of a number already in the unit.
std::string UMFormat(double value, int32_t decimals, int32_t unit);

// The 19-character Tag text of UMParams, and reading a Tag into it (reset first).
std::string UMParamString();
void ParseUMParamString(const std::string& tag);
// The Tag text of a parameter set (UMParams is left as it was).
std::string UMParamTag(const UMParam& params);

// The text stepped by steps steps in the unit of UMParams, converted into that
// unit and limited to its range.
std::string IncrementNumString(int32_t steps, const std::string& text);

}  // namespace kelm
