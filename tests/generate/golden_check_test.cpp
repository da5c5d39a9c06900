// The golden check every golden-file test uses: a match passes, a difference fails, and an update run (KELM_UPDATE_GOLDENS) writes the new golden and still fails, so that it can never pass on what it wrote.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "testing.h"

namespace kelm {
namespace {

TEST(GoldenCheck, OnlyAMatchPassesAndAnUpdateRunFailsAfterWriting) {
  const testing::TempDir dir;
  const std::string golden = dir.File("golden.txt");
  testing::WriteFile(golden, "old\r\n");
  unsetenv("KELM_UPDATE_GOLDENS");
  testing::ExpectGoldenFile(golden, "golden.txt", "old\r\n");
  EXPECT_NONFATAL_FAILURE(testing::ExpectGoldenFile(golden, "golden.txt", "new\r\n"), "differs from its golden file");
  EXPECT_EQ(testing::ReadFile(golden), "old\r\n");

  setenv("KELM_UPDATE_GOLDENS", "1", 1);
  EXPECT_NONFATAL_FAILURE(testing::ExpectGoldenFile(golden, "golden.txt", "new\r\n"), "was written anew");
  EXPECT_EQ(testing::ReadFile(golden), "new\r\n");
  testing::ExpectGoldenFile(golden, "golden.txt", "new\r\n");  // already right: nothing to update
  unsetenv("KELM_UPDATE_GOLDENS");
}

}  // namespace
}  // namespace kelm
