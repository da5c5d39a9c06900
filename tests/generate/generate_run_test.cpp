// The staging of a run's output: each new file reaches the disk before it takes
// its name; when the run dies while it puts the output in place (a child
// process killed before each step of a commit) the next run in the folder
// removes what it left and puts back what it had set aside, leaving alone the
// temporary files of a run that goes on (another user's among them).
// Also: a file is staged once, whatever Windows drops of its name; only a help
// project's own files can be files the template's output files name; a run
// writes and replaces a document whose name leaves no room for the usual
// temporary name; and what stands at the name the staging takes is never
// written through.
#include "generate/generate_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "durable_writes.h"
#include "generate/generation_setup.h"
#include "generate_testing.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "testing.h"
#include "unprivileged.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStagingFolderVariable = "KELM_TEST_STAGING_FOLDER";
constexpr const char* kRunningPidVariable = "KELM_TEST_RUNNING_PID";
// The outputs a run writes anew, and the stale file of an earlier run it removes.
const std::vector<std::string> kStagedNames = {"Stock.hpj", "Stock.rtf", "Code.rtf"};
constexpr const char* kStaleName = "Old.rtf";
// A commit's steps: 1-3 a flush per written file, 4-7 a set-aside per old file
// (the stale one last), 8-10 a rename per written file, 11-14 a removal per
// set-aside copy. The run is killed before one step of each kind of situation:
// only temporary files, some files set aside, all set aside, some new files in
// place, all in place with every copy, the last copy left.
constexpr int kKillBefore[] = {1, 5, 7, 8, 9, 11, 14};
constexpr int kFirstRename = 8;

std::string OldText(const std::string& name) { return "old " + name; }
std::string NewText(const std::string& name) { return "new " + name; }

// The files of a folder with their contents.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = testing::ReadFile(entry.path().string());
  return files;
}

// A run in the folder that writes its outputs and commits them; the staging
// fault set before decides where it is killed.
void StageAndCommit(const std::string& folder) {
  OutputStaging staging;
  for (const std::string& name : kStagedNames) testing::WriteStaged(staging, folder + "/" + name, NewText(name));
  std::string failed;
  staging.Commit({folder + "/" + kStaleName}, failed);
}

// Two channels of a run never write one file as Windows takes names: in any
// case, with trailing dots and blanks dropped.
TEST(GenerateRunTest, AFileIsStagedOnceWhateverWindowsDropsOfItsName) {
  testing::TempDir dir;
  OutputStaging staging;
  EXPECT_NE(testing::WriteStaged(staging, dir.File("FormDef.rtf")), dir.File("FormDef.rtf"));
  for (const char* same : {"FormDef.rtf", "formdef.RTF", "FormDef.rtf.", "FormDef.rtf . "}) {
    try {
      testing::WriteStaged(staging, dir.File(same));
      ADD_FAILURE() << same << " was staged twice";
    } catch (const VBError& e) {
      EXPECT_EQ(e.Number(), err::kFileAlreadyOpen) << same;
    }
  }
  EXPECT_NO_THROW(testing::WriteStaged(staging, dir.File("FormDef.rtf2")));
}

// A help project has files of its own beside it (NAME.hpj, NAME.rtf, NAME.cnt)
// that an output file of the template may name; a document is its one file.
// With the default template (FormDef.rtf, Code.rtf) a help project called Code
// or FORMDEF shares a file with it, a document of that name (as typed, or with
// the ".rtf" the Generate dialog gives it) none.
class OutputCollisionTest : public testing::GenerateFixture {};

TEST_F(OutputCollisionTest, OnlyAHelpProjectSharesItsFilesWithTheTemplatesOutputFiles) {
  struct Case {
    const char* name;
    int32_t entry;
    const char* ownFile;
  };
  for (const Case& c : {Case{"Code", 3, "Code.rtf"}, Case{"FORMDEF", 2, "FORMDEF.rtf"}}) {
    SCOPED_TRACE(c.name);
    const std::string output = outDir + "/" + c.name;
    const OutputCollision help = FindOutputCollision(kHypertext, output);
    EXPECT_EQ(help.entry, c.entry);
    EXPECT_EQ(help.ownFile, c.ownFile);
    EXPECT_EQ(FindOutputCollision(kDocument, output).entry, 0);
    EXPECT_EQ(FindOutputCollision(kDocument, DocumentOutputPath(output)).entry, 0);
  }
}

class StagedRunTest : public testing::GenerateFixture {
 protected:
  // Runs the document into path; true when the run completed.
  static bool RunDocument(const std::string& path) {
    RunStop stop;
    const GenerationRun run(kDocument, path);
    const bool done = run.Render(false, &stop);
    EXPECT_TRUE(done) << RunStopMessage(stop);
    return done;
  }
  std::vector<std::string> OutEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outDir)) names.push_back(entry.path().filename().string());
    return names;
  }
};

