// Starting programs (and the tests' start in their own session), system information, the clock and reading whole files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/deadline.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "same_session.h"
#include "testing.h"

namespace kelm {
namespace {

TEST(System, StartsProgramsWithoutAShell) {
  testing::TempDir dir;
  // Blanks, quotes and shell characters stay part of the one argument.
  std::string name = dir.File("a b; touch \"evil\" $(x).txt");
  ASSERT_TRUE(platform::StartProgram("/usr/bin/touch", {name}));
  EXPECT_TRUE(platform::SleepUntil([&] { return platform::Stamp(name).exists; }, 4000, 20));
  EXPECT_FALSE(platform::Stamp(dir.File("evil")).exists);
  EXPECT_FALSE(platform::StartProgram(dir.File("no-such-program"), {}));
}

TEST(System, TheTestsStartAProgramInTheirSessionAsNobodysChild) {
  testing::TempDir dir;
  int64_t pid = 0;
  ASSERT_TRUE(testing::StartInTestSession("/usr/bin/sleep", {"30"}, &pid));
  ASSERT_GT(pid, 0);
  const auto program = static_cast<pid_t>(pid);
  EXPECT_EQ(::getsid(program), ::getsid(0));
  int status = 0;
  EXPECT_EQ(::waitpid(program, &status, WNOHANG), -1);  // not a child: nothing to wait for
  ::kill(program, SIGKILL);
  std::string name = dir.File("a b.txt");
  ASSERT_TRUE(testing::StartInTestSession("/usr/bin/touch", {name}, &pid));
  EXPECT_TRUE(platform::SleepUntil([&] { return platform::Stamp(name).exists; }, 4000, 20));
  EXPECT_FALSE(testing::StartInTestSession(dir.File("no-such-program"), {}, &pid));
  EXPECT_EQ(pid, 0);
}

TEST(System, InformationAndClock) {
  EXPECT_GT(platform::FreeMemoryKB(), 0);
  EXPECT_GT(platform::FreeDiskSpaceKB("/tmp"), 0);
  EXPECT_GT(platform::FreeDiskSpaceKB("/tmp/no/such/folder"), 0);  // the file system of the nearest folder
  platform::OSVersionRecord os = platform::ReadOSVersion();
  EXPECT_EQ(os.platformId, 3);
  EXPECT_GT(os.majorVersion, 0);
  platform::SetClockForTests([] { return 37061.5; });
  EXPECT_DOUBLE_EQ(platform::Now(), 37061.5);
  EXPECT_DOUBLE_EQ(platform::Timer(), 43200);
  platform::SetClockForTests(nullptr);
  double now = platform::Now();
  EXPECT_GT(now, 40000);  // after 2009
}

TEST(Paths, ReadWholeFileReadsOnlyPlainFiles) {
  testing::TempDir dir;
  dir.Write("f.txt", std::string("a\0b", 3));
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(dir.File("f.txt"), bytes));
  EXPECT_EQ(bytes, std::string("a\0b", 3));
  // A folder named where a file is expected (a project naming a folder as its form).
  EXPECT_FALSE(platform::ReadWholeFile(dir.path(), bytes));
  EXPECT_FALSE(platform::ReadWholeFile(dir.File("missing.txt"), bytes));
  // A pipe would wait for a writer for ever.
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
  EXPECT_FALSE(platform::ReadWholeFile(dir.File("pipe"), bytes));
}

}  // namespace
}  // namespace kelm
