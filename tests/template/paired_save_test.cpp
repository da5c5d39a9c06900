// A project save pairs the project file with its VB data file: a save failing at
// any step leaves both files as they were, one cut short after the project file
// loads with its new VB data, VB data of another save are refused, files of older
// saves load, each file reaches the disk before it takes its name, a child
// process killed at several points of a large save leaves a pair that loads
// together, and what a killed save left beside the pair goes at the next open
// or save; a project whose names leave no room for the usual temporary names
// saves and loads all the same.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "aids.h"
#include "analysis/project_state_file.h"
#include "core/shell.h"
#include "durable_writes.h"
#include "platform/ini.h"
#include "template/files.h"
#include "template_testing.h"

extern char** environ;

namespace kelm {
namespace {

namespace fs = std::filesystem;
namespace mb = platform::mb;

constexpr const char* kChildFolder = "KELM_PAIRED_SAVE_FOLDER";
constexpr const char* kChildStop = "KELM_PAIRED_SAVE_STOP";

// A project of generation g: its template and its VB data both tell g. bulk
// adds that many procedure comments of 1,000 characters to the VB data.
TemplateData Generation(int g, size_t bulk = 0) {
  TemplateData d = testing::RichTemplate();
  d.Info.Info[1] = "generation " + std::to_string(g);
  d.Project.Project.FileCount = 1;
  d.Project.Files.resize(2);
  d.Project.DateCreated = g;
  d.Project.ProcComments.assign(bulk + 1, std::string(1000, static_cast<char>('a' + g % 26)));
  d.Changed.fill(1);
  return d;
}

// The generations a project file and its VB data load with; {-1, -1} when they
// do not load together as a project.
std::pair<int, int> LoadedGenerations(const std::string& kmd) {
  ini::ForgetAll();
  TemplateData back;
  back.Settings = CurrentData.Settings;
  if (GetPut_DataToDisk(0, back, kmd, kProjectFile, 0, 0) != kProjectFile) return {-1, -1};
  const std::string& description = back.Info.Info[1];
  const int g = description.rfind("generation ", 0) == 0 ? std::atoi(description.c_str() + 11) : -2;
  return {g, static_cast<int>(back.Project.DateCreated)};
}

class PairedSaveTest : public testing::TemplateFixture {
 protected:
  void TearDown() override {
    SetPairedSaveHookForTests({});
    ini::SetWriteFaultHook({});
    platform::SetSyncFaultForTests(0);
    TemplateFixture::TearDown();
  }
  std::string Kmd() const { return File("P.kmd"); }
  std::string Kmb() const { return File("P.kmb"); }
  // Saves generation g as P.kmd; the result of the save.
  int32_t Save(int g, size_t bulk = 0) {
    TemplateData d = Generation(g, bulk);
    return GetPut_DataToDisk(1, d, Kmd(), kProjectFile, 0, 0);
  }
};

// Each step of a save fails in turn (the disk failing to take a file among
// them): both files stay byte for byte as they were, nothing is left beside
// them, and the error is reported once.
TEST_F(PairedSaveTest, ASaveFailingAtAnyStepLeavesBothFiles) {
  ASSERT_EQ(Save(1), kProjectFile);
  const std::string kmd = testing::ReadFile(Kmd()), kmb = testing::ReadFile(Kmb());
  struct Step {
    const char* name;
    std::function<void()> fail;
    const char* told = "";  // what the error says
  };
  const Step steps[] = {
      {"writing the new VB data",
       [] {
         SetPairedSaveHookForTests(
             [](PairedSaveStep s, const std::string&) { return s != PairedSaveStep::WritePending; });
       }},
      {"saving the project file",
       [] { ini::SetWriteFaultHook([](ini::WriteStep s, const std::string&) { return s != ini::WriteStep::Save; }); }},
      // The disk fails to take a file: the flush of the new VB data, then the project file's.
      {"flushing the new VB data", [] { platform::SetSyncFaultForTests(1); }, "Input/output error"},
      {"flushing the project file", [] { platform::SetSyncFaultForTests(2); }, "P.kmd could not be written"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.fail();
    testing::ExpectError(front, step.told, mb::kAbort);
    EXPECT_EQ(Save(2), 0);
    SetPairedSaveHookForTests({});
    ini::SetWriteFaultHook({});
    platform::SetSyncFaultForTests(0);
    CancelFlag = false;
    EXPECT_TRUE(testing::ReadFile(Kmd()) == kmd) << "the project file changed";
    EXPECT_TRUE(testing::ReadFile(Kmb()) == kmb) << "the VB data file changed";
    EXPECT_FALSE(fs::exists(PendingVBDataName(Kmb())));
    EXPECT_EQ(testing::TemporariesIn(fs::path(Kmd()).parent_path().string()), std::vector<std::string>{});
    EXPECT_TRUE(front.queue.empty());
    EXPECT_EQ(LoadedGenerations(Kmd()), std::make_pair(1, 1));
  }
  // Ignore at the failed VB data: nothing is written all the same, and the data stand as a template.
  SetPairedSaveHookForTests([](PairedSaveStep s, const std::string&) { return s != PairedSaveStep::WritePending; });
  testing::ExpectError(front, "", mb::kIgnore);
  EXPECT_EQ(Save(2), kTemplateFile);
  EXPECT_TRUE(testing::ReadFile(Kmd()) == kmd) << "the project file changed";
  EXPECT_TRUE(testing::ReadFile(Kmb()) == kmb) << "the VB data file changed";
}

// The last step, the new VB data taking their name, fails: the project file
// already names them, and its reader takes them from their pending name (and
// gives them their name).
TEST_F(PairedSaveTest, ASaveStoppedBeforeTheVBDataTookTheirNameLoadsTheNewPair) {
  ASSERT_EQ(Save(1), kProjectFile);
  SetPairedSaveHookForTests([](PairedSaveStep s, const std::string&) { return s != PairedSaveStep::Commit; });
  testing::ExpectError(front, "", mb::kIgnore);
  EXPECT_EQ(Save(2), kProjectFile);
  SetPairedSaveHookForTests({});
  ASSERT_TRUE(fs::exists(PendingVBDataName(Kmb())));
  EXPECT_EQ(LoadedGenerations(Kmd()), std::make_pair(2, 2));
  EXPECT_FALSE(fs::exists(PendingVBDataName(Kmb())));
  EXPECT_EQ(LoadedGenerations(Kmd()), std::make_pair(2, 2));
}

// VB data of another save of the project are refused as not belonging to the
// project file; files of older saves, which carry no stamp, load as they are.
TEST_F(PairedSaveTest, VBDataOfAnotherSaveAreRefusedAndOlderFilesLoad) {
  ASSERT_EQ(Save(1), kProjectFile);
  const std::string oldKmb = testing::ReadFile(Kmb());
  ASSERT_EQ(Save(2), kProjectFile);
  testing::WriteFile(Kmb(), oldKmb);
  front.ExpectButton("The companion binary data file (" + Kmb() +
                         ") specified in the KMD file does not belong to it: it was saved with another version of "
                         "the project.\r\n\r\nDo you want to look elsewhere for it?",
                     mb::kNo);
  EXPECT_EQ(LoadedGenerations(Kmd()), std::make_pair(-1, -1));
  EXPECT_TRUE(front.queue.empty());

  // An older save: no stamp in the project file, none in its VB data.
  TemplateData older = Generation(3);
  ASSERT_EQ(GetPut_DataToDisk(1, older, Kmd(), kProjectFile, 0, 0), kProjectFile);
  ASSERT_TRUE(ini::DeleteKey(Kmd(), "General", "VBDataStamp"));
  ASSERT_TRUE(ini::DeleteKey(Kmd(), "General", "SavedInFolder"));
  ProjectState state = older.Project;
  state.SaveStamp.clear();
  ASSERT_EQ(GetPut_ProjectStateToDisk(vbdata::kWrite, state, Kmb()), vbdata::kWritten);
  EXPECT_EQ(testing::ReadFile(Kmb()).substr(46, 20), std::string(20, '\0'));
  EXPECT_EQ(LoadedGenerations(Kmd()), std::make_pair(3, 3));
}

// Each file of a save reaches the disk before it takes its name, and its
// name reaches the disk before the next file relies on it: the new VB data
// under their pending name before the project file names them, the project
// file before the VB data take their own name, and that name before the save
// ends.
TEST_F(PairedSaveTest, EachFileReachesTheDiskBeforeItTakesItsName) {
  ASSERT_EQ(Save(1), kProjectFile);
  testing::SyncRecorder steps;
  ASSERT_EQ(Save(2), kProjectFile);
  const std::string order[] = {PendingVBDataName(Kmb()), Kmd(), Kmb()};
  for (size_t i = 0; i < std::size(order); ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_TRUE(steps.FlushedBeforeNamed(order[i])) << steps.Shown();
    const size_t flushed = steps.FolderFlushedAfterNamed(order[i]);
    EXPECT_NE(flushed, std::string::npos) << steps.Shown();
    if (i + 1 < std::size(order)) {
      EXPECT_LT(flushed, steps.Named(order[i + 1])) << steps.Shown();
    }
  }
}

// What saves killed midway left beside a project (temporary files of its
// project file, its VB data file and their pending name, of another file in
// the folder, and of an earlier version's form) goes at the next open of the
// project, and at the next save; the temporary files of a process that runs
// and names that only look like them stay, byte for byte.
TEST_F(PairedSaveTest, LeftoversOfAKilledSaveGoAtTheNextOpenOrSave) {
  const testing::RunningProcess writer;
  ASSERT_GT(writer.pid(), 0);
  const pid_t gone = testing::ReapedProcessPid();
  const auto of = [](const char* name, pid_t pid) {
    return fs::path(testing::TemporaryOf(name, pid)).filename().string();
  };
  const std::vector<std::string> leftovers = {of("P.kmd", gone), of("P.kmb", gone), of("P.kmb.pending", gone),
                                              of("Q.kmd", gone), "P.kmb.pending.~kelm" + std::to_string(gone)};
  const std::vector<std::string> kept = {of("P.kmd", writer.pid()), of("P.kmb.pending", writer.pid()),
                                         "P.kmd.~kelm", of("P.kmd", gone) + "x", ".~P.kmd.0.0.new"};
  ASSERT_EQ(Save(1), kProjectFile);
  const std::function<void()> next[] = {[this] { EXPECT_EQ(LoadedGenerations(Kmd()), std::make_pair(1, 1)); },
                                        [this] { EXPECT_EQ(Save(1), kProjectFile); }};
  for (const auto& openOrSave : next) {
    for (const std::string& name : leftovers) testing::WriteFile(File(name), "half of " + name);
    for (const std::string& name : kept) testing::WriteFile(File(name), "not ours: " + name);
    std::map<std::string, std::string> before = testing::FolderChecksums(programDir->path());
    openOrSave();
    for (const std::string& name : leftovers) EXPECT_EQ(before.erase(name), 1u);
    std::map<std::string, std::string> after = testing::FolderChecksums(programDir->path());
    // A save writes the pair anew.
    for (const char* name : {"P.kmd", "P.kmb"}) {
      before.erase(name);
      after.erase(name);
    }
    EXPECT_EQ(after, before);
  }
}

// A pending file beside VB data that load with their project file is what a
// killed save left, and goes; beside a recovery copy's analysis it is kept,
// as every file of a copy is, until a person removes it.
TEST_F(PairedSaveTest, APendingFileBesideLoadedVBDataGoesButACopysStays) {
  struct PendingRow {
    const char* kmd;
    const char* kmb;
    bool stays;
  };
  for (const PendingRow& row : {PendingRow{"P.kmd", "P.kmb", false},
                                PendingRow{"P.kmd.unsaved", "P.kmb.unsaved", true}}) {
    SCOPED_TRACE(row.kmd);
    TemplateData d = Generation(1);
    d.FileNames[3] = File(row.kmb);
    d.VBDataProjectFile = File(row.kmd);
    ASSERT_EQ(GetPut_DataToDisk(1, d, File(row.kmd), kProjectFile, 0, 0), kProjectFile);
    const std::string pending = PendingVBDataName(File(row.kmb));
    testing::WriteFile(pending, "left beside them");
    EXPECT_EQ(LoadedGenerations(File(row.kmd)), std::make_pair(1, 1));
    EXPECT_EQ(fs::exists(pending), row.stays);
  }
}

// A project whose names leave no room for the usual temporary names beside
// them (a ".kmd" and ".kmb" of 247 bytes, whose pending VB data file's name is
// the longest, 255 bytes; longer ones, whose pending file takes a shortened
// name) saves, saves again over itself and loads with its VB data; what a
// killed save of it left (the long form) goes at the next save, and nothing
// else is left in the folder.
TEST_F(PairedSaveTest, AProjectOfLongNamesSavesAndLoads) {
  const pid_t gone = testing::ReapedProcessPid();
  ASSERT_GT(gone, 0);
  for (const size_t bytes : {247, 250, 255}) {
    const testing::TempDir folder;
    const std::string kmdName = testing::NameOfLength(bytes, ".kmd");
    const std::string kmbName = kmdName.substr(0, kmdName.size() - 4) + ".kmb";
    for (const int g : {1, 2}) {
      SCOPED_TRACE(std::to_string(bytes) + " bytes, generation " + std::to_string(g));
      TemplateData d = Generation(g);
      ASSERT_EQ(GetPut_DataToDisk(1, d, folder.File(kmdName), kProjectFile, 0, 0), kProjectFile);
      EXPECT_EQ(LoadedGenerations(folder.File(kmdName)), std::make_pair(g, g));
      std::vector<std::string> entries;
      for (const auto& entry : fs::directory_iterator(folder.path()))
        entries.push_back(entry.path().filename().string());
      std::sort(entries.begin(), entries.end());
      EXPECT_EQ(entries, (std::vector<std::string>{kmbName, kmdName}));
      testing::PlantTemporary(PendingVBDataName(folder.File(kmbName)), gone, platform::TemporaryKind::Written,
                              "half of the VB data");
    }
    // A save stopped before the VB data took their name: its project file's
    // reader finds them under their pending name.
    SetPairedSaveHookForTests([](PairedSaveStep s, const std::string&) { return s != PairedSaveStep::Commit; });
    testing::ExpectError(front, "", mb::kIgnore);
    TemplateData d = Generation(3);
    EXPECT_EQ(GetPut_DataToDisk(1, d, folder.File(kmdName), kProjectFile, 0, 0), kProjectFile);
    SetPairedSaveHookForTests({});
    ASSERT_TRUE(fs::exists(PendingVBDataName(folder.File(kmbName))));
    EXPECT_EQ(LoadedGenerations(folder.File(kmdName)), std::make_pair(3, 3));
    EXPECT_FALSE(fs::exists(PendingVBDataName(folder.File(kmbName))));
  }
}

// ---------------------------------------------------------------- a save killed

// Where the child stops itself for the kill.
enum StopPoint { kBeforeWriting, kWhileWriting, kBeforeProjectFile, kBeforeRename, kAfterSave };

// The child of the kill test below: saves generation 2 of a large project over
// generation 1 and stops itself (SIGSTOP) at the point asked for, where the
// parent kills it. While writing: once the new VB data stand whole under their
// temporary name, before they are flushed.
class PairedSaveChild : public testing::TemplateFixture {};

KELM_AID(PairedSaveChild, SavesTheNextGeneration) {
  const char* folder = std::getenv(kChildFolder);
  const char* stopText = std::getenv(kChildStop);
  ASSERT_TRUE(folder && stopText) << "run by PairedSaveTest.AKilledSaveLeavesAPairThatLoadsTogether";
  const int stop = std::atoi(stopText);
  CurrentSettings().General[gen::NoStop] = 1;
  const auto stopAt = [stop](int point) {
    if (point == stop) ::raise(SIGSTOP);
  };
  SetPairedSaveHookForTests([&](PairedSaveStep s, const std::string&) {
    stopAt(s == PairedSaveStep::WritePending ? kBeforeWriting : kBeforeRename);
    return true;
  });
  ini::SetWriteFaultHook([&](ini::WriteStep s, const std::string&) {
    if (s == ini::WriteStep::Save) stopAt(kBeforeProjectFile);
    return true;
  });
  const std::string kmd = std::string(folder) + "/P.kmd";
  const fs::path writing = testing::TemporaryOf(PendingVBDataName(std::string(folder) + "/P.kmb"), getpid());
  platform::SetSyncTraceForTests([&](platform::SyncStep s, const fs::path& path, const fs::path&) {
    if (s == platform::SyncStep::File && path == writing) stopAt(kWhileWriting);
  });
  TemplateData d = Generation(2, 5000);
  EXPECT_EQ(GetPut_DataToDisk(1, d, kmd, kProjectFile, 0, 0), kProjectFile);
  stopAt(kAfterSave);
}

struct KillCase {
  const char* name;
  StopPoint point;
  int generation;  // the pair on disk after the kill
};

// A child saving a project of 5 MB over its first save is killed at points of
// the save; each time the project file and the VB data on disk load together,
// as one generation, and the open leaves nothing of the killed save beside them
// (new VB data whose project file was never written among them).
TEST_F(PairedSaveTest, AKilledSaveLeavesAPairThatLoadsTogether) {
  CurrentSettings().General[gen::NoStop] = 1;
  const KillCase cases[] = {
      {"before the new VB data are written", kBeforeWriting, 1},
      {"while the new VB data are written", kWhileWriting, 1},
      {"before the project file is written", kBeforeProjectFile, 1},
      {"before the new VB data take their name", kBeforeRename, 2},
      {"after the save", kAfterSave, 2},
  };
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::TempDir dir;
    fs::create_directory(dir.File("tmp"));
    TemplateData first = Generation(1, 5000);
    ASSERT_EQ(GetPut_DataToDisk(1, first, dir.File("P.kmd"), kProjectFile, 0, 0), kProjectFile);

    setenv(kChildFolder, dir.path().c_str(), 1);
    setenv(kChildStop, std::to_string(c.point).c_str(), 1);
    const std::string previousTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", dir.File("tmp").c_str(), 1);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=PairedSaveChild.SavesTheNextGeneration";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ);
    unsetenv(kChildFolder);
    unsetenv(kChildStop);
    if (previousTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", previousTmp.c_str(), 1);
    ASSERT_EQ(spawned, 0);

    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the child ended before its stop point, status " << status;
    const std::string writing = testing::TemporaryOf(PendingVBDataName(dir.File("P.kmb")), pid);
    if (c.point == kWhileWriting) {
      EXPECT_TRUE(fs::exists(writing)) << "not stopped while it writes";
      EXPECT_FALSE(fs::exists(PendingVBDataName(dir.File("P.kmb"))));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);

    EXPECT_EQ(LoadedGenerations(dir.File("P.kmd")), std::make_pair(c.generation, c.generation))
        << "the project file and its VB data are not of the one save";
    EXPECT_FALSE(fs::exists(writing)) << "left by the killed save";
    EXPECT_FALSE(fs::exists(PendingVBDataName(dir.File("P.kmb")))) << "left by the killed save";
    EXPECT_EQ(testing::TemporariesIn(dir.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace kelm
