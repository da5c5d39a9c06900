// Paths as the file system's bytes: the UTF-8 test, the 1252 text of a path for
// messages, the conversion for widgets, the paths an earlier version stored as
// 1252 text, the resolution of Visual Basic paths (1252 text) against names
// on disk in UTF-8 or in 1252 (and out of a folder reached through a link),
// when two names name one file, and what an
// atomic write or an append does with what stands at its name, for names up
// to the longest the file system takes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "durable_writes.h"
#include "platform/file_sync.h"
#include "platform/paths.h"
#include "testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

TEST(PathBytes, Utf8TestAndTextForMessagesAndWidgets) {
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
    std::string text;  // PathText
  };
  const Case cases[] = {
      {"ASCII", "/home/a b/P1.vbp", true, "/home/a b/P1.vbp"},
      {"Latin letter", "/Caf\xC3\xA9", true, "/Caf\xE9"},
      {"euro sign", "/\xE2\x82\xAC", true, "/\x80"},
      {"letters 1252 lacks", "/\xC5\x81\xC3\xB3\x64\xC5\xBA/\xE6\x96\x87", true, "/?\xF3\x64?/?"},
      {"four-byte character", "/\xF0\x9F\x98\x80", true, "/?"},
      {"1252 bytes", "/Caf\xE9", false, "/Caf\xE9"},
      {"lone continuation byte", "/a\x80", false, "/a\x80"},
      {"cut short", "/a\xC3", false, "/a\xC3"},
      {"overlong slash", "/a\xC0\xAF", false, "/a\xC0\xAF"},
      {"surrogate", "/a\xED\xA0\x80", false, "/a\xED\xA0\x80"},
      {"beyond the last code point", "/a\xF4\x90\x80\x80", false, "/a\xF4\x90\x80\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::IsUtf8(c.bytes), c.utf8);
    EXPECT_EQ(platform::PathText(c.bytes), c.text);
    if (c.utf8) {
      EXPECT_EQ(platform::PathToQString(c.bytes), QString::fromUtf8(c.bytes.data(), static_cast<qsizetype>(c.bytes.size())));
      EXPECT_EQ(platform::PathFromQString(platform::PathToQString(c.bytes)), c.bytes);
    }
  }
}

TEST(PathBytes, PathsStoredAs1252TextAreTakenOverWhenTheyDoNotExist) {
  testing::TempDir dir;
  fs::create_directory(dir.File("Caf\xC3\xA9"));   // "Café" in UTF-8
  fs::create_directory(dir.File("Cr\xE8me"));      // "Crème" in 1252 bytes
  // 1252 text naming nothing: converted, whether its UTF-8 form exists or not.
  EXPECT_EQ(platform::StoredPath(dir.File("Caf\xE9/P.kmd")), dir.File("Caf\xC3\xA9/P.kmd"));
  EXPECT_EQ(platform::StoredPath(dir.File("Na\xEFve")), dir.File("Na\xC3\xAFve"));
  // A name that exists as its bytes stays.
  EXPECT_EQ(platform::StoredPath(dir.File("Cr\xE8me")), dir.File("Cr\xE8me"));
  // UTF-8, and ASCII, are never converted, whether they exist or not.
  EXPECT_EQ(platform::StoredPath(dir.File("Caf\xC3\xA9")), dir.File("Caf\xC3\xA9"));
  EXPECT_EQ(platform::StoredPath(dir.File("Gone\xC3\xA9")), dir.File("Gone\xC3\xA9"));
  EXPECT_EQ(platform::StoredPath(""), "");
}

