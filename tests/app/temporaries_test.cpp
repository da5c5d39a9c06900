// The temporary files of every writer of the program: each writes its file
// under the one temporary form, and what a process that is gone left goes at
// the next open, generation run or start-up in that folder, while the
// temporaries of a running process, this process's own while it writes, and
// names that only look like one stay, and the user's files stay byte for
// byte; a child killed while it writes the recovery copy of a large project
// leaves nothing that the next open of the project does not remove or use.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "aids.h"
#include "analysis/odf.h"
#include "analysis/project_state_file.h"
#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "app/file_commands.h"
#include "app/recovery_copy.h"
#include "app_testing.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/shell.h"
#include "durable_writes.h"
#include "generate/generate_run.h"
#include "platform/ini.h"
#include "platform/temporary_names.h"
#include "platform/user_registry.h"
#include "template/files.h"
#include "template/fonttable.h"
#include "template/records.h"

extern char** environ;

namespace kelm {
namespace {

namespace fs = std::filesystem;
using platform::TemporaryKind;

// Where a writer's temporary name shows in the record of its flushes and
// renames: flushed under it (a file being written), a file renamed to it (a
// copy set aside, a work file written whole), or renamed from it (a file
// written whole that is not flushed).
enum class Seen { Flushed, RenamedTo, RenamedFrom };

struct WriterRow {
  const char* kind;
  std::string target;  // the file the temporary stands beside, in the folder
  TemporaryKind temporary;
  Seen seen;
  std::function<std::string()> folder;
  std::function<void()> write;  // the program writing, in this process
  std::function<void()> next;   // the next open, generation run or start-up there
};

class TemporariesTest : public testing::AppFixture {
 protected:
  void TearDown() override {
    unsetenv("KELM_USER_REGISTRY");
    AppFixture::TearDown();
  }
  // The temporary name the write gave target, as the record of its steps shows it.
  static std::optional<std::string> Written(const testing::SyncRecorder& steps, const WriterRow& row) {
    for (const testing::SyncEvent& e : steps.events()) {
      const bool shows = row.seen == Seen::Flushed ? e.step == platform::SyncStep::File
                                                    : e.step == platform::SyncStep::Rename;
      const fs::path& name = row.seen == Seen::RenamedTo ? e.to : e.path;
      if (!shows) continue;
      std::optional<platform::TemporaryName> parts = platform::ParseTemporaryName(name.filename().string());
      if (parts && parts->target == row.target && parts->kind == row.temporary && parts->pid == ::getpid())
        return name.filename().string();
    }
    return std::nullopt;
  }
};

TEST_F(TemporariesTest, WhatAGoneWriterLeftGoesAtTheNextOpenGenerationOrStartUp) {
  const testing::RunningProcess running;
  ASSERT_GT(running.pid(), 0);
  const pid_t gone = testing::ReapedProcessPid();
  ASSERT_GT(gone, 0);
  const testing::TempDir out, libs, config;
  setenv("KELM_USER_REGISTRY", config.File("HKCU.reg").c_str(), 1);
  testing::WriteFile(out.File("Doc.rtf"), "the user's document");
  const auto sample = [this] { return sampleDir->path(); };
  const auto program = [this] { return programDir->path(); };
  const auto odf = [this] { return programDir->File("odf"); };
  const auto openProject = [this] { ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile); };
  // Opened beside its recovery copy, the project tells of it.
  const auto openProjectBesideItsCopy = [&] {
    front.ExpectButton("A recovery copy of StockKeeper.kmd", platform::mb::kOK);
    openProject();
  };
  const auto openTemplate = [this] { ASSERT_EQ(LoadTemplateFile(Sample("T.kmt")), kTemplateFile); };
  const auto startUp = [this] { Restart(); };
  const auto saveProject = [this] {
    ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
    ASSERT_EQ(GetPut_DataToDisk(1, CurrentData, Sample("StockKeeper.kmd"), kProjectFile, 0, 0), kProjectFile);
  };
  const auto writeRecoveryCopy = [this] {
    // An earlier row's copy would be told of at the open, and take the copy's names.
    for (const char* copy : {"StockKeeper.kmd.unsaved", "StockKeeper.kmb.unsaved"}) fs::remove(Sample(copy));
    ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
    ASSERT_EQ(WriteRecoveryCopy(), Sample("StockKeeper.kmd.unsaved"));
  };
  const auto generate = [&] {
    OutputStaging staging;
    testing::WriteStaged(staging, out.File("Doc.rtf"), "the new document");
    std::string failed;
    ASSERT_TRUE(staging.Commit({}, failed)) << failed;
  };
  const auto nextGeneration = [&] { RecoverInterruptedOutput(out.path()); };
  // The database of a new library, made anew each time.
  const auto makeDatabase = [&] {
    VBProjectRec project;
    testing::ReferToNewLibrary(project, libs.path());
    fs::remove(programDir->File("odf/TLB0001.odf"));
    ASSERT_TRUE(LoadODFCatalog(1, CurrentData.IniFile));
    CreateMissingODFs(project);
    ASSERT_TRUE(fs::exists(programDir->File("odf/TLB0001.odf")));
  };
  const std::vector<OLERefRec> objects = ObjectRefs, references = ReferenceRefs;
  // A window captured into a bitmap of the output folder.
  const auto capture = [&] {
    ASSERT_TRUE(testing::CaptureSmallWindow(out.File("Form.bmp")));
  };
  const WriterRow rows[] = {
      {"project file", "StockKeeper.kmd", TemporaryKind::Written, Seen::Flushed, sample, saveProject, openProject},
      {"pending VB data file", "StockKeeper.kmb.pending", TemporaryKind::Written, Seen::Flushed, sample,
       saveProject, openProject},
      {"VB data file", "StockKeeper.kmb", TemporaryKind::Written, Seen::Flushed, sample,
       [this] {
         ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
         ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, CurrentData.Project, Sample("StockKeeper.kmb")),
                   vbdata::kWritten);
       },
       openProject},
      {"template file", "T.kmt", TemporaryKind::Written, Seen::Flushed, sample,
       [this] { ASSERT_EQ(GetPut_DataToDisk(1, CurrentData, Sample("T.kmt"), kTemplateFile, 0, 0), kTemplateFile); },
       openTemplate},
      {"recovery copy of a project", "StockKeeper.kmd.unsaved", TemporaryKind::Written, Seen::Flushed, sample,
       writeRecoveryCopy, openProjectBesideItsCopy},
      {"recovery copy's analysis", "StockKeeper.kmb.unsaved.pending", TemporaryKind::Written, Seen::Flushed, sample,
       writeRecoveryCopy, openProjectBesideItsCopy},
      {"settings file", "KELM.INI", TemporaryKind::Written, Seen::Flushed, program,
       [] { GetPut_CFG(1, CurrentSettings(), CurrentData.IniFile); }, startUp},
      {"default template", "Defaults.ini", TemporaryKind::Written, Seen::Flushed, program,
       [] {
         TemplateData data = DefaultData;
         data.Changed.fill(1);
         GetPut_DefaultData(1, data, DefaultsFile);
       },
       startUp},
      {"font table", "Fontable.ini", TemporaryKind::Written, Seen::Flushed, program,
       [] { ASSERT_NE(GetPut_FontTableToDisk(1), 0); }, startUp},
      {"reserved-words list", "ResWords.lst", TemporaryKind::Written, Seen::Flushed, program,
       [] { ASSERT_TRUE(GetPut_Reserved(1)); }, startUp},
      {"object database", "TLB0001.odf", TemporaryKind::Written, Seen::Flushed, odf, makeDatabase, startUp},
      {"type-library description", "TLB0001.odf", TemporaryKind::Written, Seen::RenamedTo, odf, makeDatabase,
       startUp},
      {"output file of a run", "Doc.rtf", TemporaryKind::Written, Seen::Flushed, [&] { return out.path(); },
       generate, nextGeneration},
      {"output file set aside by a run", "Doc.rtf", TemporaryKind::SetAside, Seen::RenamedTo,
       [&] { return out.path(); }, generate, nextGeneration},
      {"window bitmap", "Form.bmp", TemporaryKind::Written, Seen::RenamedFrom, [&] { return out.path(); }, capture,
       capture},
      {"user registry", "HKCU.reg", TemporaryKind::Written, Seen::Flushed, [&] { return config.path(); },
       [] { ASSERT_TRUE(platform::userregistry::WriteValue("Software\\Kelm", "Test", "1")); },
       [] { ASSERT_TRUE(platform::userregistry::WriteValue("Software\\Kelm", "Test", "1")); }},
  };
  for (const WriterRow& row : rows) {
    SCOPED_TRACE(row.kind);
    const std::string folder = row.folder();
    {
      const testing::SyncRecorder steps;
      row.write();
      const std::optional<std::string> written = Written(steps, row);
      ASSERT_TRUE(written) << "not written under a temporary name:\n" << steps.Shown();
      // The form of this version, not an earlier one's.
      EXPECT_EQ(written->rfind(".~" + row.target + ".", 0), 0u) << *written;
    }
    ObjectRefs = objects;
    ReferenceRefs = references;
    const std::string target = folder + "/" + row.target;
    const auto planted = [&](pid_t pid) { return testing::TemporaryOf(target, pid, row.temporary); };
    const std::string dead = planted(gone);
    const std::vector<std::string> kept = {planted(running.pid()), planted(::getpid()), planted(0)};
    for (const std::string& f : kept) testing::WriteFile(f, "kept " + f);
    testing::WriteFile(dead, "left by a killed writer");
    std::map<std::string, std::string> before = testing::FolderChecksums(folder);
    {
      const platform::TemporaryWriting writing;  // this process's own stay while it writes
      row.next();
    }
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_EQ(before.erase(fs::path(dead).filename().string()), 1u);
    EXPECT_EQ(testing::FolderChecksums(folder), before);
    for (const std::string& f : kept) fs::remove(f);
  }
}

