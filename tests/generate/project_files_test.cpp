// Which file of the documented project a file written at a path replaces: the
// file by what the file system says it is (a hard link, a link to it, a folder
// reached another way, the project's folder bind-mounted elsewhere), a link of
// the project by where it leads (standing or not, through a chain of links), a
// folder not made yet by its resolved path; and a run into a bind mount of the
// project's folder refused.
#include "generate/project_files.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "generate/generation_setup.h"
#include "generate/genstate.h"
#include "generate/run_stop.h"
#include "generate_testing.h"
#include "platform/deadline.h"
#include "platform/message_text.h"
#include "testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

// The exit status of a child that could not make its bind mount.
constexpr int kBindMountRefused = 77;
// How long a child may take before it counts as hung.
constexpr int64_t kBindMountChildMs = 60000;

// Runs body in a child process that has a mount namespace of its own, in which
// folder is bind-mounted on mountPoint (an empty folder); the mount goes with
// the child. The child's gtest failures (written to report, a file outside the
// mount point) become failures here. False, with why set, when the system does
// not let the child make the mount (not root, or a container that forbids it);
// a child that crashes or hangs past a minute is a failure.
bool RunOnBindMount(const std::string& folder, const std::string& mountPoint, const std::string& report,
                    const std::function<void()>& body, std::string& why) {
  const pid_t child = ::fork();
  if (child < 0) {
    why = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (child == 0) {
    std::string text;
    int status = 0;
    if (::unshare(CLONE_NEWNS) != 0) {
      text = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
    } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      text = std::string("making the mounts private: ") + std::strerror(errno);
    } else if (::mount(folder.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      text = std::string("mount --bind: ") + std::strerror(errno);
    }
    if (!text.empty()) {
      status = kBindMountRefused;
    } else {
      ::testing::TestPartResultArray results;
      {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        body();
      }
      for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& r = results.GetTestPartResult(i);
        if (r.failed()) text += std::string(r.file_name() ? r.file_name() : "?") + ":" +
                                std::to_string(r.line_number()) + " (on the bind mount): " + r.message() + "\n";
      }
    }
    testing::WriteFile(report, text);
    ::_exit(status);
  }
  int status = 0;
  const bool ended = platform::SleepUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; },
                                          kBindMountChildMs, 20);
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "the part on the bind mount did not end";
    return true;
  }
  const std::string told = fs::exists(report) ? testing::ReadFile(report) : std::string();
  if (WIFEXITED(status) && WEXITSTATUS(status) == kBindMountRefused) {
    why = told;
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ADD_FAILURE() << "the part on the bind mount did not end normally";
  if (!told.empty()) ADD_FAILURE() << told;
  return true;
}

// A project's folder and an output folder beside it, in a folder of their own.
struct ProjectAndOutput {
  ProjectAndOutput() {
    fs::create_directories(proj);
    fs::create_directories(out);
  }
  std::string File(const std::string& name) const { return dir.File(name); }
  const testing::TempDir dir;
  const std::string proj = dir.File("proj"), out = dir.File("out");
};

