// The project generator of the benchmarks and long tests: its command line.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>

#include "testing.h"

namespace kelm {
namespace {

// --help prints the usage; a bad command line prints it on stderr; neither
// writes anything. A good one writes the project where it is told.
TEST(ProjgenTest, CommandLine) {
  testing::TempDir folder;
  QProcess run;
  run.setWorkingDirectory(QString::fromStdString(folder.path()));
  run.start(PROJGEN_PROGRAM, {"--help"});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.readAllStandardOutput().toStdString().rfind("usage: projgen", 0), 0u);
  const QStringList refused[] = {{}, {"--bogus", "p"}, {"--files"}, {"--files", "many", "p"}, {"--lines", "0", "p"},
                                 {"p", "q"}};
  for (const QStringList& arguments : refused) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    run.start(PROJGEN_PROGRAM, arguments);
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 2);
    EXPECT_EQ(run.readAllStandardError().toStdString().rfind("usage: projgen", 0), 0u);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  run.start(PROJGEN_PROGRAM, {"--files", "3", "--lines", "40", "p"});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.File("p/Big.vbp")));
}

}  // namespace
}  // namespace kelm
