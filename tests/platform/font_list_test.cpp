// The font list on this machine's real font database: the installed families,
// and the standard Windows fonts wherever fontconfig resolves them to a face of
// the same metrics (the packages of scripts/install-deps.sh provide those of
// Arial, Times New Roman, Courier New and Symbol).
#include "platform/font_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/cp1252.h"

namespace kelm {
namespace {

TEST(FontList, StandardFontsAreListedWithFamilyAndPitchWhereTheyResolve) {
  const std::vector<platform::ListedFont> list = platform::ScreenFontList();
  ASSERT_FALSE(list.empty());
  const auto find = [&](const std::string& name) {
    return std::find_if(list.begin(), list.end(),
                        [&](const platform::ListedFont& f) { return cp1252::EqualsNoCase(f.name, name); });
  };
  for (const platform::ListedFont& core : platform::WindowsCoreFonts()) {
    SCOPED_TRACE(core.name);
    const std::string face = platform::ResolvedCoreFace(core.name);
    const auto listed = find(core.name);
    ASSERT_EQ(listed != list.end(), !face.empty());
    if (face.empty() || face == core.name) continue;
    EXPECT_EQ(listed->family, core.family);
    EXPECT_EQ(listed->pitch, core.pitch);
    EXPECT_EQ(listed->charset, core.charset);
    EXPECT_TRUE(platform::IsListedFont(core.name));
  }
  for (const char* name : {"Arial", "Times New Roman", "Courier New", "Symbol"})
    EXPECT_FALSE(platform::ResolvedCoreFace(name).empty()) << name << " resolves to no face of its metrics";
  const auto courier = find("Courier New");
  ASSERT_NE(courier, list.end());
  EXPECT_EQ(courier->pitch, 1);
  EXPECT_EQ(courier->family, 48);
  const auto symbol = find("Symbol");
  ASSERT_NE(symbol, list.end());
  EXPECT_EQ(symbol->charset, 2);
}

TEST(FontList, NamesAreListedOnceInOrderWithoutTheirFoundry) {
  const std::vector<platform::ListedFont> list = platform::ScreenFontList();
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_FALSE(list[i].name.empty());
    EXPECT_EQ(list[i].name.find(" ["), std::string::npos) << list[i].name;
    if (i > 0) {
      EXPECT_LT(cp1252::CompareNoCase(list[i - 1].name, list[i].name), 0) << list[i].name;
    }
  }
  EXPECT_FALSE(platform::IsListedFont("No Such Face 123"));
  // A face fontconfig only falls back to is not the standard font.
  EXPECT_EQ(platform::ResolvedCoreFace("No Such Face 123"), "");
}

}  // namespace
}  // namespace kelm
