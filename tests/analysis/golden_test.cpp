// The headless driver's dump of each fixture project, compared with its golden
// file (reviewed by hand).
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include "core/shell.h"
#include "dump.h"
#include "platform/system.h"
#include "platform/vbrt.h"
#include "testing.h"

namespace kelm {
namespace {

class GoldenTest : public testing::ProgramFixture {
 protected:
  void Check(const std::string& project, const std::string& golden, bool read, const std::string& registry = {},
             bool thorough = false) {
    driver::Options options;
    options.project = testing::FixturePath("projects/" + project);
    options.thorough = thorough;
    if (!registry.empty()) options.registry = testing::FixturePath("projects/" + registry);
    CurrentSettings().General[gen::NoStop] = 1;
    EXPECT_EQ(driver::Analyze(options), read);
    SCOPED_TRACE("the same as: kelmdriver " + std::string(thorough ? "--thorough " : "") +
                 (registry.empty() ? "" : "--registry " + options.registry + " ") + options.project);
    testing::ExpectGolden("projects/" + golden, driver::Dump());
  }
  // The thorough analysis: the evaluation passes' results follow the tables.
  void CheckThorough(const std::string& project, const std::string& golden, bool read,
                     const std::string& registry = {}) {
    Check(project, golden, read, registry, true);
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

TEST_F(GoldenTest, ThoroughVb6ProjectWithEveryComponentKind) {
  CheckThorough("vb6/Full.vbp", "vb6/Full.thorough.golden", true, "registry/HKCR.reg");
}
TEST_F(GoldenTest, ThoroughVb3MakeProject) { CheckThorough("vb3/PROJECT.MAK", "vb3/PROJECT.thorough.golden", true); }
TEST_F(GoldenTest, ThoroughVb4ProjectWithConditionalCompilation) {
  CheckThorough("vb4/Cond.vbp", "vb4/Cond.thorough.golden", true);
}
TEST_F(GoldenTest, ThoroughMalformedProjectCompletes) {
  CheckThorough("malformed/Bad.vbp", "malformed/Bad.thorough.golden", true);
}
TEST_F(GoldenTest, ThoroughProjectNamingAMissingFileStops) {
  CheckThorough("malformed/Missing.vbp", "malformed/Missing.thorough.golden", false);
}
TEST_F(GoldenTest, ThoroughLineFeedOnlyModule) { CheckThorough("lf/Lf.vbp", "lf/Lf.thorough.golden", true); }
TEST_F(GoldenTest, ThoroughOneLineProceduresPtrSafeDeclaresMdiFormAndDhtmlPage) {
  CheckThorough("compact/Compact.vbp", "compact/Compact.thorough.golden", true);
}
// One declaration per case of the scope and evaluation rules, circular ones among them.
TEST_F(GoldenTest, ThoroughScopeAndEvaluationCases) {
  CheckThorough("eval/Eval.vbp", "eval/Eval.thorough.golden", true);
}
// One call per case of the language's rules of names: which procedure, Declare
// or variable an unqualified name, a member, a statement's word, a named
// argument and code under conditional compilation reach.
TEST_F(GoldenTest, ThoroughNamesReachWhatTheLanguageReaches) {
  CheckThorough("xref/Xref.vbp", "xref/Xref.thorough.golden", true);
}

// The driver program runs as a private copy of the program: its error log goes
// to the program folder it is given, or else to stderr, never beside the
// executable, and names the system it runs on.
TEST_F(GoldenTest, TheDriverProgramKeepsItsErrorLogInItsOwnProgramFolder) {
  const QString driver = KELMDRIVER_PROGRAM;
  const QString besideIt = QFileInfo(driver).absolutePath() + "/KELMERR.LOG";
  QFile::remove(besideIt);
  const QString project = QString::fromStdString(testing::FixturePath("projects/malformed/Missing.vbp"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("KELM_PROGRAM_FOLDER");
  QProcess run;
  run.setProcessEnvironment(env);
  testing::TempDir folder;
  run.start(driver, {"--program-folder", QString::fromStdString(folder.path()), project});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 1);
  std::string log = testing::ReadFile(folder.File("KELMERR.LOG"));
  EXPECT_NE(log.find("NotThere.bas doesn't exist!"), std::string::npos) << log;
  platform::OSVersionRecord os = platform::ReadOSVersion();
  std::string osLine = "OS Info: Linux" + vb::Str(os.majorVersion) + " ." + std::to_string(os.minorVersion) +
                       ", Build=" + std::to_string(os.buildNumber) + " ";
  EXPECT_NE(log.find(osLine), std::string::npos) << log;

  run.start(driver, {project});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 1);
  std::string errors = run.readAllStandardError().toStdString();
  EXPECT_NE(errors.find("NotThere.bas doesn't exist!"), std::string::npos) << errors;
  EXPECT_NE(errors.find(osLine), std::string::npos) << errors;
  EXPECT_FALSE(QFile::exists(besideIt));
}

// Unattended and without windows, the driver cannot resave a VB3 module saved
// in binary form: it reports the module, leaves it out and analyses the rest.
// --help prints the usage.
TEST_F(GoldenTest, TheDriverSkipsBinaryModulesAndPrintsItsUsage) {
  testing::TempDir folder;
  folder.Write("T.MAK", "M1.BAS\r\nBIN.BAS\r\n");
  folder.Write("M1.BAS", "Sub Main ()\r\n    Beep\r\nEnd Sub\r\n");
  folder.Write("BIN.BAS", std::string(1, static_cast<char>(252)) + "binary module");
  QProcess run;
  run.start(KELMDRIVER_PROGRAM, {"--thorough", QString::fromStdString(folder.File("T.MAK"))});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(run.exitCode(), 0);
  const std::string errors = run.readAllStandardError().toStdString();
  EXPECT_NE(errors.find("BIN.BAS is saved in binary form"), std::string::npos) << errors;
  const std::string dump = run.readAllStandardOutput().toStdString();
  EXPECT_NE(dump.find("Main"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("BIN.BAS"), std::string::npos) << dump;

  run.start(KELMDRIVER_PROGRAM, {"--help"});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.readAllStandardOutput().toStdString().rfind("usage: kelmdriver", 0), 0u);
}

}  // namespace
}  // namespace kelm