TEST(ProjectFilesTest, AFileOfTheProjectIsKnownHoweverItIsReached) {
  const ProjectAndOutput folders;
  const std::string &proj = folders.proj, &out = folders.out;
  testing::WriteFile(proj + "/Notes.rtf", "the user's notes");
  testing::WriteFile(out + "/Notes.rtf", "the user's notes");  // a copy: another file
  fs::create_hard_link(proj + "/Notes.rtf", out + "/Hard.rtf");
  fs::create_symlink("../proj/Notes.rtf", out + "/Mine.rtf");
  fs::create_symlink("proj", folders.File("via"));
  fs::create_symlink("../out/Later.rtf", proj + "/Dangling.rtf");
  fs::create_symlink("Hop.rtf", proj + "/Chain.rtf");
  fs::create_symlink("../out/Far.rtf", proj + "/Hop.rtf");
  fs::create_symlink("Loop.rtf", proj + "/Loop.rtf");
  const std::vector<std::string> project = {proj + "/Notes.rtf", proj + "/Dangling.rtf", proj + "/Chain.rtf",
                                            proj + "/Loop.rtf", proj + "/ghost/Ghost.rtf"};
  const struct {
    std::string written, replaced;
  } cases[] = {
      {proj + "/NOTES.RTF.", proj + "/Notes.rtf"},  // the name as Windows takes it
      {out + "/Hard.rtf", proj + "/Notes.rtf"},
      {out + "/Mine.rtf", proj + "/Notes.rtf"},
      {folders.File("via/notes.rtf"), proj + "/Notes.rtf"},
      {out + "/../proj/Notes.rtf", proj + "/Notes.rtf"},
      {out + "/later.rtf", proj + "/Dangling.rtf"},
      {folders.File("via/../out/Far.rtf"), proj + "/Chain.rtf"},
      {folders.File("via/ghost/GHOST.rtf"), proj + "/ghost/Ghost.rtf"},
      {proj + "/Loop.rtf", proj + "/Loop.rtf"},
      {out + "/Notes.rtf", ""},
      {out + "/Loop.rtf", ""},
      {proj + "/ghost/Other.rtf", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileReplacedAmong(project, c.written), c.replaced) << c.written;
}

// The project's folder bind-mounted on an output folder: a name there that
// Windows takes for a project file's is that file, though no path leads from
// one folder to the other; another name is none.
TEST(ProjectFilesTest, AFolderBindMountedOnTheProjectsIsTheProjectsFolder) {
  const ProjectAndOutput folders;
  const std::string &proj = folders.proj, &out = folders.out;
  testing::WriteFile(proj + "/EVAL.RTF", "the user's evaluation");
  const std::vector<std::string> project = {proj + "/EVAL.RTF"};
  ASSERT_EQ(FileReplacedAmong(project, out + "/Eval.rtf"), "");  // two folders, before the mount
  std::string why;
  const bool ran = RunOnBindMount(proj, out, folders.File("report"), [&] {
    EXPECT_EQ(FileReplacedAmong(project, out + "/Eval.rtf"), proj + "/EVAL.RTF");
    EXPECT_EQ(FileReplacedAmong(project, out + "/eval.rtf."), proj + "/EVAL.RTF");
    EXPECT_EQ(FileReplacedAmong(project, out + "/Other.rtf"), "");
  }, why);
  if (!ran) GTEST_SKIP() << "no bind mount can be made here: " << why;
}

class ProjectFilesRunTest : public testing::GenerateFixture {};

// A document run into a bind mount of the project's folder, named as Windows
// takes a related document of the project: refused before anything is
// written, telling the document and the project's file; the project's folder
// keeps every byte.
TEST_F(ProjectFilesRunTest, ARunIntoABindMountOfTheProjectsFolderIsRefused) {
  testing::WriteFile(projectDir + "/Demo.vbp", testing::ReadFile(projectDir + "/Demo.vbp") + "RelatedDoc=EVAL.RTF\r\n");
  testing::WriteFile(projectDir + "/EVAL.RTF", "{\\rtf1 the user's evaluation}");
  const std::map<std::string, std::string> before = testing::FolderChecksums(projectDir);
  const std::string document = outDir + "/Eval.rtf";
  const std::string refusal = document + " is a file of the documented project (" + projectDir +
                              "/EVAL.RTF), which a run never writes over. Choose another name for the document.";
  std::string why;
  const bool ran = RunOnBindMount(projectDir, outDir, programDir->File("report"), [&] {
    front.ExpectButton(refusal, platform::mb::kOK);
    RunStop stop;
    const GenerationRun run(kDocument, document);
    EXPECT_FALSE(run.Render(false, &stop));
    EXPECT_EQ(stop.kind, RunStopKind::Refused);
    EXPECT_EQ(platform::MessageText(stop.reason), refusal);
    EXPECT_TRUE(front.queue.empty()) << "not told";
    EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
  }, why);
  if (!ran) GTEST_SKIP() << "no bind mount can be made here: " << why;
  EXPECT_EQ(testing::FolderChecksums(projectDir), before);
  EXPECT_TRUE(fs::is_empty(outDir));
}

}  // namespace
}  // namespace kelm
