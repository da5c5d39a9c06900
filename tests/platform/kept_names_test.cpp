// The names of the files kept for a person (recovery copies, their analysis
// and its pending file): which names they are, and that every writer leaves a
// file standing at one as it is, whether the name is given or a chain of
// links leads there (the link is replaced instead), while a kept name where
// nothing stands still takes a file.
#include "platform/kept_names.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "platform/file_sync.h"
#include "platform/links.h"
#include "platform/paths.h"
#include "testing.h"

namespace kelm::platform {
namespace {

namespace fs = std::filesystem;

TEST(KeptNames, AreTheNamesOfCopiesTheirAnalysisAndItsPendingFile) {
  struct NameRow {
    const char* path;
    bool kept;
  };
  const NameRow rows[] = {
      {"/p/Stock.kmd.unsaved", true},          {"/p/Stock.kmb.2.unsaved", true},
      {"Stock.kmb.unsaved.pending", true},     {"/p/S~0123456789abcdef.unsaved", true},
      {"/p/Stock.kmd", false},                 {"/p/Stock.kmb.pending", false},
      {"/p/.unsaved", false},                  {"/p/copies.unsaved/Stock.kmd", false},
      {"/p/Stock.unsaved.kmd", false},         {"/p/Stock.kmd.unsaved.pending.new", false},
      {"/p/.~Stock.kmd.unsaved.12.0.new", false},
  };
  for (const NameRow& row : rows) EXPECT_EQ(IsKeptName(row.path), row.kept) << row.path;
}

// Each writer, at a kept file's name or at a link (or chain of links) that
// leads to one.
struct WriterRow {
  const char* name;
  const char* at;  // the name written: the copy itself, or a link to it
  bool written;    // the writer writes a file of its own there (replacing the link)
  std::function<bool(const std::string& path)> write;
};

TEST(KeptNames, NoWriterChangesAKeptFile) {
  const testing::TempDir dir;
  const std::string copy = dir.File("Stock.kmd.unsaved");
  const auto openToWrite = [](WriteOpen how) {
    return [how](const std::string& path) {
      int error = 0;
      const int fd = OpenPlainFileToWrite(path, how, error);
      if (fd >= 0) ::close(fd);
      EXPECT_TRUE(fd >= 0 || error == EEXIST) << FileErrorText(error);
      return fd >= 0;
    };
  };
  const auto renameOnto = [&dir](const std::string& path) {
    testing::WriteFile(dir.File("new"), "written");
    std::error_code ec;
    const bool renamed = RenameFile(FsPath(dir.File("new")), FsPath(path), ec);
    EXPECT_TRUE(renamed || ec == std::errc::file_exists) << ec.message();
    fs::remove(dir.File("new"));
    return renamed;
  };
  const auto atomic = [](LinkAtName link) {
    return [link](const std::string& path) {
      std::string error;
      return AtomicWriteFile(path, "written", &error, link);
    };
  };
  const auto append = [](LinkAtName link) {
    return [link](const std::string& path) { return AppendToFile(path, "written", link); };
  };
  const WriterRow rows[] = {
      {"atomic write", "Stock.kmd.unsaved", false, atomic(LinkAtName::Replace)},
      {"atomic write following links", "Stock.kmd.unsaved", false, atomic(LinkAtName::Follow)},
      {"rename", "Stock.kmd.unsaved", false, renameOnto},
      {"append", "Stock.kmd.unsaved", false, append(LinkAtName::Replace)},
      {"append following links", "Stock.kmd.unsaved", false, append(LinkAtName::Follow)},
      {"open emptied", "Stock.kmd.unsaved", false, openToWrite(WriteOpen::Truncate)},
      {"open to append", "Stock.kmd.unsaved", false, openToWrite(WriteOpen::Append)},
      {"open to update", "Stock.kmd.unsaved", false, openToWrite(WriteOpen::Update)},
      {"write in place", "Stock.kmd.unsaved", false,
       [](const std::string& path) { return WriteFileInPlace(path, "written"); }},
      {"atomic write following a link", "Mine.kmd", true, atomic(LinkAtName::Follow)},
      {"atomic write following a chain", "Chain.kmd", true, atomic(LinkAtName::Follow)},
      {"append following a link", "Mine.kmd", true, append(LinkAtName::Follow)},
      {"open through a link", "Mine.kmd", false, openToWrite(WriteOpen::Append)},
      {"write in place through a chain", "Chain.kmd", false,
       [](const std::string& path) { return WriteFileInPlace(path, "written"); }},
  };
  for (const WriterRow& row : rows) {
    SCOPED_TRACE(row.name);
    testing::WriteFile(copy, "the work a person has not taken back");
    for (const char* link : {"Mine.kmd", "Chain.kmd"}) fs::remove(dir.File(link));
    fs::create_symlink("Stock.kmd.unsaved", dir.File("Mine.kmd"));
    fs::create_symlink("Mine.kmd", dir.File("Chain.kmd"));
    const std::string at = dir.File(row.at);

    EXPECT_EQ(row.write(at), row.written);

    EXPECT_EQ(testing::ReadFile(copy), "the work a person has not taken back");
    if (row.written) {
      EXPECT_FALSE(fs::is_symlink(at));
      EXPECT_EQ(testing::ReadFile(at), "written");
    } else {
      EXPECT_EQ(fs::is_symlink(at), std::string(row.at) != "Stock.kmd.unsaved");
    }
  }

  // Where nothing stands, a kept name takes a file, by every writer that
  // writes at the name itself.
  for (const WriterRow& row : rows) {
    if (std::string(row.at) != "Stock.kmd.unsaved") continue;
    SCOPED_TRACE(std::string(row.name) + ", where nothing stands");
    fs::remove(copy);
    EXPECT_TRUE(row.write(copy));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copy)));
    const std::string written = testing::ReadFile(copy);
    EXPECT_TRUE(written == "written" || written.empty()) << written;
  }
  // A pending analysis given its name.
  const std::string analysis = dir.File("Stock.kmb.unsaved");
  testing::WriteFile(analysis + kPendingSuffix, "its analysis");
  std::error_code ec;
  EXPECT_TRUE(RenameFile(FsPath(analysis + kPendingSuffix), FsPath(analysis), ec)) << ec.message();
  EXPECT_EQ(testing::ReadFile(analysis), "its analysis");
}

