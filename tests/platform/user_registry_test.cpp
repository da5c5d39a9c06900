// The user registry file: values set, read back (case of names and keys ignored), replaced, deleted; quotes and
// backslashes kept; an unwritable file changes nothing; a link at its name is no file, and what cannot be read
// (a pipe, a folder) is told at once and never written over.
#include "platform/user_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/errors.h"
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

TEST_F(UserRegistryTest, ALinkAtItsNameIsNoFileAndWhatCannotBeReadIsTold) {
  namespace fs = std::filesystem;
  const std::string secret = "REGEDIT4\r\n\r\n[Secret]\r\n\"token\"=\"abc\"\r\n";
  dir.Write("secret", secret);
  fs::create_directories(dir.File("conf"));
  fs::create_symlink(dir.File("secret"), dir.File("conf/HKCU.reg"));
  EXPECT_FALSE(ReadValue("Secret", "token"));
  ASSERT_TRUE(WriteValue("K", "A", "1"));
  EXPECT_FALSE(fs::is_symlink(dir.File("conf/HKCU.reg")));
  EXPECT_EQ(dir.Read("conf/HKCU.reg"), "REGEDIT4\r\n\r\n[K]\r\n\"A\"=\"1\"\r\n");
  EXPECT_EQ(dir.Read("secret"), secret);

  ::alarm(120);  // an open that blocked ends the test program
  fs::remove(dir.File("conf/HKCU.reg"));
  ASSERT_EQ(::mkfifo(dir.File("conf/HKCU.reg").c_str(), 0600), 0);
  for (const char* kind : {"pipe", "folder"}) {
    SCOPED_TRACE(kind);
    if (std::string(kind) == "folder") {
      fs::remove(dir.File("conf/HKCU.reg"));
      fs::create_directory(dir.File("conf/HKCU.reg"));
    }
    for (const auto& call : {+[] { ReadValue("K", "A"); }, +[] { WriteValue("K", "A", "2"); },
                             +[] { DeleteValue("K", "A"); }}) {
      try {
        call();
        ADD_FAILURE() << "no error";
      } catch (const VBError& e) {
        EXPECT_EQ(e.Number(), 75);
        EXPECT_NE(e.Description().find("HKCU.reg"), std::string::npos) << e.Description();
      }
    }
  }
  ::alarm(0);
  EXPECT_TRUE(fs::is_directory(dir.File("conf/HKCU.reg")));
}

}  // namespace
}  // namespace kelm::platform::userregistry