// A document of a name from 244 bytes up to the longest (no room for the usual
// temporary name beside it) is written, and replaced by the next run (the old
// one set aside under the long form meanwhile); nothing else is left.
TEST_F(StagedRunTest, ADocumentOfALongNameIsWrittenAndReplaced) {
  for (const size_t bytes : {244, 250, 255}) {
    SCOPED_TRACE(bytes);
    const std::string name = testing::NameOfLength(bytes, ".rtf");
    const std::string document = outDir + "/" + name;
    ASSERT_TRUE(RunDocument(document));
    EXPECT_EQ(testing::ReadFile(document).rfind("{\\rtf", 0), 0u);
    testing::WriteFile(document, "the old document");
    ASSERT_TRUE(RunDocument(document));
    EXPECT_EQ(testing::ReadFile(document).rfind("{\\rtf", 0), 0u);
    EXPECT_EQ(OutEntries(), std::vector<std::string>{name});
    fs::remove(document);
  }
}

// Answers the first question with Retry, having first run plant; Abort after.
class PlantingFront : public platform::DialogFront {
 public:
  explicit PlantingFront(std::function<void()> plant) : plant_(std::move(plant)) {}
  platform::Answer Ask(const platform::Question&) override {
    platform::Answer answer;
    answer.button = ++asked > 1 ? platform::mb::kAbort : platform::mb::kRetry;
    if (asked == 1) plant_();
    return answer;
  }
  int asked = 0;

 private:
  std::function<void()> plant_;
};

// The output file's temporary is created, never opened through what stands at
// its name: while the error of an output folder that is missing is asked, the
// folder comes and a link is planted at the name the staging takes first (the
// usual form's, to a file elsewhere; the long form's folder name, to a folder
// elsewhere). The run, retried, writes its document, and nothing elsewhere
// changes.
TEST_F(StagedRunTest, ALinkAtTheStagingsTemporaryNameIsNotWrittenThrough) {
  for (const std::string& name : {std::string("Doc.rtf"), testing::NameOfLength(255, ".rtf")}) {
    SCOPED_TRACE(name.size());
    const testing::TempDir elsewhere;
    elsewhere.Write("victim", "the victim's bytes");
    const std::map<std::string, std::string> before = testing::FolderChecksums(elsewhere.path());
    const std::string folder = outDir + "/" + std::to_string(name.size());
    const std::string document = folder + "/" + name;
    PlantingFront planting([&] {
      fs::create_directory(folder);
      const fs::path first = platform::TemporaryPath(document, platform::TemporaryKind::Written, 0);
      if (first.parent_path() == fs::path(folder))
        fs::create_symlink(elsewhere.File("victim"), first);
      else
        fs::create_symlink(elsewhere.path(), first.parent_path());
    });
    {
      const platform::ScopedFront asking(&planting);
      ASSERT_TRUE(RunDocument(document));
    }
    EXPECT_EQ(planting.asked, 1);
    EXPECT_EQ(testing::ReadFile(document).rfind("{\\rtf", 0), 0u);
    EXPECT_EQ(testing::FolderChecksums(elsewhere.path()), before);
  }
}

