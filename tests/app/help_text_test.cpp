// The shipped help text: what it tells a new user about changing the template agrees with the program's
// default settings (double-click editing is off until it is turned on in the General Options).
#include <gtest/gtest.h>

#include "app/help.h"
#include "testing.h"

namespace kelm {
namespace {

TEST(HelpTextTest, EditingATreeItemIsExplainedAsTheDefaultSettingsAllowIt) {
  const HelpFileData help = ParseHelpFile(testing::ReadFile(std::string(KELM_DATA_DIR) + "/KELM.HLP"));
  for (const HelpFileTopic& t : help.topics)
    for (const std::string& line : t.lines)
      EXPECT_EQ(line.find("Double-click an item to change it"), std::string::npos) << t.context << ": " << line;
  const HelpFileTopic* welcome = help.Find(5600);
  ASSERT_NE(welcome, nullptr);
  std::string text;
  for (const std::string& line : welcome->lines) text += line + "\n";
  EXPECT_NE(text.find("right-click it and choose Edit"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Double Click = Node Edit\""), std::string::npos) << text;
  EXPECT_NE(text.find("[[19100|General Options]]"), std::string::npos) << text;
}

}  // namespace
}  // namespace kelm