// ---------------------------------------------------------------- a recovery copy killed

constexpr const char* kRecoveryChildSample = "KELM_TEMPORARIES_SAMPLE";
constexpr const char* kRecoveryChildStop = "KELM_TEMPORARIES_STOP";
constexpr const char* kRecoveryChildLog = "KELM_TEMPORARIES_LOG";
// The earlier copy, and the one the child writes beside it.
constexpr const char* kCopy = "StockKeeper.kmd.unsaved";
constexpr const char* kCopyAnalysis = "StockKeeper.kmb.unsaved";
constexpr const char* kNewCopy = "StockKeeper.kmd.2.unsaved";
constexpr const char* kNewCopyAnalysis = "StockKeeper.kmb.2.unsaved";
// The name a person gives the new copy to take it into use.
constexpr const char* kTakenCopy = "Rec2.kmd";

// Where the child stops itself for the kill.
enum RecoveryStop { kWhileAnalysis, kBeforeCopy, kWhileCopy, kBeforeRename };

class RecoveryKillChild : public testing::AppFixture {};

// The child of the kill test below: opens the parent's sample, gives it a
// large analysis (about 5 MB) and an edit, and writes its recovery copy,
// stopping itself (SIGSTOP) at the point asked for, where the parent kills it
// or lets it go on; then leaves a copy of its error log where the parent asks.
KELM_AID(RecoveryKillChild, WritesARecoveryCopy) {
  const char* sample = std::getenv(kRecoveryChildSample);
  const char* stopText = std::getenv(kRecoveryChildStop);
  const char* log = std::getenv(kRecoveryChildLog);
  ASSERT_TRUE(sample && stopText && log) << "run by TemporariesTest.AKilledRecoveryCopyLeavesNothingTheNextOpenKeeps";
  const int stop = std::atoi(stopText);
  const std::string folder = sample;
  const auto stopAt = [stop](int point) {
    if (point == stop) ::raise(SIGSTOP);
  };
  // Unattended, the open tells of the earlier copy in the log.
  CurrentSettings().General[gen::NoStop] = 1;
  ASSERT_EQ(LoadFile(folder + "/StockKeeper.kmd"), kProjectFile);
  CurrentData.Project.ProcComments.assign(5000, std::string(1000, 'c'));
  CurrentData.Info.Info[2] = "generation 2";
  const auto writing = [](const fs::path& path, const char* target) {
    const std::optional<platform::TemporaryName> parts = platform::ParseTemporaryName(path.filename().string());
    return parts && parts->target == target;
  };
  platform::SetSyncTraceForTests([&](platform::SyncStep s, const fs::path& path, const fs::path&) {
    if (s != platform::SyncStep::File) return;
    if (writing(path, "StockKeeper.kmb.2.unsaved.pending")) stopAt(kWhileAnalysis);
    if (writing(path, kNewCopy)) stopAt(kWhileCopy);
  });
  ini::SetWriteFaultHook([&](ini::WriteStep s, const std::string& file) {
    if (s == ini::WriteStep::Save && file == folder + "/" + kNewCopy) stopAt(kBeforeCopy);
    return true;
  });
  SetPairedSaveHookForTests([&](PairedSaveStep s, const std::string&) {
    if (s == PairedSaveStep::Commit) stopAt(kBeforeRename);
    return true;
  });
  WriteRecoveryCopy();
  testing::WriteFile(log, testing::ReadFile(programDir->File("KELMERR.LOG")));
}

