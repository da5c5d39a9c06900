// Record comparison: which differences count and which do not.
#include "template/compare.h"

#include <functional>

#include "core/shell.h"
#include "template_testing.h"

namespace kelm {
namespace {

class CompareTest : public testing::TemplateFixture {
 protected:
  void SetUp() override {
    TemplateFixture::SetUp();
    rich = testing::RichTemplate();
  }
  TemplateData rich;
};

template <typename R>
struct Mutation {
  const char* what;
  std::function<void(R&)> change;
  bool differs;
};

template <typename R, typename Cmp>
void Check(const R& base, const std::vector<Mutation<R>>& cases, Cmp cmp) {
  EXPECT_EQ(cmp(base, base), 0);
  for (const auto& c : cases) {
    R changed = base;
    c.change(changed);
    EXPECT_EQ(cmp(base, changed), c.differs ? -1 : 0) << c.what;
  }
}

TEST_F(CompareTest, Styles) {
  Check<Style>(rich.Styles[1],
               {{"font number", [](Style& s) { s.Font.FontNumber = 9; }, true},
                {"in use", [](Style& s) { s.InUse = 1; }, true},
                {"name case", [](Style& s) { s.Name = "NORMAL"; }, true},
                {"spare of the font", [](Style& s) { s.Font.Spare = 1; }, true},
                {"a tab stop", [](Style& s) { s.Par.Tabs[3].Leader = 9; }, true},
                {"edge count", [](Style& s) { s.Par.Border.EdgeCount = 4; }, false},
                {"a border edge", [](Style& s) { s.Par.Border.Edges[3] = 1; }, true}},
               StyleDiffers);
  ParStyle two;
  two.TabCount = 2;
  Check<ParStyle>(two,
                  {{"tab stop 3 beyond the count", [](ParStyle& p) { p.Tabs[3].Position = 5; }, false},
                   {"tab stop 2", [](ParStyle& p) { p.Tabs[2].Position = 5; }, true},
                   {"the count", [](ParStyle& p) { p.TabCount = 3; }, true}},
                  ParStyleDiffers);
}

TEST_F(CompareTest, PageLayoutsAndTables) {
  Check<PageLayout>(rich.PageLayouts[1],
                    {{"page spare", [](PageLayout& p) { p.Page.Spare = 1; }, true},
                     {"columns", [](PageLayout& p) { p.Columns.LineBetween = 0; }, true},
                     {"line numbering", [](PageLayout& p) { p.LineNumbering[4] = 0; }, true}},
                    PageLayoutDiffers);
  Check<TableFormat>(rich.TableDefs[2],
                     {{"shade count only", [](TableFormat& t) { t.ShadeCount = 3; }, false},
                      {"border count only", [](TableFormat& t) { t.BorderCount = 3; }, false},
                      {"column text", [](TableFormat& t) { t.ColumnText[1] = "x"; }, false},
                      {"a column beyond the count", [](TableFormat& t) { t.Columns[5].Width = 1; }, false},
                      {"a region's shading", [](TableFormat& t) { t.Shades[6].Shading.Kind = 1; }, true},
                      {"a region's border", [](TableFormat& t) { t.Borders[0].Border.Color = 1; }, true},
                      {"a column", [](TableFormat& t) { t.Columns[2].Spare = 1; }, true},
                      {"a row font", [](TableFormat& t) { t.Rows[1].Font.Italic = 1; }, true}},
                     TableDiffers);
}

TEST_F(CompareTest, SectionsAndTheirParts) {
  Check<DocSection>(
      rich.Layout.Sections[2],
      {{"test case", [](DocSection& s) { s.Topics[1].Contents[1].Include.Test = "%IF FILETYPE=FORM%"; }, false},
       {"test text", [](DocSection& s) { s.Include.Test = "other"; }, true},
       {"selection", [](DocSection& s) { s.Include.Selected = 0; }, true},
       {"texts beyond 1", [](DocSection& s) { s.Topics[1].Contents[1].Texts[3] = "x"; }, false},
       {"styles beyond 1", [](DocSection& s) { s.Topics[1].Contents[1].Styles[5] = 3; }, false},
       {"content text", [](DocSection& s) { s.Topics[1].Contents[17].Texts[1] = "x"; }, true},
       {"topic spare", [](DocSection& s) { s.Topics[0].Spare = "x"; }, true},
       {"label", [](DocSection& s) { s.Subtopics.Labels[3] = "Type=Module"; }, true},
       {"enumeration spare", [](DocSection& s) { s.Subtopics.Spare = 0; }, true},
       {"labels short of the count", [](DocSection& s) { s.Subtopics.Labels.resize(2); }, true}},
      DocSectionDiffers);
  // Without "Confirmations" the selection does not count.
  CurrentData.Settings.General[gen::Confirmations] = 0;
  DocSection other = rich.Layout.Sections[2];
  other.Include.Selected = 0;
  EXPECT_EQ(DocSectionDiffers(rich.Layout.Sections[2], other), 0);
}

TEST_F(CompareTest, UserFieldsAndOptions) {
  Check<UserField>(rich.UserFields[0],
                   {{"a value", [](UserField& u) { u.Values[1][2] = "Carl"; }, true},
                    {"a value beyond the count", [](UserField& u) { u.Values[2].push_back("x"); }, false},
                    {"values short of the count", [](UserField& u) { u.Values[1].resize(2); }, true},
                    {"frequency", [](UserField& u) { u.Freq[2] = 3; }, true}},
                   UserFieldListDiffers);
  Check<Settings>(rich.Settings,
                  {{"skip prefixes", [](Settings& s) { s.UserFieldOpts.SkipPrefixes = "x"; }, false},
                   {"pattern matching", [](Settings& s) { s.UserFieldOpts.PatternMatching = 0; }, false},
                   // File names differ by the case of a letter.
                   {"prefix case", [](Settings& s) { s.Output.FilePrefix[1] = "RUN_"; }, true},
                   {"bitmap file case", [](Settings& s) { s.Output.ContentsBMP[0] = "/TMP/EXPAND.BMP"; }, true},
                   {"help title case", [](Settings& s) { s.Output.HPJText[0] = "x"; }, true},
                   {"VB version slot", [](Settings& s) { s.RunState[16] = 3; }, true},
                   {"a folder", [](Settings& s) { s.Paths[3] = "x"; }, true},
                   {"the temp folder", [](Settings& s) { s.Paths[4] = "x"; }, false},
                   {"an analysis parameter", [](Settings& s) { s.Output.AnalysisParameters[64] = 1; }, true},
                   {"a bitmap option", [](Settings& s) { s.Output.BMPOpt[23] = 9; }, true}},
                  OptionsDiffer);
  UserFieldOptions u = rich.Settings.UserFieldOpts;
  UserFieldOptions v = u;
  v.SkipPrefixes = "x";
  EXPECT_EQ(UserFieldOptionsDiffer(u, v), -1);
  std::array<int32_t, 33> flags{};
  EXPECT_EQ(AnyNonZero(flags), 0);
  flags[32] = -1;
  EXPECT_EQ(AnyNonZero(flags), -1);
}

}  // namespace
}  // namespace kelm