TEST(PathBytes, VisualBasicPathsAreConvertedAndMatchedWithoutRegardToCase) {
  testing::TempDir dir;
  // "Проекты" (Cyrillic) holding "Café.bas" in UTF-8 and "Crème.frm" in 1252 bytes.
  const std::string folder = dir.File("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B");
  fs::create_directories(folder + "/Shared");
  dir.Write("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B/Shared/Caf\xC3\xA9.bas", "x");
  dir.Write("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B/Cr\xE8me.frm", "x");
  fs::create_directories(folder + "/Sub");
  struct Case {
    const char* name;
    std::string vbPath;  // 1252 text
    std::string base;
    std::string resolved;
  };
  const Case cases[] = {
      {"exact", "Shared\\Caf\xE9.bas", folder, folder + "/Shared/Caf\xC3\xA9.bas"},
      {"other case, 1252 capital", "SHARED\\CAF\xC9.BAS", folder, folder + "/Shared/Caf\xC3\xA9.bas"},
      {"relative to a subfolder", "..\\shared\\caf\xE9.bas", folder + "/Sub", folder + "/Shared/Caf\xC3\xA9.bas"},
      {"name on disk in 1252", "CR\xC8ME.FRM", folder, folder + "/Cr\xE8me.frm"},
      {"missing, kept as written in UTF-8", "Gone\\Na\xEFve.cls", folder, folder + "/Gone/Na\xC3\xAFve.cls"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::ResolveVBPath(c.vbPath, c.base), c.resolved);
  }
  // A path already in the file system's bytes is matched the same way, on its
  // letters: "ПРОЕКТЫ" finds "Проекты".
  EXPECT_EQ(platform::ResolvePathNoCase("\xD0\x9F\xD0\xA0\xD0\x9E\xD0\x95\xD0\x9A\xD0\xA2\xD0\xAB/shared/CAF\xC3\x89.BAS",
                                        dir.path()),
            folder + "/Shared/Caf\xC3\xA9.bas");
}

// A project reached through a link to its folder finds the files its project
// file lists out of that folder: ".." steps out of the folder the link leads
// to, and the names after it are still matched without regard to case.
TEST(PathBytes, DotsOfAVisualBasicPathStepOutOfTheFolderALinkLeadsTo) {
  testing::TempDir dir;
  fs::create_directories(dir.File("real/proj"));
  fs::create_directories(dir.File("elsewhere"));
  dir.Write("real/Common/modStock.bas", "x");
  fs::create_symlink("../real/proj", dir.File("elsewhere/proj"));
  for (const std::string& base : {dir.File("real/proj"), dir.File("elsewhere/proj")}) {
    SCOPED_TRACE(base);
    EXPECT_EQ(platform::ResolveVBPath("..\\COMMON\\ModStock.BAS", base), dir.File("real/Common/modStock.bas"));
    EXPECT_EQ(platform::ResolveVBPath(".\\..\\Common\\Gone\\..\\modStock.bas", base),
              dir.File("real/Common/modStock.bas"));
  }
}

