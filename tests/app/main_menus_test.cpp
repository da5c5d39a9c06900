// The tree's edit menus per node kind and position: which entries are offered and how they read; which nodes open an editor.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/main_menus.h"

namespace kelm {
namespace {

using Shown = std::vector<std::pair<int, std::string>>;  // entry index and caption ("" for a separator)

template <size_t N>
Shown Offered(const std::array<MenuEntryState, N>& entries) {
  Shown out;
  for (size_t i = 0; i < N; ++i) {
    EXPECT_EQ(entries[i].enabled, entries[i].visible) << "entry " << i;
    if (entries[i].visible) {
      const bool separator = i == tvedit::Separator1 || i == tvedit::Separator4 || i == tvedit::Separator7;
      out.emplace_back(static_cast<int>(i), separator && N == tvedit::kEntries ? "" : entries[i].caption);
    }
  }
  return out;
}

struct MenuCase {
  const char* name;
  TVEditMenuInput in;
  Shown popup;   // "Popup" for most kinds, "Popup2" for styles, page layouts and table definitions
  Shown insert;  // the New Item submenu, when offered
};

TEST(TreeEditMenuTest, EntriesAndCaptionsPerNodeKindAndPosition) {
  const Shown allPositions = {{0, "&Before C1"}, {1, "&After C1"}, {2, "At &Top"}, {3, "At B&ottom"}};
  const MenuCase cases[] = {
      {"root", {0, -1, -1, -1, "Current Template", true, true, 3, 0}, {{9, "&Collapse Branch"}}, {}},
      {"summary group: the noun is empty",
       {1, -1, -1, 0, "Summary", true, true, 3, 0},
       {{0, "&Edit  Summary"}, {7, ""}, {9, "&Collapse Branch"}},
       {}},
      {"summary field", {1, -1, -1, 2, "Author = \"A. Writer\"", false, false, 3, 0}, {{0, "&Edit  Author = \"A. Writer\""}}, {}},
      {"sections group: only New Item at the top or bottom",
       {2, -1, -1, 0, "Sections", true, false, 3, 0},
       {{2, "&Add New Section"}, {7, ""}, {8, "&Expand Branch"}},
       {{2, "At &Top"}, {3, "At B&ottom"}}},
      {"first of three sections",
       {2, 1, -1, -1, "S1: Introduction", true, false, 3, 0},
       {{0, "&Edit Section S1"},
        {1, ""},
        {2, "&Add New Section"},
        {3, "&Delete Section S1"},
        {4, ""},
        {6, "Move Section S1 &Down"},
        {7, ""},
        {8, "&Expand Branch"}},
       {{0, "&Before S1"}, {1, "&After S1"}, {2, "At &Top"}, {3, "At B&ottom"}}},
      {"last of three sections",
       {2, 3, -1, -1, "S3: Forms", true, true, 3, 0},
       {{0, "&Edit Section S3"},
        {1, ""},
        {2, "&Add New Section"},
        {3, "&Delete Section S3"},
        {4, ""},
        {5, "Move Section S3 &Up"},
        {7, ""},
        {9, "&Collapse Branch"}},
       {{0, "&Before S3"}, {1, "&After S3"}, {2, "At &Top"}, {3, "At B&ottom"}}},
      {"the only section, without children: no trailing separator",
       {2, 1, -1, -1, "S1: All", false, false, 1, 0},
       {{0, "&Edit Section S1"}, {1, ""}, {2, "&Add New Section"}, {3, "&Delete Section S1"}},
       {{0, "&Before S1"}, {1, "&After S1"}, {2, "At &Top"}, {3, "At B&ottom"}}},
      {"topic: its text is not cut at the colon",
       {3, 2, 0, -1, "Topic = \"Forms: all\"", true, true, 3, 0},
       {{0, "&Edit Topic Topic = \"Forms: all\""}, {7, ""}, {9, "&Collapse Branch"}},
       {}},
      {"first of three content items",
       {4, 2, 0, 1, "C1: Text Body", false, false, 3, 3},
       {{0, "&Edit Content C1"},
        {1, ""},
        {2, "&Add New Content"},
        {3, "&Delete Content C1"},
        {4, ""},
        {6, "Move Content C1 &Down"}},
       allPositions},
      {"last of three content items",
       {4, 2, 1, 3, "C3: Table Grid", false, false, 3, 3},
       {{0, "&Edit Content C3"},
        {1, ""},
        {2, "&Add New Content"},
        {3, "&Delete Content C3"},
        {4, ""},
        {5, "Move Content C3 &Up"}},
       {{0, "&Before C3"}, {1, "&After C3"}, {2, "At &Top"}, {3, "At B&ottom"}}},
      {"the only content item", {4, 1, 0, 1, "C1: Text", false, false, 1, 1},
       {{0, "&Edit Content C1"}, {1, ""}, {2, "&Add New Content"}, {3, "&Delete Content C1"}}, allPositions},
      {"user fields", {9, -1, -1, -1, "User Fields", false, false, 3, 0}, {{0, "&Edit  User Fields"}}, {}},
      {"styles group", {6, -1, -1, 0, "Styles", true, false, 3, 0},
       {{2, "&Add New Style"}, {7, ""}, {8, "&Expand Branch"}}, {}},
      {"style", {6, -1, -1, 3, "Body Text (par)", false, false, 3, 0},
       {{0, "&Edit Style Body Text (par)"}, {1, ""}, {3, "&Delete Style Body Text (par)"}}, {}},
      {"empty page layouts group", {7, -1, -1, 0, "Page Layouts", false, false, 3, 0}, {{2, "&Add New Page Layout"}}, {}},
      {"table definition", {8, -1, -1, 1, "Grid", false, false, 3, 0},
       {{0, "&Edit Table Definition Grid"}, {1, ""}, {3, "&Delete Table Definition Grid"}}, {}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TVEditMenuState st = TVEditMenuFor(c.in);
    const bool formats = c.in.kind >= 6 && c.in.kind <= 8;
    EXPECT_EQ(Offered(formats ? st.popup2 : st.popup), c.popup);
    const bool newItem = !formats && st.popup[tvedit::NewItem].visible;
    if (newItem) EXPECT_EQ(Offered(st.insert), c.insert);
    else EXPECT_TRUE(c.insert.empty());
  }
}

TEST(TreeEditMenuTest, OnlyItemsThatHaveAnEditorCanBeEdited) {
  struct Case {
    int32_t kind, section, topic, item;
    bool ok;
  };
  const Case cases[] = {
      {0, -1, -1, -1, false}, {0, -1, -1, 0, false}, {5, 1, 0, 1, false}, {1, -1, -1, 0, true},
      {2, -1, -1, 0, false},  {2, 2, -1, -1, true},  {3, 2, 0, -1, true}, {3, 2, -1, -1, false},
      {4, 2, 1, 0, false},    {4, 2, 1, 4, true},    {6, -1, -1, 0, false}, {7, -1, -1, 2, true},
      {8, -1, -1, 1, true},   {9, -1, -1, -1, true}, {10, 1, 1, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OKToEdit(c.kind, c.section, c.topic, c.item), c.ok)
        << c.kind << " " << c.section << " " << c.topic << " " << c.item;
}

}  // namespace
}  // namespace kelm
