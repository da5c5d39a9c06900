// The properties and methods of a form's or user control's own object, which
// its code names bare before any public name of a standard module.
#include <gtest/gtest.h>

#include "analysis/form_members.h"
#include "analysis/records.h"

namespace kelm {
namespace {

TEST(FormMembersTest, TheMembersOfTheComponentsObject) {
  struct Case {
    const char* name;
    int32_t kind;
    bool member;
  } cases[] = {
      {"Refresh", fk::Form, true},        {"SHOW", fk::Form, true},          {"caption", fk::Form, true},
      {"Left", fk::Form, true},           {"Ambient", fk::Form, false},      {"Ambient", fk::UserControl, true},
      {"PropertyChanged", fk::PropPage, true}, {"Refresh", fk::DocObject, true}, {"Refresh", fk::Class, false},
      {"Refresh", fk::Module, false},     {"Refresh", fk::Designer, false},  {"FileExists", fk::Form, false},
      {"", fk::Form, false},              {"Refreshed", fk::Form, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOwnObjectMember(c.name, c.kind), c.member) << c.name << " " << c.kind;
}

}  // namespace
}  // namespace kelm
