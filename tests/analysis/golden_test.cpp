// The headless driver's dump of each fixture project, compared with its golden
// file (reviewed by hand).
#include <gtest/gtest.h>

#include "core/shell.h"
#include "dump.h"
#include "testing.h"

namespace kelm {
namespace {

class GoldenTest : public testing::ProgramFixture {
 protected:
  void Check(const std::string& project, const std::string& golden, bool read, const std::string& registry = {}) {
    driver::Options options;
    options.project = testing::FixturePath("projects/" + project);
    if (!registry.empty()) options.registry = testing::FixturePath("projects/" + registry);
    CurrentSettings().General[gen::NoStop] = 1;
    EXPECT_EQ(driver::Analyze(options), read);
    std::string expected = testing::ReadFile(testing::FixturePath("projects/" + golden));
    std::string actual = driver::Dump();
    EXPECT_EQ(actual, expected) << "regenerate with: kelmdriver " << options.project;
  }
};

TEST_F(GoldenTest, Vb6ProjectWithEveryComponentKind) {
  Check("vb6/Full.vbp", "vb6/Full.golden", true, "registry/HKCR.reg");
}
TEST_F(GoldenTest, Vb3MakeProject) { Check("vb3/PROJECT.MAK", "vb3/PROJECT.golden", true); }
TEST_F(GoldenTest, Vb4ProjectWithConditionalCompilation) { Check("vb4/Cond.vbp", "vb4/Cond.golden", true); }
TEST_F(GoldenTest, MalformedProjectCompletes) { Check("malformed/Bad.vbp", "malformed/Bad.golden", true); }
TEST_F(GoldenTest, ProjectNamingAMissingFileStops) {
  Check("malformed/Missing.vbp", "malformed/Missing.golden", false);
  EXPECT_NE(testing::ReadFile(programDir->File("KELMERR.LOG")).find("NotThere.bas doesn't exist!\r\nProcessing Aborted"),
            std::string::npos);
}
TEST_F(GoldenTest, LineFeedOnlyModule) { Check("lf/Lf.vbp", "lf/Lf.golden", true); }
TEST_F(GoldenTest, OneLineProceduresPtrSafeDeclaresMdiFormAndDhtmlPage) {
  Check("compact/Compact.vbp", "compact/Compact.golden", true);
}

}  // namespace
}  // namespace kelm
