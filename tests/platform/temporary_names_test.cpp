// Temporary names beside a file: the one form and its parser, and the one
// cleanup of a folder: what ended processes left goes (a set-aside copy back
// to its file's name when that is missing), while the files of running
// processes, this process's own while it writes, look-alikes, folders and
// links stay, and nothing outside the folder is touched; a copy that cannot go
// back stays and is named.
#include "platform/temporary_names.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>

#include "durable_writes.h"
#include "platform/paths.h"
#include "testing.h"
#include "unprivileged.h"

namespace kelm::platform {
namespace {

namespace fs = std::filesystem;

TEST(TemporaryNames, OneFormIsMadeAndRecognised) {
  struct Case {
    const char* name;
    std::optional<TemporaryName> parts;
  };
  const Case cases[] = {
      {".~Stock.rtf.123.0.new", TemporaryName{"Stock.rtf", 123, TemporaryKind::Written}},
      {".~Stock.rtf.123.17.old", TemporaryName{"Stock.rtf", 123, TemporaryKind::SetAside}},
      {".~P.kmb.unsaved.pending.99.0.new", TemporaryName{"P.kmb.unsaved.pending", 99, TemporaryKind::Written}},
      {".~.~T.odf.5.0.new.6.0.new", TemporaryName{".~T.odf.5.0.new", 6, TemporaryKind::Written}},
      // An earlier version's atomic write.
      {"P.kmb.pending.~kelm4321", TemporaryName{"P.kmb.pending", 4321, TemporaryKind::Written}},
      // Names that only look like one.
      {".~notes.txt.new", std::nullopt},
      {".~Stock.rtf.0.0.new", std::nullopt},
      {".~Stock.rtf.12.x.new", std::nullopt},
      {".~Stock.rtf.1x.0.new", std::nullopt},
      {".~Stock.rtf.1234567890.0.new", std::nullopt},
      {".~Stock.rtf.12.0.NEW", std::nullopt},
      {".~.12.0.new", std::nullopt},
      {".~...12.0.new", std::nullopt},
      {"~Stock.rtf.12.0.new", std::nullopt},
      {"Stock.rtf.new", std::nullopt},
      {"P.kmd.~kelm", std::nullopt},
      {"P.kmd.~kelm-1", std::nullopt},
      {"P.kmd.~kelm12x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<TemporaryName> parts = ParseTemporaryName(c.name);
    ASSERT_EQ(parts.has_value(), c.parts.has_value());
    if (!parts) continue;
    EXPECT_EQ(parts->target, c.parts->target);
    EXPECT_EQ(parts->pid, c.parts->pid);
    EXPECT_EQ(parts->kind, c.parts->kind);
  }
  // What is made is what is recognised, beside the target in its folder.
  for (const TemporaryKind kind : {TemporaryKind::Written, TemporaryKind::SetAside}) {
    const std::string made = TemporaryPath("/a folder/Stock Keeper.kmd", kind, 3);
    ASSERT_EQ(made.rfind("/a folder/.~", 0), 0u) << made;
    const std::optional<TemporaryName> parts = ParseTemporaryName(made.substr(std::string("/a folder/").size()));
    ASSERT_TRUE(parts) << made;
    EXPECT_EQ(parts->target, "Stock Keeper.kmd");
    EXPECT_EQ(parts->pid, ::getpid());
    EXPECT_EQ(parts->kind, kind);
  }
}

// A name that something already holds (a link among them) is passed over: a
// write never goes through a link planted under its temporary name.
TEST(TemporaryNames, AWriteTakesAFreeName) {
  const kelm::testing::TempDir dir, elsewhere;
  elsewhere.Write("theirs", "not to be written");
  fs::create_symlink(elsewhere.File("theirs"), TemporaryPath(dir.File("P.kmd"), TemporaryKind::Written, 0));
  EXPECT_EQ(FreeTemporaryPath(dir.File("P.kmd"), TemporaryKind::Written),
            TemporaryPath(dir.File("P.kmd"), TemporaryKind::Written, 1));
  ASSERT_TRUE(AtomicWriteFile(dir.File("P.kmd"), "new"));
  EXPECT_EQ(dir.Read("P.kmd"), "new");
  EXPECT_EQ(elsewhere.Read("theirs"), "not to be written");
}

enum class Planted { File, Folder, LinkOut };
enum class After { Gone, Kept, Restored };

struct CleanupRow {
  const char* what;
  std::string name;  // planted in the folder
  Planted kind;
  After after;
  After afterWhileWriting;  // while this process has a TemporaryWriting
};

TEST(TemporaryNames, TheCleanupRemovesWhatEndedProcessesLeftAndNothingElse) {
  const kelm::testing::RunningProcess running;
  ASSERT_GT(running.pid(), 0);
  const pid_t gone = kelm::testing::ReapedProcessPid();
  ASSERT_GT(gone, 0);
  const auto of = [](const char* target, pid_t pid, TemporaryKind kind = TemporaryKind::Written) {
    return fs::path(kelm::testing::TemporaryOf(target, pid, kind)).filename().string();
  };
  constexpr TemporaryKind aside = TemporaryKind::SetAside;
  const CleanupRow rows[] = {
      {"written, process gone", of("a.txt", gone), Planted::File, After::Gone, After::Gone},
      {"an earlier version's, process gone", "a.txt.~kelm" + std::to_string(gone), Planted::File, After::Gone,
       After::Gone},
      {"written, process running", of("a.txt", running.pid()), Planted::File, After::Kept, After::Kept},
      {"this process's own", of("a.txt", ::getpid()), Planted::File, After::Gone, After::Kept},
      {"set aside, its file missing", of("b.txt", gone, aside), Planted::File, After::Restored, After::Restored},
      {"set aside, its file there", of("a.txt", gone, aside), Planted::File, After::Gone, After::Gone},
      {"set aside by a running process", of("b2.txt", running.pid(), aside), Planted::File, After::Kept,
       After::Kept},
      {"set-aside link, its file missing", of("e.txt", gone, aside), Planted::LinkOut, After::Restored,
       After::Restored},
      {"set-aside link, its file there", of("c.txt", gone, aside), Planted::LinkOut, After::Gone, After::Gone},
      {"a folder by the name", of("d.txt", gone), Planted::Folder, After::Kept, After::Kept},
      {"a link by the name of a written file", of("f.txt", gone), Planted::LinkOut, After::Kept, After::Kept},
      {"process number 0", ".~a.txt.0.0.new", Planted::File, After::Kept, After::Kept},
      {"no process number", ".~a.txt.new", Planted::File, After::Kept, After::Kept},
  };
  for (const bool writing : {false, true}) {
    SCOPED_TRACE(writing ? "while this process writes" : "while it writes nothing");
    const kelm::testing::TempDir dir, outside;
    outside.Write("target", "outside the folder");
    dir.Write("a.txt", "the user's a");
    dir.Write("c.txt", "the user's c");
    for (const CleanupRow& row : rows) {
      const std::string path = dir.File(row.name);
      if (row.kind == Planted::File) dir.Write(row.name, row.what);
      if (row.kind == Planted::Folder) fs::create_directory(path);
      if (row.kind == Planted::LinkOut) fs::create_symlink(outside.File("target"), path);
    }
    const std::map<std::string, std::string> outsideBefore = kelm::testing::FolderChecksums(outside.path());
    TemporaryCleanup cleanup;
    {
      std::optional<TemporaryWriting> writer;
      if (writing) writer.emplace();
      cleanup = RemoveTemporaries(dir.path());
    }
    std::vector<std::string> restored;
    for (const CleanupRow& row : rows) {
      SCOPED_TRACE(row.what);
      const After after = writing ? row.afterWhileWriting : row.after;
      const std::string original = dir.File(ParseTemporaryName(row.name) ? ParseTemporaryName(row.name)->target : "");
      const bool stands = fs::exists(fs::symlink_status(dir.File(row.name)));
      EXPECT_EQ(stands, after == After::Kept);
      if (after != After::Restored) continue;
      restored.push_back(original);
      EXPECT_EQ(fs::is_symlink(fs::symlink_status(original)), row.kind == Planted::LinkOut);
      if (row.kind == Planted::File) {
        EXPECT_EQ(kelm::testing::ReadFile(original), row.what);
      }
    }
    EXPECT_EQ(dir.Read("a.txt"), "the user's a");
    EXPECT_EQ(dir.Read("c.txt"), "the user's c");
    EXPECT_EQ(kelm::testing::FolderChecksums(outside.path()), outsideBefore);
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(cleanup.restored, restored);
    EXPECT_EQ(cleanup.notRestored, "");
  }
}

// Copies that cannot go back to their files' names (the folder refuses the
// rename: checked as a user whom permission bits bind) stay as they are, and
// the first of them is named with its file.
TEST(TemporaryNames, ACopyThatCannotGoBackIsNamedAndKept) {
  const kelm::testing::TempDir dir;
  const pid_t gone = kelm::testing::ReapedProcessPid();
  ASSERT_GT(gone, 0);
  const std::string copy = kelm::testing::TemporaryOf(dir.File("b.txt"), gone, TemporaryKind::SetAside);
  kelm::testing::WriteFile(copy, "the old b");
  kelm::testing::WriteFile(kelm::testing::TemporaryOf(dir.File("c.txt"), gone, TemporaryKind::SetAside), "the old c");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  const std::map<std::string, std::string> before = kelm::testing::FolderChecksums(dir.path());
  const auto ran = kelm::testing::RunUnprivileged({dir.path()}, [&] {
    const TemporaryCleanup cleanup = RemoveTemporaries(dir.path());
    EXPECT_TRUE(cleanup.restored.empty());
    EXPECT_EQ(cleanup.notRestored, dir.File("b.txt"));
    EXPECT_EQ(cleanup.copy, copy);
  });
  if (ran == kelm::testing::Unprivileged::Unavailable) GTEST_SKIP() << "no unprivileged user to run this case as";
  EXPECT_EQ(kelm::testing::FolderChecksums(dir.path()), before);
}

}  // namespace
}  // namespace kelm::platform
