// Deleting a format from the tree: every kind of reference to a style, page
// layout or table definition refuses the deletion with its use listed, and is
// lowered when an earlier item is deleted; references to other items stay.
#include "editors/format_refs.h"

#include <functional>
#include <stdexcept>

#include "core/shell.h"
#include "editors/edit_ops.h"
#include "editors_testing.h"
#include "platform/dialogs.h"

namespace kelm {
namespace {

class FormatRefsTest : public testing::EditorsFixture {
 protected:
  // A small template of its own: styles S1..S5 (each its own next style, based on
  // none), page layouts Layout1..3, table definitions Table1..3 and the sections
  // One and Two with two Text items in each topic; no reference to any format.
  void SetUp() override {
    EditorsFixture::SetUp();
    TemplateData& d = CurrentData;
    d.Styles.assign(6, Style{});
    for (int32_t i = 1; i <= 5; ++i) {
      Style& s = d.Styles[static_cast<size_t>(i)];
      s.Name = "S" + std::to_string(i);
      s.StyleType = 1;
      s.BasedOn = kNoBasedOn;
      s.Next = i;
    }
    d.PageLayouts.assign(4, PageLayout{});
    d.TableDefs.assign(4, TableFormat{});
    for (int32_t i = 1; i <= 3; ++i) {
      d.PageLayouts[static_cast<size_t>(i)].Name = "Layout" + std::to_string(i);
      d.TableDefs[static_cast<size_t>(i)].Name = "Table" + std::to_string(i);
    }
    d.Layout.Sections.assign(3, DocSection{});
    d.Layout.Sections[1].Name = "One";
    d.Layout.Sections[2].Name = "Two";
    for (int32_t s = 1; s <= 2; ++s)
      for (TopicTemplate& t : d.Layout.Sections[static_cast<size_t>(s)].Topics) t.ContentCount = 2;
    d.Layout.NumSections = 2;
    d.Counts[cat::Styles] = 5;
    d.Counts[cat::PageLayouts] = d.Counts[cat::TableDefs] = 3;
    d.Counts[cat::DocumentLayout] = 2;
    d.Settings.Output.Defaults.fill(0);
    d.Settings.Output.Contents.fill(0);
    d.Changed.fill(0);
  }

 public:
  static TopicContent& Item(int32_t s, int32_t t, int32_t n) {
    return CurrentData.Layout.Sections[static_cast<size_t>(s)].Topics[static_cast<size_t>(t)].Contents[static_cast<size_t>(n)];
  }
  static Style& StyleNamed(const std::string& name) {
    for (Style& s : CurrentData.Styles)
      if (s.Name == name) return s;
    throw std::runtime_error("no style " + name);
  }
  static int32_t& Default(int32_t key, int32_t mode) {
    return CurrentData.Settings.Output.Defaults[static_cast<size_t>(key * 2 + mode)];
  }

