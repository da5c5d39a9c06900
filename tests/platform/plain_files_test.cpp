// The one open of the files the program reads and writes: only a plain file is
// kept, judged on the open handle; a pipe, a socket or a device never blocks
// the open and is refused with its reason, as is a folder; a link at a name the
// program derives is no file to a read, and is followed elsewhere (a whole file
// or its start read for its data, a file opened by number to be read); a write
// refuses before changing a byte.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/channels.h"
#include "platform/paths.h"
#include "testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using platform::LinkAtName;

// An open that blocked would hang the test: it ends the test program instead,
// well after any open has had its time.
class NoBlockingGuard {
 public:
  NoBlockingGuard() { ::alarm(120); }
  ~NoBlockingGuard() { ::alarm(0); }
};

// A Unix socket bound at path, for as long as the object lives.
class BoundSocket {
 public:
  explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~BoundSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Bound() const { return bound_; }

 private:
  int fd_;
  bool bound_ = false;
};

struct ReadCase {
  const char* kind;
  std::string name;
  LinkAtName link;
  int error;              // 0: read, holding "plain"
  bool nothing = false;   // nothing stands at the name: "doesn't exist" may be said
};

TEST(PlainFiles, OnlyAPlainFileIsReadAndNothingBlocks) {
  const NoBlockingGuard guard;
  const testing::TempDir dir;
  dir.Write("plain", "plain");
  fs::create_directory(dir.File("folder"));
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  const BoundSocket socket(dir.File("socket"));
  ASSERT_TRUE(socket.Bound());
  fs::create_symlink("plain", dir.File("link"));
  fs::create_symlink("fifo", dir.File("link to fifo"));
  fs::create_symlink("nowhere", dir.File("dangling"));
  const ReadCase cases[] = {
      {"plain file", dir.File("plain"), LinkAtName::Follow, 0},
      {"plain file at a derived name", dir.File("plain"), LinkAtName::Replace, 0},
      {"missing", dir.File("missing"), LinkAtName::Follow, ENOENT, true},
      {"below a file", dir.File("plain/below"), LinkAtName::Follow, ENOTDIR, true},
      {"folder", dir.File("folder"), LinkAtName::Follow, EISDIR},
      {"pipe without a writer", dir.File("fifo"), LinkAtName::Follow, platform::kNotAPlainFile},
      {"socket", dir.File("socket"), LinkAtName::Follow, platform::kNotAPlainFile},
      {"endless device", "/dev/zero", LinkAtName::Follow, platform::kNotAPlainFile},
      {"link followed", dir.File("link"), LinkAtName::Follow, 0},
      {"link at a derived name is no file", dir.File("link"), LinkAtName::Replace, ENOENT, true},
      {"link to a pipe", dir.File("link to fifo"), LinkAtName::Follow, platform::kNotAPlainFile},
      {"link to a pipe at a derived name", dir.File("link to fifo"), LinkAtName::Replace, ENOENT, true},
      {"dangling link", dir.File("dangling"), LinkAtName::Follow, ENOENT, true},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.kind);
    std::string bytes = "left over";
    int error = 0;
    EXPECT_EQ(platform::ReadWholeFile(c.name, bytes, c.link, &error), c.error == 0);
    EXPECT_EQ(error, c.error) << platform::FileErrorText(error);
    EXPECT_EQ(bytes, c.error == 0 ? "plain" : "");
    // The check before a read gives the reason the read would give.
    EXPECT_EQ(platform::ReadError(c.name, c.link), c.error);
    EXPECT_EQ(platform::NothingAtName(error), c.nothing);
    // The start of a file is read as a whole file is where a link is followed
    // (a name given or read only for its data), no further than asked.
    if (c.link != LinkAtName::Follow) continue;
    std::string head = "left over";
    error = 0;
    EXPECT_EQ(platform::ReadFileStart(c.name, 2, head, &error), c.error == 0);
    EXPECT_EQ(error, c.error) << platform::FileErrorText(error);
    EXPECT_EQ(head, c.error == 0 ? "pl" : "");
  }
  EXPECT_EQ(platform::FileErrorText(platform::kNotAPlainFile), "Not a plain file");
}

