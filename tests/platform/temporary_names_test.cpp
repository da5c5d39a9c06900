// Temporary names beside a file: the two forms (the usual one, and a folder
// holding the file when a long name leaves no room for the usual one) and
// their parser; the one creation, which never goes through what stands at a
// temporary name; and the one cleanup of a folder: what ended processes left
// goes (a set-aside copy back to its file's name when that is missing), while
// the files of running processes, this process's own while it writes,
// look-alikes, folders and links stay, and nothing outside the folder is
// touched; a copy that cannot go back stays and is named.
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

TEST(TemporaryNames, TheFormsAreMadeAndRecognised) {
  struct Case {
    const char* name;
    std::optional<TemporaryName> parts;
  };
  const Case cases[] = {
      {".~Stock.rtf.123.0.new", TemporaryName{"Stock.rtf", 123, TemporaryKind::Written}},
      {".~Stock.rtf.123.17.old", TemporaryName{"Stock.rtf", 123, TemporaryKind::SetAside}},
      {".~P.kmb.unsaved.pending.99.0.new", TemporaryName{"P.kmb.unsaved.pending", 99, TemporaryKind::Written}},
      {".~.~T.odf.5.0.new.6.0.new", TemporaryName{".~T.odf.5.0.new", 6, TemporaryKind::Written}},
      // The long form's folder.
      {".~.12.0.new", TemporaryName{"", 12, TemporaryKind::Written, TemporaryForm::Holder}},
      {".~.12.3.old", TemporaryName{"", 12, TemporaryKind::SetAside, TemporaryForm::Holder}},
      // An earlier version's atomic write.
      {"P.kmb.pending.~kelm4321", TemporaryName{"P.kmb.pending", 4321, TemporaryKind::Written}},
      // Names that only look like one.
      {".~notes.txt.new", std::nullopt},
      {".~Stock.rtf.0.0.new", std::nullopt},
      {".~Stock.rtf.12.x.new", std::nullopt},
      {".~Stock.rtf.1x.0.new", std::nullopt},
      {".~Stock.rtf.1234567890.0.new", std::nullopt},
      {".~Stock.rtf.12.0.NEW", std::nullopt},
      {".~.0.0.new", std::nullopt},
      {".~.12.new", std::nullopt},
      {".~..12.0.new", std::nullopt},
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
    EXPECT_EQ(parts->form, c.parts->form);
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

// The usual form while it fits in the folder's limit on a name (with N 0:
// ".~" NAME "." PID ".0" TAG), the long form from one byte more up to the
// longest name, counted in bytes (a name of multi-byte UTF-8 characters among
// them). Both are recognised, and the writers take them: a file is written
// and set aside under each, and nothing else is left in the folder.
TEST(TemporaryNames, ANameWithoutRoomForTheUsualFormTakesTheLongOne) {
  const kelm::testing::TempDir dir;
  ASSERT_EQ(::pathconf(dir.path().c_str(), _PC_NAME_MAX), 255) << "a file system of another limit";
  const std::string pid = std::to_string(::getpid());
  const size_t longestBeside = 255 - (std::string(".~..0.new").size() + pid.size());
  struct Case {
    const char* what;
    size_t bytes;
    std::string fill;
    TemporaryForm form;
  };
  const Case cases[] = {
      {"the longest that keeps the usual form", longestBeside, "x", TemporaryForm::Beside},
      {"one byte more", longestBeside + 1, "x", TemporaryForm::Holder},
      {"the longest name", 255, "x", TemporaryForm::Holder},
      {"UTF-8, the longest that keeps the usual form", longestBeside, "\xE2\x82\xAC", TemporaryForm::Beside},
      {"UTF-8, one byte more", longestBeside + 1, "\xC3\xA9", TemporaryForm::Holder},
      {"UTF-8, the longest name", 255, "\xE2\x82\xAC", TemporaryForm::Holder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = kelm::testing::NameOfLength(c.bytes, ".kmd", c.fill);
    ASSERT_EQ(name.size(), c.bytes);
    for (const TemporaryKind kind : {TemporaryKind::Written, TemporaryKind::SetAside}) {
      const std::string tag = kind == TemporaryKind::Written ? ".new" : ".old";
      const std::string made = TemporaryPath(dir.File(name), kind, 0);
      const std::string holder = ".~." + pid + ".0" + tag;
      EXPECT_EQ(made, c.form == TemporaryForm::Beside ? dir.File(".~" + name + "." + pid + ".0" + tag)
                                                      : dir.File(holder + "/" + name));
      const std::optional<TemporaryName> parts =
          ParseTemporaryName(c.form == TemporaryForm::Beside ? fs::path(made).filename().string() : holder);
      ASSERT_TRUE(parts) << made;
      EXPECT_EQ(parts->target, c.form == TemporaryForm::Beside ? name : "");
      EXPECT_EQ(parts->pid, ::getpid());
      EXPECT_EQ(parts->kind, kind);
      EXPECT_EQ(parts->form, c.form);
    }
    ASSERT_TRUE(AtomicWriteFile(dir.File(name), "first"));
    ASSERT_TRUE(AtomicWriteFile(dir.File(name), "second"));
    std::string copy;
    std::error_code ec;
    ASSERT_TRUE(SetAsideFile(dir.File(name), copy, ec)) << ec.message();
    EXPECT_EQ(copy, TemporaryPath(dir.File(name), TemporaryKind::SetAside, 0));
    EXPECT_EQ(kelm::testing::ReadFile(copy), "second");
    ASSERT_TRUE(RenameTemporary(copy, dir.File(name), ec)) << ec.message();
    EXPECT_EQ(dir.Read(name), "second");
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir.path())) entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{name});
    fs::remove(dir.File(name));
  }
}