 protected:
  // Deletes item 2 of category from its tree node.
  bool DeleteSecond(int32_t category) {
    CTI cti{category + 5, -1, -1, 2};
    return EditFormatFromTV(edit::Delete, cti);
  }
};

struct RefCase {
  int32_t category;
  std::function<int32_t&()> ref;
  std::string use;  // as the list of uses shows it
};

std::vector<RefCase> AllReferences() {
  using T = FormatRefsTest;
  auto& d = CurrentData;
  auto section = [&d](int32_t s) -> DocSection& { return d.Layout.Sections[static_cast<size_t>(s)]; };
  return {
      {cat::Styles, [=]() -> int32_t& { return section(1).Topics[0].TitleStyle; }, "Doc section One,Main topic, Title"},
      {cat::Styles, [=]() -> int32_t& { return section(2).Topics[1].TitleStyle; },
       "Doc section Two,Template topic, Title"},
      {cat::Styles, []() -> int32_t& { return T::Item(1, 1, 2).Styles[0]; },
       "Doc section One,Template topic, Item 2, Subhead"},
      {cat::Styles, []() -> int32_t& { return T::Item(2, 0, 1).Styles[1]; }, "Doc section Two,Main topic, Item 1, Text"},
      {cat::Styles, [&d]() -> int32_t& { return d.TableDefs[3].Style; }, "Table Definitions Table3"},
      {cat::Styles, [&d]() -> int32_t& { return d.PageLayouts[1].Styles[2]; }, "Page Layouts Layout1 Default Style 2"},
      {cat::Styles, []() -> int32_t& { return T::Default(3, 1); }, "Assigned Style #3"},
      {cat::Styles, []() -> int32_t& { return T::Default(7, 0); }, "Assigned Style #7"},
      // Found by name: the deletion moves them up.
      {cat::Styles, []() -> int32_t& { return T::StyleNamed("S4").BasedOn; }, "Styles S4 Based On"},
      {cat::Styles, []() -> int32_t& { return T::StyleNamed("S5").Next; }, "Styles S5 Next Style"},
      {cat::Styles, [&d]() -> int32_t& { return d.Settings.Output.Contents[4]; }, "Contents Level 1 Style"},
      {cat::Styles, [&d]() -> int32_t& { return d.Settings.Output.Contents[5]; }, "Contents Level 2 Style"},
      {cat::PageLayouts, [=]() -> int32_t& { return section(2).PageLayout; }, "Doc section Two, topic"},
      {cat::PageLayouts, []() -> int32_t& { return T::Default(8, 0); }, "Default Page Layout (Document)"},
      {cat::PageLayouts, []() -> int32_t& { return T::Default(8, 1); }, "Default Page Layout (Hypertext)"},
      {cat::TableDefs, []() -> int32_t& {
         T::Item(1, 1, 1).Kind = 1;
         return T::Item(1, 1, 1).Detail;
       },
       "Doc section One,Template topic, Item 1"},
      {cat::TableDefs, []() -> int32_t& { return T::Default(9, 0); }, "Default Table Definition (Document)"},
      {cat::TableDefs, []() -> int32_t& { return T::Default(9, 1); }, "Default Table Definition (Hypertext)"},
  };
}

TEST_F(FormatRefsTest, AnItemInUseIsNotDeleted) {
  const TemplateData before = CurrentData;
  for (const RefCase& c : AllReferences()) {
    CurrentData = before;
    c.ref() = 2;
    std::vector<std::string> uses;
    EXPECT_EQ(ItemInUse(c.category, 2, uses), 1) << c.use;
    EXPECT_EQ(uses, (std::vector<std::string>{kItemInUseHeading, c.use}));
    EXPECT_EQ(ItemInUse(c.category, 3, uses), 0) << c.use;
    EXPECT_EQ(uses, std::vector<std::string>{""});
    front.ExpectButton(c.use, platform::mb::kOK);
    EXPECT_FALSE(DeleteSecond(c.category)) << c.use;
    EXPECT_EQ(CurrentData.Counts[static_cast<size_t>(c.category)], before.Counts[static_cast<size_t>(c.category)]);
    EXPECT_EQ(c.ref(), 2) << c.use;
    EXPECT_EQ(CurrentData.Changed[static_cast<size_t>(c.category)], 0);
  }
}

TEST_F(FormatRefsTest, DeletingAnItemLowersTheLaterReferences) {
  CurrentSettings().MsgState[msgstate::DeleteFormat] = 1;  // deletes without asking
  const TemplateData before = CurrentData;
  for (const RefCase& c : AllReferences()) {
    for (int32_t value : {1, 3}) {
      CurrentData = before;
      c.ref() = value;
      ASSERT_TRUE(DeleteSecond(c.category)) << c.use;
      EXPECT_EQ(c.ref(), value == 3 ? 2 : 1) << c.use;
      EXPECT_EQ(CurrentData.Counts[static_cast<size_t>(c.category)], before.Counts[static_cast<size_t>(c.category)] - 1);
      EXPECT_EQ(CurrentData.Current[static_cast<size_t>(c.category)], CurrentData.Counts[static_cast<size_t>(c.category)]);
      EXPECT_EQ(CurrentData.Changed[static_cast<size_t>(c.category)], -1);
    }
  }
  // The styles' own next styles followed them.
  CurrentData = before;
  ASSERT_TRUE(DeleteSecond(cat::Styles));
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(CurrentData.Styles[static_cast<size_t>(i)].Next, i);
  EXPECT_EQ(CurrentData.Styles[2].Name, "S3");
  EXPECT_EQ(UpperBound(CurrentData.Styles), 4);
}

TEST_F(FormatRefsTest, OnlyUsesCount) {
  // A Text item whose detail equals a table definition's index does not use it,
  // nor do items beyond a topic's count; a Table item's detail is lowered but a
  // Text item's is left alone.
  Item(1, 0, 1).Detail = 2;
  Item(1, 0, 3).Kind = 1;
  Item(1, 0, 3).Detail = 2;
  Item(1, 0, 3).Styles[0] = 2;
  Item(2, 0, 2).Kind = 1;
  Item(2, 0, 2).Detail = 3;
  std::vector<std::string> uses;
  EXPECT_EQ(ItemInUse(cat::TableDefs, 2, uses), 0);
  EXPECT_EQ(ItemInUse(cat::Styles, 2, uses), 0);
  EXPECT_EQ(ItemInUse(cat::DocumentLayout, 1, uses), 0);
  DecrementAfterDeletion(cat::TableDefs, 2);
  EXPECT_EQ(Item(1, 0, 1).Detail, 2);
  EXPECT_EQ(Item(2, 0, 2).Detail, 2);
  // "Based on none" is no reference.
  CurrentData.Styles[3].BasedOn = kNoBasedOn;
  DecrementAfterDeletion(cat::Styles, 1);
  EXPECT_EQ(CurrentData.Styles[3].BasedOn, kNoBasedOn);
}

TEST_F(FormatRefsTest, TheUsesAreListedInOneBox) {
  // A style used as the title style of the first topic of section Intro and as
  // default style 3 in both modes.
  CurrentData.Layout.Sections[1].Name = "Intro";
  CurrentData.Layout.Sections[1].Topics[0].TitleStyle = 2;
  Default(3, 0) = Default(3, 1) = 2;
  front.ExpectButton("", platform::mb::kOK);
  EXPECT_FALSE(DeleteSecond(cat::Styles));
  ASSERT_EQ(front.asked.size(), 1u);
  EXPECT_EQ(front.asked[0].text, std::string(kItemInUseHeading) +
                                     "\r\n\r\n\r\nDoc section Intro,Main topic, Title\r\nAssigned Style #3\r\nAssigned "
                                     "Style #3");
  EXPECT_EQ(front.asked[0].title, kProductTitle);
  EXPECT_EQ(front.asked[0].style, platform::mb::kInformation);
  EXPECT_EQ(CurrentData.Counts[cat::Styles], 5);
}

TEST_F(FormatRefsTest, TheDeletionIsConfirmed) {
  platform::Answer no;
  no.button = platform::mb::kNo;
  front.Expect(platform::QuestionKind::MyMessage, "", no);
  EXPECT_FALSE(DeleteSecond(cat::PageLayouts));
  ASSERT_EQ(front.asked.size(), 1u);
  EXPECT_EQ(front.asked[0].text, "Please confirm: you want to delete Page Layouts Layout2");
  EXPECT_EQ(front.asked[0].title, "Confirm Deletion");
  EXPECT_EQ(CurrentData.Counts[cat::PageLayouts], 3);
  // Ticking "Don't ask" with Yes deletes, and the next deletion is not asked.
  platform::Answer yes;
  yes.button = platform::mb::kYes;
  yes.checked = true;
  front.Expect(platform::QuestionKind::MyMessage, "Table Definitions Table2", yes);
  EXPECT_TRUE(DeleteSecond(cat::TableDefs));
  EXPECT_TRUE(DeleteSecond(cat::TableDefs));
  EXPECT_EQ(CurrentData.Counts[cat::TableDefs], 1);
  EXPECT_EQ(CurrentData.TableDefs[1].Name, "Table1");
}

TEST_F(FormatRefsTest, DeletingNeedsAnItemThatIsThere) {
  CurrentSettings().MsgState[msgstate::DeleteFormat] = 1;
  const TemplateData before = CurrentData;
  for (CTI cti : {CTI{node::Style, -1, -1, 0}, CTI{node::Style, -1, -1, -1}, CTI{node::PageLayout, -1, -1, 4},
                  CTI{node::TableDef, -1, -1, 99999}, CTI{node::UserFields, -1, -1, -1}, CTI{node::Root, -1, -1, 1}})
    EXPECT_FALSE(EditFormatFromTV(edit::Delete, cti)) << cti.Kind << " " << cti.Item;
  EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
  // The last item of a category goes, leaving none.
  CTI only{node::TableDef, -1, -1, 1};
  CurrentData.Counts[cat::TableDefs] = 1;
  EXPECT_TRUE(EditFormatFromTV(edit::Delete, only));
  EXPECT_EQ(CurrentData.Counts[cat::TableDefs], 0);
  EXPECT_EQ(UpperBound(CurrentData.TableDefs), 0);
  EXPECT_FALSE(EditFormatFromTV(edit::Delete, only));
}

}  // namespace
}  // namespace kelm
