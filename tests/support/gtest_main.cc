// Test programs run with a QApplication on the offscreen platform. With
// KELM_SKIPPED_STATUS set, a run in which no test failed but some were skipped
// ends with that status: CTest, which runs a whole program as one test, then
// counts it as skipped (its SKIP_RETURN_CODE) instead of passed. An aid runs
// when the command line's filter names it (aids.h).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "aids.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  kelm::testing::RegisterAidNamedBy(GTEST_FLAG_GET(filter));
  const int status = RUN_ALL_TESTS();
  const char* skippedStatus = std::getenv("KELM_SKIPPED_STATUS");
  if (status == 0 && skippedStatus != nullptr && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
    return std::atoi(skippedStatus);
  return status;
}