struct RecoveryKillCase {
  const char* name;
  RecoveryStop stop;
  bool resumed;            // the child goes on after the open instead of being killed
  const char* generation;  // of the new recovery copy, which loads with its analysis afterwards ("": none stands)
  bool pending;            // the new copy's analysis stands under its pending name after the open
};

// An earlier recovery copy stands (generation 1); a child writing a new one
// beside it of a project of 5 MB is killed at points of the write, or goes on
// after the open. The next open of the project leaves no temporary file of the
// killed child in the folder and leaves what its write made as it was: the
// earlier copy, the new one, and the new copy's analysis, pending or not,
// which the new copy, renamed by a person, then loads with nothing asked; an
// open while the child writes takes nothing of its write away, and the
// child's log says where the copy and its analysis stand.
TEST_F(TemporariesTest, AKilledRecoveryCopyLeavesNothingTheNextOpenKeeps) {
  CurrentSettings().General[gen::NoStop] = 1;
  const RecoveryKillCase cases[] = {
      {"killed while the analysis is written", kWhileAnalysis, false, "", false},
      {"killed before the copy is written", kBeforeCopy, false, "", true},
      {"killed while the copy is written", kWhileCopy, false, "", true},
      {"killed before the analysis takes its name", kBeforeRename, false, "generation 2", true},
      {"opened while the copy is written", kWhileCopy, true, "generation 2", false},
  };
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
  CurrentData.Info.Info[2] = "generation 1";
  ASSERT_EQ(WriteRecoveryCopy(), Sample(kCopy));
  const std::string firstCopy = testing::ReadFile(Sample(kCopy));
  const std::string firstAnalysis = testing::ReadFile(Sample(kCopyAnalysis));
  const std::string pending = PendingVBDataName(Sample(kNewCopyAnalysis));
  const testing::TempDir childTemp;
  const std::string childLog = childTemp.File("child.log");
  for (const RecoveryKillCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& left : {Sample(kNewCopy), Sample(kNewCopyAnalysis), pending, Sample(kTakenCopy), childLog})
      fs::remove(left);
    const std::map<std::string, std::string> project = {
        {"StockKeeper.kmd", testing::Checksum(testing::ReadFile(Sample("StockKeeper.kmd")))},
        {"StockKeeper.kmb", testing::Checksum(testing::ReadFile(Sample("StockKeeper.kmb")))}};

    setenv(kRecoveryChildSample, sampleDir->path().c_str(), 1);
    setenv(kRecoveryChildStop, std::to_string(c.stop).c_str(), 1);
    setenv(kRecoveryChildLog, childLog.c_str(), 1);
    const std::string previousTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", childTemp.path().c_str(), 1);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=RecoveryKillChild.WritesARecoveryCopy";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ);
    for (const char* name : {kRecoveryChildSample, kRecoveryChildStop, kRecoveryChildLog}) unsetenv(name);
    if (previousTmp.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", previousTmp.c_str(), 1);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the child ended before its stop point, status " << status;
    if (!c.resumed) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(!testing::TemporariesIn(sampleDir->path()).empty() || fs::exists(pending))
        << "the write left nothing to clean";
    // Compared by checksum: the analysis is about 5 MB.
    const std::string pendingBefore = fs::exists(pending) ? testing::Checksum(testing::ReadFile(pending)) : "";

    ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
    if (c.resumed) {
      EXPECT_NE(testing::TemporariesIn(sampleDir->path()), std::vector<std::string>{}) << "a writer's file went";
      ::kill(pid, SIGCONT);
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed, status " << status;
      const std::string log = testing::ReadFile(childLog);
      EXPECT_NE(log.find("they are kept in the recovery copy " + Sample(kNewCopy) + ", its analysis in " +
                         Sample(kNewCopyAnalysis) + ";"),
                std::string::npos)
          << log;
      EXPECT_EQ(log.find("lost"), std::string::npos) << log;
    }
    EXPECT_EQ(testing::TemporariesIn(sampleDir->path()), std::vector<std::string>{});
    EXPECT_EQ(fs::exists(pending), c.pending);
    if (c.pending) {
      EXPECT_EQ(testing::Checksum(testing::ReadFile(pending)), pendingBefore) << "the pending analysis was changed";
    }
    for (const auto& [name, sum] : project) EXPECT_EQ(testing::Checksum(testing::ReadFile(Sample(name))), sum) << name;
    EXPECT_EQ(testing::ReadFile(Sample(kCopy)), firstCopy);
    EXPECT_EQ(testing::ReadFile(Sample(kCopyAnalysis)), firstAnalysis);
    EXPECT_EQ(fs::exists(Sample(kNewCopy)), *c.generation != 0);
    if (!*c.generation) continue;
    if (!c.pending) {
      TemplateData read = CurrentData;
      ASSERT_EQ(GetPut_DataToDisk(0, read, Sample(kNewCopy), kProjectFile, 0, 0), kProjectFile)
          << "the new recovery copy does not load with its analysis";
      EXPECT_EQ(read.Info.Info[2], c.generation);
      continue;
    }

    // Taken into use under a name of its own, the copy finds its pending
    // analysis after another open of the project, with nothing asked.
    fs::rename(Sample(kNewCopy), Sample(kTakenCopy));
    ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
    EXPECT_EQ(testing::Checksum(testing::ReadFile(pending)), pendingBefore)
        << "the pending analysis went with the original's open";
    KillFileIfExists(programDir->File("KELMERR.LOG"));
    ASSERT_EQ(LoadFile(Sample(kTakenCopy)), kProjectFile);
    EXPECT_EQ(CurrentData.Info.Info[2], c.generation);
    EXPECT_EQ(CurrentData.FileNames[3], Sample(kNewCopyAnalysis));
    EXPECT_GT(CurrentData.Project.DateAnalysed, 0);
    EXPECT_FALSE(fs::exists(pending));
    EXPECT_EQ(testing::Checksum(testing::ReadFile(Sample(kNewCopyAnalysis))), pendingBefore);
    EXPECT_FALSE(FileExists(programDir->File("KELMERR.LOG")))
        << testing::ReadFile(programDir->File("KELMERR.LOG"));
  }
}

}  // namespace
}  // namespace kelm