// A name claimed (NewNamesOnly) takes a file only where nothing stands at that
// moment: a write or rename that finds it taken leaves what stands and marks
// the claim lost, which a new claim of the name starts without.
TEST(KeptNames, AClaimFoundTakenIsLost) {
  const testing::TempDir dir;
  const std::string claimed = dir.File("Stock.kmd.3.unsaved"), plain = dir.File("claimed.txt");
  for (const std::string& name : {claimed, plain}) {
    SCOPED_TRACE(name);
    {
      const NewNamesOnly claims({name});
      EXPECT_FALSE(NewNamesOnly::Lost(name));
      EXPECT_TRUE(AtomicWriteFile(name, "first"));
      EXPECT_FALSE(NewNamesOnly::Lost(name));
      EXPECT_FALSE(AtomicWriteFile(name, "second"));
      EXPECT_TRUE(NewNamesOnly::Lost(name));
    }
    EXPECT_FALSE(NewNamesOnly::Lost(name));
    const NewNamesOnly again({name});
    EXPECT_FALSE(NewNamesOnly::Lost(name));
    testing::WriteFile(dir.File("new"), "renamed");
    std::error_code ec;
    EXPECT_FALSE(RenameFile(FsPath(dir.File("new")), FsPath(name), ec));
    EXPECT_EQ(ec, std::errc::file_exists);
    EXPECT_TRUE(NewNamesOnly::Lost(name));
    EXPECT_EQ(testing::ReadFile(name), "first");
  }
}

}  // namespace
}  // namespace kelm::platform