// What stands at a temporary name, in either form (a link to a file elsewhere
// at the usual name, a link to a folder elsewhere at the long form's folder
// name), is passed over, never written through nor replaced: a write and a
// set-aside take the next number, and nothing elsewhere changes.
TEST(TemporaryNames, WhatStandsAtATemporaryNameIsPassedOver) {
  for (const std::string& name : {std::string("P.kmd"), kelm::testing::NameOfLength(255, ".kmd")}) {
    for (const TemporaryKind kind : {TemporaryKind::Written, TemporaryKind::SetAside}) {
      SCOPED_TRACE(std::to_string(name.size()) + (kind == TemporaryKind::Written ? " written" : " set aside"));
      const kelm::testing::TempDir dir, elsewhere;
      elsewhere.Write("theirs", "not to be written");
      dir.Write(name, "old");
      const std::string target = dir.File(name);
      const std::string first = TemporaryPath(target, kind, 0);
      const bool beside = fs::path(first).parent_path() == fs::path(dir.path());
      const fs::path planted = beside ? fs::path(first) : fs::path(first).parent_path();
      fs::create_symlink(beside ? elsewhere.File("theirs") : elsewhere.path(), planted);
      const std::map<std::string, std::string> before = kelm::testing::FolderChecksums(elsewhere.path());
      if (kind == TemporaryKind::Written) {
        ASSERT_TRUE(AtomicWriteFile(target, "new"));
        EXPECT_EQ(dir.Read(name), "new");
        const TemporaryFile file(target);
        EXPECT_EQ(file.Path(), TemporaryPath(target, kind, 1));
      } else {
        std::string copy;
        std::error_code ec;
        ASSERT_TRUE(SetAsideFile(target, copy, ec)) << ec.message();
        EXPECT_EQ(copy, TemporaryPath(target, kind, 1));
        EXPECT_EQ(kelm::testing::ReadFile(copy), "old");
      }
      EXPECT_TRUE(fs::is_symlink(fs::symlink_status(planted))) << "replaced";
      EXPECT_EQ(kelm::testing::FolderChecksums(elsewhere.path()), before);
      EXPECT_EQ(elsewhere.Read("theirs"), "not to be written");
    }
  }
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

// What the long form's folder holds.
enum class Holding { File, LinkOut, TwoFiles, Folder, Nothing };

struct LongCleanupRow {
  const char* what;
  bool gone;  // the process that made it is gone (else it runs)
  TemporaryKind kind;
  Holding holding;
  bool originalStands;
  After after;
};

// The long form left by a process: treated as its one entry would be in the
// usual form (a file being written goes; a set-aside copy goes back under the
// full name when that is missing, and goes when it stands), and then the
// folder goes; a running process's stays, and so does a folder holding
// anything else than its one entry. Nothing outside the folder is touched.
TEST(TemporaryNames, TheCleanupTreatsTheLongFormAsItsEntry) {
  const kelm::testing::RunningProcess running;
  ASSERT_GT(running.pid(), 0);
  const pid_t gone = kelm::testing::ReapedProcessPid();
  ASSERT_GT(gone, 0);
  constexpr TemporaryKind written = TemporaryKind::Written, aside = TemporaryKind::SetAside;
  const LongCleanupRow rows[] = {
      {"written, process gone", true, written, Holding::File, true, After::Gone},
      {"written, process running", false, written, Holding::File, true, After::Kept},
      {"set aside, its file missing", true, aside, Holding::File, false, After::Restored},
      {"set aside, its file there", true, aside, Holding::File, true, After::Gone},
      {"set-aside link, its file missing", true, aside, Holding::LinkOut, false, After::Restored},
      {"set aside by a running process", false, aside, Holding::File, false, After::Kept},
      {"a link where a file is written", true, written, Holding::LinkOut, true, After::Kept},
      {"two entries", true, aside, Holding::TwoFiles, false, After::Kept},
      {"a folder as its entry", true, aside, Holding::Folder, false, After::Kept},
      {"empty, its writer ended between its steps", true, written, Holding::Nothing, true, After::Gone},
  };
  const std::string name = kelm::testing::NameOfLength(255, ".rtf", "\xC3\xA9");
  for (const LongCleanupRow& row : rows) {
    SCOPED_TRACE(row.what);
    const kelm::testing::TempDir dir, outside;
    outside.Write("target", "outside the folder");
    if (row.originalStands) dir.Write(name, "the user's file");
    const fs::path entry = kelm::testing::TemporaryOf(dir.File(name), row.gone ? gone : running.pid(), row.kind);
    const fs::path holder = entry.parent_path();
    ASSERT_NE(holder, fs::path(dir.path()));
    fs::create_directory(holder);
    if (row.holding == Holding::File || row.holding == Holding::TwoFiles) kelm::testing::WriteFile(entry, row.what);
    if (row.holding == Holding::TwoFiles) kelm::testing::WriteFile(holder / "other", "another file");
    if (row.holding == Holding::LinkOut) fs::create_symlink(outside.File("target"), entry);
    if (row.holding == Holding::Folder) fs::create_directory(entry);
    const std::map<std::string, std::string> before = kelm::testing::FolderChecksums(dir.path());
    const std::map<std::string, std::string> outsideBefore = kelm::testing::FolderChecksums(outside.path());

    const TemporaryCleanup cleanup = RemoveTemporaries(dir.path());
    EXPECT_EQ(fs::exists(fs::symlink_status(holder)), row.after == After::Kept);
    std::map<std::string, std::string> expected;
    if (row.after == After::Kept) expected = before;
    if (row.originalStands) expected[name] = kelm::testing::Checksum("the user's file");
    if (row.after == After::Restored) {
      expected[name] = kelm::testing::Checksum(row.holding == Holding::File ? row.what : "outside the folder");
      EXPECT_EQ(fs::is_symlink(fs::symlink_status(dir.File(name))), row.holding == Holding::LinkOut);
    }
    EXPECT_EQ(kelm::testing::FolderChecksums(dir.path()), expected);
    EXPECT_EQ(cleanup.restored,
              row.after == After::Restored ? std::vector<std::string>{dir.File(name)} : std::vector<std::string>{});
    EXPECT_EQ(kelm::testing::FolderChecksums(outside.path()), outsideBefore);
  }
}

}  // namespace
}  // namespace kelm::platform