// A pipe is refused whether or not a reader holds it; a read-only file and a
// folder before anything changes; a plain file is emptied, appended to or
// updated as asked, and a missing one made.
TEST(PlainFiles, AWriteOpensOnlyAPlainFileItMayChange) {
  const NoBlockingGuard guard;
  const testing::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  fs::create_directory(dir.File("folder"));
  dir.Write("read-only", "kept");
  ASSERT_EQ(::chmod(dir.File("read-only").c_str(), 0444), 0);
  const auto refused = [](const std::string& path, int expected) {
    for (const platform::WriteOpen how :
         {platform::WriteOpen::Truncate, platform::WriteOpen::Append, platform::WriteOpen::Update}) {
      int error = 0;
      const int fd = platform::OpenPlainFileToWrite(path, how, error);
      if (fd >= 0) ::close(fd);
      EXPECT_LT(fd, 0) << path;
      EXPECT_EQ(error, expected) << path << ": " << platform::FileErrorText(error);
    }
  };
  refused(dir.File("fifo"), platform::kNotAPlainFile);
  {
    const int reader = ::open(dir.File("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    refused(dir.File("fifo"), platform::kNotAPlainFile);
    ::close(reader);
  }
  refused(dir.File("folder"), EISDIR);
  refused(dir.File("read-only"), EACCES);
  EXPECT_EQ(dir.Read("read-only"), "kept");

  const auto writeWith = [&](platform::WriteOpen how, const std::string& bytes) {
    int error = 0;
    const int fd = platform::OpenPlainFileToWrite(dir.File("plain"), how, error);
    ASSERT_GE(fd, 0) << platform::FileErrorText(error);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  };
  writeWith(platform::WriteOpen::Truncate, "made");
  EXPECT_EQ(dir.Read("plain"), "made");
  writeWith(platform::WriteOpen::Append, " more");
  EXPECT_EQ(dir.Read("plain"), "made more");
  writeWith(platform::WriteOpen::Update, "MA");
  EXPECT_EQ(dir.Read("plain"), "MAde more");
  writeWith(platform::WriteOpen::Truncate, "new");
  EXPECT_EQ(dir.Read("plain"), "new");

  // A write in place reaches every name of the file, and refuses a pipe.
  fs::create_hard_link(dir.File("plain"), dir.File("other name"));
  std::string error;
  ASSERT_TRUE(platform::WriteFileInPlace(dir.File("plain"), "in place", &error)) << error;
  EXPECT_EQ(dir.Read("other name"), "in place");
  EXPECT_FALSE(platform::WriteFileInPlace(dir.File("fifo"), "x", &error));
  EXPECT_EQ(error, "Not a plain file");
}

// The files the program's procedures open by number go through the same open:
// a pipe or a device raises 75 with the reason, at once, for every mode.
TEST(PlainFiles, AFileOpenedByNumberIsAPlainFileOrTold) {
  const NoBlockingGuard guard;
  const testing::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  struct Mode {
    platform::FileMode mode;
    platform::FileAccess access;
  };
  for (const std::string& path : {dir.File("fifo"), std::string("/dev/zero")}) {
    for (const Mode m : {Mode{platform::FileMode::Input, platform::FileAccess::Default},
                         Mode{platform::FileMode::Binary, platform::FileAccess::Read},
                         Mode{platform::FileMode::Output, platform::FileAccess::Default},
                         Mode{platform::FileMode::Append, platform::FileAccess::Default},
                         Mode{platform::FileMode::Binary, platform::FileAccess::ReadWrite}}) {
      SCOPED_TRACE(path + " mode " + std::to_string(static_cast<int>(m.mode)));
      try {
        platform::OpenChannel(1, path, m.mode, m.access);
        platform::CloseChannel(1);
        ADD_FAILURE() << "opened";
      } catch (const platform::FileError& e) {
        EXPECT_EQ(e.Number(), err::kPathFileAccess);
        EXPECT_EQ(e.SystemError(), platform::kNotAPlainFile);
        EXPECT_EQ(platform::SystemErrorText(e.SystemError()), "Not a plain file");
      }
      EXPECT_FALSE(platform::IsChannelOpen(1));
    }
  }
  // A link at the name is followed: a file opened to be read by number (a
  // project's component that is a link to a shared source) is the file it leads to.
  dir.Write("shared.bas", "shared");
  fs::create_symlink("shared.bas", dir.File("linked.bas"));
  for (const platform::FileMode mode : {platform::FileMode::Input, platform::FileMode::Binary}) {
    SCOPED_TRACE("link, mode " + std::to_string(static_cast<int>(mode)));
    platform::OpenChannel(1, dir.File("linked.bas"), mode, platform::FileAccess::Read);
    char bytes[16] = {};
    EXPECT_EQ(std::string(bytes, platform::GetBytes(1, bytes, sizeof bytes)), "shared");
    platform::CloseChannel(1);
  }
}

}  // namespace
}  // namespace kelm