TEST(GenerateRunTest, TheNextRunUndoesARunKilledWhileItPutsItsOutputInPlace) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::TempDir dir;
  // The child runs this test again up to its death test: its own folders go
  // below this one, which goes when the test ends.
  const std::string childTemp = dir.File("child-tmp");
  fs::create_directories(childTemp);
  const char* savedTmp = std::getenv("TMPDIR");
  const std::string restoreTmp = savedTmp ? savedTmp : "";
  setenv("TMPDIR", childTemp.c_str(), 1);
  // The child works in this run's folder; it makes the same files there again
  // before it reaches its death test.
  setenv(kStagingFolderVariable, dir.File("out").c_str(), 0);
  const std::string folder = std::getenv(kStagingFolderVariable);
  // A temporary file of a run still going on (a process of the test's that
  // runs, the child's too) and a file of the user's that looks like one are
  // left alone.
  std::optional<testing::RunningProcess> runningRun;
  if (!std::getenv(kRunningPidVariable)) {
    runningRun.emplace();
    ASSERT_GT(runningRun->pid(), 0);
    setenv(kRunningPidVariable, std::to_string(runningRun->pid()).c_str(), 1);
  }
  const std::string running = ".~Code.rtf." + std::string(std::getenv(kRunningPidVariable)) + ".0.new";
  const std::string usersOwn = ".~notes.txt.new";
  for (const int step : kKillBefore) {
    SCOPED_TRACE("killed before step " + std::to_string(step));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const std::string& name : kStagedNames) testing::WriteFile(folder + "/" + name, OldText(name));
    testing::WriteFile(folder + "/" + kStaleName, OldText(kStaleName));
    testing::WriteFile(folder + "/" + running, "running");
    testing::WriteFile(folder + "/" + usersOwn, "mine");
    EXPECT_EXIT(
        {
          SetStagingFaultForTests(step, StagingFault::Kill);
          StageAndCommit(std::getenv(kStagingFolderVariable));
          std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // The files the killed run had set aside and not replaced.
    std::vector<std::string> missing;
    for (const std::string& name : {kStagedNames[0], kStagedNames[1], kStagedNames[2], std::string(kStaleName)})
      if (!fs::exists(folder + "/" + name)) missing.push_back(folder + "/" + name);

    const RecoveredOutput recovered = RecoverInterruptedOutput(folder);
    std::sort(missing.begin(), missing.end());
    EXPECT_EQ(recovered.restored, missing);
    EXPECT_EQ(recovered.notRestored, "");
    const std::map<std::string, std::string> after = FolderContents(folder);
    EXPECT_EQ(after.size(), 6u) << "leftovers of the killed run";
    EXPECT_EQ(after.count(running), 1u);
    EXPECT_EQ(after.count(usersOwn), 1u);
    EXPECT_EQ(after.count(kStaleName) ? after.at(kStaleName) : "", OldText(kStaleName));
    // Until the first new file takes its name every file is the old one; each is whole.
    const bool placing = step > kFirstRename;
    for (const std::string& name : kStagedNames) {
      const std::string got = after.count(name) ? after.at(name) : "";
      EXPECT_TRUE(got == OldText(name) || (placing && got == NewText(name))) << name << ": " << got;
    }
  }
  // A run that is not killed replaces the outputs and removes the stale file.
  fs::remove(folder + "/" + running);
  StageAndCommit(folder);
  EXPECT_EQ(FolderContents(folder),
            (std::map<std::string, std::string>{{usersOwn, "mine"},
                                                {kStagedNames[0], NewText(kStagedNames[0])},
                                                {kStagedNames[1], NewText(kStagedNames[1])},
                                                {kStagedNames[2], NewText(kStagedNames[2])}}));
  if (savedTmp)
    setenv("TMPDIR", restoreTmp.c_str(), 1);
  else
    unsetenv("TMPDIR");
  unsetenv(kStagingFolderVariable);
  unsetenv(kRunningPidVariable);
}

// A commit flushes every new file before it takes its name, and the folder
// after the names are given.
TEST(GenerateRunTest, EachOutputReachesTheDiskBeforeItTakesItsName) {
  const testing::TempDir dir;
  for (const std::string& name : kStagedNames) testing::WriteFile(dir.File(name), OldText(name));
  testing::WriteFile(dir.File(kStaleName), OldText(kStaleName));
  const testing::SyncRecorder steps;
  StageAndCommit(dir.path());
  for (const std::string& name : kStagedNames) {
    SCOPED_TRACE(name);
    EXPECT_EQ(testing::ReadFile(dir.File(name)), NewText(name));
    EXPECT_TRUE(steps.FlushedBeforeNamed(dir.File(name))) << steps.Shown();
    EXPECT_NE(steps.FolderFlushedAfterNamed(dir.File(name)), std::string::npos) << steps.Shown();
  }
}

// The temporary file of another user's run that goes on is left alone: a
// process this one may not signal runs. As root every process may be signalled,
// so the cleanup runs as an unprivileged user, the test's own process standing
// for the other user's run; a file of a process that is gone goes all the same.
TEST(GenerateRunTest, AnotherUsersRunningStagingIsLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "a process of another user needs the test to run as root";
  const testing::TempDir dir;
  const testing::RunningProcess othersRun;
  ASSERT_GT(othersRun.pid(), 0);
  const std::string others = dir.File(".~Code.rtf." + std::to_string(othersRun.pid()) + ".0.new");
  const std::string gone = dir.File(".~Stock.rtf." + std::to_string(testing::NoProcessPid()) + ".0.new");
  testing::WriteFile(others, "another user's run");
  testing::WriteFile(gone, "a killed run");
  const auto ran = testing::RunUnprivileged({dir.path()}, [&] {
    ASSERT_NE(::kill(othersRun.pid(), 0), 0);
    ASSERT_EQ(errno, EPERM) << "the run is not another user's";
    RecoverInterruptedOutput(dir.path());
    EXPECT_EQ(testing::ReadFile(others), "another user's run");
    EXPECT_FALSE(fs::exists(gone));
  });
  if (ran == testing::Unprivileged::Unavailable) GTEST_SKIP() << "no unprivileged user to run as";
}

}  // namespace
}  // namespace kelm
