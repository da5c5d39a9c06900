// The user registry file: values set, read back (case of names and keys ignored), replaced, deleted; quotes and backslashes kept; an unwritable file changes nothing.
#include "platform/user_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "testing.h"

namespace kelm::platform::userregistry {
namespace {

class UserRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("KELM_USER_REGISTRY", dir.File("conf/HKCU.reg").c_str(), 1); }
  void TearDown() override { unsetenv("KELM_USER_REGISTRY"); }
  kelm::testing::TempDir dir;
};

TEST_F(UserRegistryTest, ValuesAreSetReadReplacedAndDeleted) {
  const std::string vb6 = "Software\\Microsoft\\Visual Basic\\6.0";
  EXPECT_FALSE(ReadValue(vb6, "SDI"));
  ASSERT_TRUE(WriteValue(vb6, "SDI", "0"));
  ASSERT_TRUE(WriteValue("Software\\Other", "Path", "C:\\VB \"6\""));
  EXPECT_EQ(ReadValue("software\\microsoft\\visual basic\\6.0", "sdi"), "0");
  ASSERT_TRUE(WriteValue(vb6, "SDI", "1"));
  EXPECT_EQ(ReadValue(vb6, "SDI"), "1");
  EXPECT_EQ(ReadValue("Software\\Other", "Path"), "C:\\VB \"6\"");
  EXPECT_EQ(dir.Read("conf/HKCU.reg").substr(0, 10), "REGEDIT4\r\n");
  ASSERT_TRUE(DeleteValue(vb6, "SDI"));
  EXPECT_FALSE(ReadValue(vb6, "SDI"));
  EXPECT_EQ(ReadValue("Software\\Other", "Path"), "C:\\VB \"6\"");
}

TEST_F(UserRegistryTest, AFileThatCannotBeWrittenStaysAsItWas) {
  ASSERT_TRUE(WriteValue("K", "A", "1"));
  const std::string before = dir.Read("conf/HKCU.reg");
  // The file is read-only.
  std::filesystem::permissions(dir.File("conf/HKCU.reg"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_FALSE(WriteValue("K", "A", "2"));
  EXPECT_EQ(dir.Read("conf/HKCU.reg"), before);
  EXPECT_EQ(ReadValue("K", "A"), "1");
}

}  // namespace
}  // namespace kelm::platform::userregistry