// The letters that 1252 holds at 0x80-0x9F (where Latin-1 has control
// characters) match their other case too: a name a project writes finds the
// file on disk whether its name there is UTF-8 or 1252 bytes.
TEST(PathBytes, Windows1252LettersOfEitherCaseMatch) {
  testing::TempDir dir;
  const std::string utf8 = dir.File("utf8"), bytes1252 = dir.File("cp1252");
  fs::create_directories(utf8);
  fs::create_directories(bytes1252);
  struct Case {
    const char* letters;
    std::string vbName;  // 1252 text
    std::string onDiskUtf8, onDisk1252;
  };
  const Case cases[] = {
      {"\xC5\xA0 written, \xC5\xA1 on disk", "X\x8AKODA.BAS", "x\xC5\xA1koda.bas", "x\x9Akoda.bas"},
      {"\xC5\xBD written, \xC5\xBE on disk", "\x8E" "ABA.CLS", "\xC5\xBE" "aba.cls", "\x9E" "aba.cls"},
      {"\xC5\x93 written, \xC5\x92 on disk", "c\x9Cur.frm", "C\xC5\x92UR.FRM", "C\x8CUR.FRM"},
      {"\xC3\xBF written, \xC5\xB8 on disk", "ha\xFF.bas", "HA\xC5\xB8.BAS", "HA\x9F.BAS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    testing::WriteFile(utf8 + "/" + c.onDiskUtf8, "x");
    testing::WriteFile(bytes1252 + "/" + c.onDisk1252, "x");
    EXPECT_EQ(platform::ResolveVBPath(c.vbName, utf8), utf8 + "/" + c.onDiskUtf8);
    EXPECT_EQ(platform::ResolveVBPath(c.vbName, bytes1252), bytes1252 + "/" + c.onDisk1252);
  }
}

// Names are compared as Windows compares them, where the help is compiled.
TEST(PathBytes, NamesOfOneFileIgnoringCase) {
  const std::pair<const char*, const char*> same[] = {
      {"Code.rtf", "code.RTF"}, {"\xC3\x9C" "bersicht.rtf", "\xC3\xBC" "BERSICHT.rtf"}, {"", ""},
      {"\xC5\xA0koda.rtf", "\x9Akoda.RTF"}};  // UTF-8 beside 1252 bytes
  for (const auto& [a, b] : same) EXPECT_TRUE(platform::SameFileName(a, b)) << a << " " << b;
  // 1252's 0x8A is no control character U+008A, as it would be in Latin-1.
  const std::pair<const char*, const char*> different[] = {
      {"Code.rtf", "Code.rtf "}, {"Code.rtf", "Code1.rtf"}, {"\xC3\x9C" "bersicht.rtf", "Ubersicht.rtf"},
      {"\x8Akoda.rtf", "\xC2\x8Akoda.rtf"}};
  for (const auto& [a, b] : different) EXPECT_FALSE(platform::SameFileName(a, b)) << a << " " << b;
}

// A name kept beside a file (its pending or recovery copy) is the file's name
// and the suffix while the file system takes that, and else a name of the
// longest length it takes that keeps whole characters, stays apart from the
// names of other files and is the same every time.
TEST(PathBytes, ANameBesideAFileFitsTheFileSystem) {
  const testing::TempDir dir;
  const std::string shortName = dir.File("StockKeeper.kmb");
  EXPECT_EQ(platform::SuffixedPath(shortName, ".pending"), shortName + ".pending");
  const std::string fits = testing::NameOfLength(247, ".kmb");
  EXPECT_EQ(platform::SuffixedPath(dir.File(fits), ".pending"), dir.File(fits + ".pending"));
  for (const size_t bytes : {248, 250, 255}) {
    for (const char* fill : {"x", "\xE6\x96\x87"}) {  // one byte, and three to a character
      SCOPED_TRACE(std::to_string(bytes) + (fill[0] == 'x' ? " ASCII" : " UTF-8"));
      const std::string name = testing::NameOfLength(bytes, ".kmb", fill);
      const std::string kept = platform::SuffixedPath(dir.File(name), ".pending");
      const std::string keptName = fs::path(kept).filename().string();
      EXPECT_EQ(fs::path(kept).parent_path().string(), dir.path());
      EXPECT_LE(keptName.size(), 255u);
      EXPECT_GE(keptName.size(), 253u);  // less the bytes of a character cut off
      EXPECT_TRUE(keptName.ends_with(".pending"));
      EXPECT_TRUE(platform::IsUtf8(keptName)) << keptName;
      EXPECT_EQ(platform::SuffixedPath(dir.File(name), ".pending"), kept);
      // Another file of the same beginning keeps its own name.
      std::string other = name;
      other[other.size() - 5] = other[other.size() - 5] == 'y' ? 'z' : 'y';
      EXPECT_NE(platform::SuffixedPath(dir.File(other), ".pending"), kept);
      testing::WriteFile(kept, "written");
      EXPECT_EQ(testing::ReadFile(kept), "written");
    }
  }
}

// An atomic write replaces the entry at its name, never writing into the file
// there: a hard link's other name keeps the old bytes, and a symbolic link is
// replaced by the file unless the write was asked to follow it (a name a
// person gave), when the file it leads to is written and the link stays.
TEST(AtomicWrite, WhatStandsAtTheNameIsReplacedAndALinkFollowedOnlyWhenAsked) {
  enum class Stands { HardLink, Link, AbsoluteLink, LinkToLink, Dangling };
  struct Case {
    const char* name;
    Stands stands;
    platform::LinkAtName link;
  };
  const Case cases[] = {
      {"hard link", Stands::HardLink, platform::LinkAtName::Replace},
      {"hard link, follow", Stands::HardLink, platform::LinkAtName::Follow},
      {"link", Stands::Link, platform::LinkAtName::Replace},
      {"absolute link", Stands::AbsoluteLink, platform::LinkAtName::Replace},
      {"link to a link", Stands::LinkToLink, platform::LinkAtName::Replace},
      {"dangling link", Stands::Dangling, platform::LinkAtName::Replace},
      {"link, follow", Stands::Link, platform::LinkAtName::Follow},
      {"link to a link, follow", Stands::LinkToLink, platform::LinkAtName::Follow},
      {"dangling link, follow", Stands::Dangling, platform::LinkAtName::Follow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::TempDir dir;
    dir.Write("project/frmMain.frm", "VERSION 5.00\r\nthe user's form\r\n");
    ASSERT_EQ(::chmod(dir.File("project/frmMain.frm").c_str(), 0640), 0);
    const std::string name = dir.File("P.kmb");
    const std::string victim = dir.File(c.stands == Stands::Dangling ? "project/later.frm" : "project/frmMain.frm");
    switch (c.stands) {
      case Stands::HardLink: fs::create_hard_link(victim, name); break;
      case Stands::Link:
      case Stands::Dangling: fs::create_symlink(fs::path(victim).lexically_relative(dir.path()), name); break;
      case Stands::AbsoluteLink: fs::create_symlink(victim, name); break;
      case Stands::LinkToLink:
        fs::create_symlink("project/frmMain.frm", dir.File("between"));
        fs::create_symlink("between", name);
        break;
    }
    const std::map<std::string, std::string> before = testing::FolderChecksums(dir.File("project"));
    std::string error;
    ASSERT_TRUE(platform::AtomicWriteFile(name, "new contents", &error, c.link)) << error;
    const bool followed = c.link == platform::LinkAtName::Follow && c.stands != Stands::HardLink;
    EXPECT_EQ(fs::is_symlink(name), followed);
    EXPECT_EQ(testing::ReadFile(name), "new contents");
    if (followed) {
      EXPECT_EQ(testing::ReadFile(victim), "new contents");
      struct stat st {};
      ASSERT_EQ(::stat(victim.c_str(), &st), 0);
      if (c.stands != Stands::Dangling) {
        EXPECT_EQ(st.st_mode & 07777, 0640u) << "the file's permissions are kept";
      }
    } else {
      EXPECT_EQ(testing::FolderChecksums(dir.File("project")), before);
    }
  }
}

// A folder or a read-only file at the name is refused, and left as it stands.
TEST(AtomicWrite, AFolderOrAReadOnlyFileAtTheNameIsRefused) {
  const testing::TempDir dir;
  fs::create_directory(dir.File("folder.kmb"));
  dir.Write("folder.kmb/inside", "kept");
  dir.Write("read-only.kmb", "kept");
  ASSERT_EQ(::chmod(dir.File("read-only.kmb").c_str(), 0444), 0);
  for (const char* name : {"folder.kmb", "read-only.kmb"}) {
    SCOPED_TRACE(name);
    for (const platform::LinkAtName link : {platform::LinkAtName::Replace, platform::LinkAtName::Follow}) {
      std::string error;
      EXPECT_FALSE(platform::AtomicWriteFile(dir.File(name), "new", &error, link));
      EXPECT_FALSE(error.empty());
    }
  }
  EXPECT_EQ(dir.Read("folder.kmb/inside"), "kept");
  EXPECT_EQ(dir.Read("read-only.kmb"), "kept");
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(dir.path())) entries.push_back(e.path().filename().string());
  EXPECT_EQ(entries.size(), 2u) << "a temporary file is left";
}

// An append adds to the file at the name; through a link only when asked to
// follow it (a log a person named), and never into a file's other name: a link
// is replaced by a file holding the bytes, a hard link by a copy with the bytes
// added. A pipe at the name is refused without waiting for a reader.
TEST(AtomicWrite, AnAppendNeverAddsToAFileThroughAnotherOfItsNames) {
  enum class Stands { Nothing, File, HardLink, Link, Pipe };
  struct Case {
    const char* name;
    Stands stands;
    platform::LinkAtName link;
    bool appended;
    const char* log;     // the log's bytes afterwards ("" when it is refused)
    const char* victim;  // the other file's bytes afterwards
  };
  const Case cases[] = {
      {"nothing", Stands::Nothing, platform::LinkAtName::Replace, true, "+", "theirs"},
      {"a file", Stands::File, platform::LinkAtName::Replace, true, "log+", "theirs"},
      {"hard link", Stands::HardLink, platform::LinkAtName::Replace, true, "theirs+", "theirs"},
      {"link", Stands::Link, platform::LinkAtName::Replace, true, "+", "theirs"},
      {"link, follow", Stands::Link, platform::LinkAtName::Follow, true, "theirs+", "theirs+"},
      {"pipe", Stands::Pipe, platform::LinkAtName::Replace, false, "", "theirs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::TempDir dir;
    dir.Write("project/frmMain.frm", "theirs");
    const std::string log = dir.File("KELMERR.LOG");
    switch (c.stands) {
      case Stands::Nothing: break;
      case Stands::File: dir.Write("KELMERR.LOG", "log"); break;
      case Stands::HardLink: fs::create_hard_link(dir.File("project/frmMain.frm"), log); break;
      case Stands::Link: fs::create_symlink("project/frmMain.frm", log); break;
      case Stands::Pipe: ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); break;
    }
    EXPECT_EQ(platform::AppendToFile(log, "+", c.link), c.appended);
    if (c.appended) {
      EXPECT_EQ(testing::ReadFile(log), c.log);
    }
    EXPECT_EQ(fs::is_symlink(log), c.link == platform::LinkAtName::Follow);
    EXPECT_EQ(dir.Read("project/frmMain.frm"), c.victim);
  }
}

// A name from about 20 bytes short of the longest up to the longest leaves no
// room for the usual temporary name beside it: the file is written, replaced
// whole, and kept whole by a write the disk fails to take, and nothing else is
// ever left in the folder.
TEST(AtomicWrite, NamesUpToTheLongestAreWrittenAndReplaced) {
  for (const size_t bytes : {236, 244, 250, 255}) {
    SCOPED_TRACE(bytes);
    const testing::TempDir dir;
    const std::string name = testing::NameOfLength(bytes, ".kmd");
    const auto onlyTheFile = [&] {
      std::vector<std::string> entries;
      for (const auto& entry : fs::directory_iterator(dir.path())) entries.push_back(entry.path().filename().string());
      return entries == std::vector<std::string>{name};
    };
    std::string error;
    ASSERT_TRUE(platform::AtomicWriteFile(dir.File(name), "first", &error)) << error;
    ASSERT_TRUE(platform::AtomicWriteFile(dir.File(name), "second", &error)) << error;
    EXPECT_EQ(dir.Read(name), "second");
    EXPECT_TRUE(onlyTheFile());
    platform::SetSyncFaultForTests(1);
    EXPECT_FALSE(platform::AtomicWriteFile(dir.File(name), "third", &error));
    platform::SetSyncFaultForTests(0);
    EXPECT_EQ(error, "Input/output error");
    EXPECT_EQ(dir.Read(name), "second");
    EXPECT_TRUE(onlyTheFile());
  }
}

}  // namespace
}  // namespace kelm
