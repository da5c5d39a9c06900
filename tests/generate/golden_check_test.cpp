// The golden check every golden-file test uses: a match passes, a difference fails, and an update run (KELM_UPDATE_GOLDENS) writes the new golden and still fails, so that it can never pass on what it wrote.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "testing.h"

namespace kelm {
namespace {

// KELM_UPDATE_GOLDENS as the test found it, put back when the test ends however
// it ends, so that an update run goes on updating the tests after this one.
class SavedUpdateSetting {
 public:
  SavedUpdateSetting() {
    if (const char* value = std::getenv(kName)) saved_ = value;
  }
  ~SavedUpdateSetting() {
    if (saved_) setenv(kName, saved_->c_str(), 1);
    else unsetenv(kName);
  }
  SavedUpdateSetting(const SavedUpdateSetting&) = delete;
  SavedUpdateSetting& operator=(const SavedUpdateSetting&) = delete;

 private:
  static constexpr const char* kName = "KELM_UPDATE_GOLDENS";
  std::optional<std::string> saved_;
};

TEST(GoldenCheck, OnlyAMatchPassesAndAnUpdateRunFailsAfterWriting) {
  const SavedUpdateSetting saved;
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
}

}  // namespace
}  // namespace kelm
