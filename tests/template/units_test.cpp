// Units of measure: display and reading of lengths, the spin-field Tag text and
// the stepping of a field's number within its unit and limits.
#include "template/units.h"

#include "core/settings.h"
#include "core/shell.h"
#include "template_testing.h"

namespace kelm {
namespace {

class UnitsTest : public testing::TemplateFixture {
 protected:
  void SetSetting(int32_t u) { CurrentSettings().General[gen::UnitOfMeasure] = u; }
};

TEST_F(UnitsTest, DisplayTexts) {
  SetSetting(unit::Centimetre);
  struct Case {
    int32_t twips, unit;
    std::string text;
  };
  const Case cases[] = {
      {1440, unit::Inch, "1\""},        {30, unit::Point, "1.5 pt"},   {0, unit::Inch, "0"},
      {0, unit::Number, "0"},           {14400, unit::Inch, "10\""},   {720, unit::Inch, "0.5\""},
      {567, unit::kSetting, "1 cm"},    {57, unit::Twip, "57 twip"},   {-30, unit::Point, "-1.5 pt"},
      {3, unit::Number, "3 "},          {1, unit::Inch, "0.001\""},    {0, unit::Centimetre, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(UMString(c.twips, c.unit), c.text) << c.twips << " in " << c.unit;
  EXPECT_EQ(UMFormat(56.7, 0, unit::Twip), "56.7 twip");  // decimals 0: no rounding to an integer
  EXPECT_EQ(UMFormat(-0.0001, 2, unit::Point), "0");      // nothing but a sign left
}

TEST_F(UnitsTest, ReadingTexts) {
  SetSetting(unit::Inch);
  struct Case {
    std::string text;
    int32_t unit, twips;
  };
  const Case cases[] = {
      {"1.5 cm", unit::Twip, 850},       // 850.5: the half goes to the even neighbour
      {"2", unit::kSetting, 2880},       // no suffix: the setting
      {"2", unit::Point, 40},            // no suffix: the argument
      {"  3 PT", unit::Inch, 60},        // suffix in any case
      {"1\"", unit::Point, 1440},        //
      {"1 in", unit::Point, 1440},       //
      {"7 twips", unit::Inch, 7},        //
      {"abc", unit::Point, 0},           // no number
      {"2.5", unit::Number, 2},          // plain number, halves to even
  };
  for (const Case& c : cases) EXPECT_EQ(UMValue(c.text, c.unit), c.twips) << c.text;
}

TEST_F(UnitsTest, TagTextRoundTrip) {
  UMParams = {5, 100, 1, 0};
  std::string tag = UMParamString();
  EXPECT_EQ(tag, "5   100 1     ,    ");
  EXPECT_EQ(tag.size(), 19u);
  UMParams = {9, 9, 9, 9};
  ParseUMParamString(tag);
  EXPECT_EQ(UMParams, (UMParam{5, 100, 1, 0}));

  EXPECT_EQ(UMParamTag(EmptyUMParams), "    ,    ,    ,    ");
  const UMParam wide{3, -1, 14400, 31680};  // fields cut after four characters
  ParseUMParamString(UMParamTag(wide));
  EXPECT_EQ(UMParams, (UMParam{3, -1, 1440, 3168}));
  ParseUMParamString("");
  EXPECT_EQ(UMParams, EmptyUMParams);
}

TEST_F(UnitsTest, Stepping) {
  SetSetting(unit::Centimetre);
  struct Case {
    UMParam params;
    int32_t steps;
    std::string text, result;
  };
  const UMParam points{unit::Point + 1, 0, 0, 0};
  const Case cases[] = {
      {points, 1, "12 pt", "12.5 pt"},                         // default step
      {points, 0, "1\"", "72 pt"},                             // converted into the field's unit
      {points, 0, "1 cm", "28.35 pt"},                         //
      {points, -3, "1 pt", "0"},                               // Minimum 0: never below 0
      {{unit::Point + 1, 0, 15, 0}, -1, "1 pt", "0.75 pt"},    // Minimum 15 twips
      {{unit::Point + 1, 0, -1, 0}, -3, "1 pt", "-0.5 pt"},    // negative Minimum: no lower limit
      {{unit::Inch + 1, 0, 0, 1440}, 2, "0.95\"", "1\""},      // Maximum 1440 twips
      {{unit::Inch + 1, 25, 0, 0}, 1, "1", "1.25\""},          // own step
      {EmptyUMParams, 1, "1 cm", "1.1 cm"},                    // the setting's unit
      {{unit::Number + 1, 0, 1, 17 }, 1, "17", "17 "},         // plain number, capped
      {{unit::Number + 1, 0, 0, 0}, 0, "3 twip", "3 "},        // plain number: unconverted
      {{unit::Twip + 1, 0, 0, 0}, 0, "1\"", "1440 twip"},      //
  };
  for (const Case& c : cases) {
    UMParams = c.params;
    EXPECT_EQ(IncrementNumString(c.steps, c.text), c.result) << c.text << " by " << c.steps;
  }
}

}  // namespace
}  // namespace kelm
