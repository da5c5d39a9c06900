// The INI engine: private-profile lookups and writes, batches that save only
// when committed, and files that cannot be read or written or stand behind links.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/ini.h"
#include "testing.h"
#include "unprivileged.h"

namespace kelm {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

int ErrorNumberOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const VBError& e) {
    return e.Number();
  }
  return 0;
}

int ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override { ini::ForgetAll(); }
  TempDir dir;
  std::string file = dir.File("t.ini");
};

TEST_F(IniTest, ReadsCaseInsensitivelyFirstMatchWinsAndTrimsAndUnquotes) {
  dir.Write("t.ini",
            "; comment\r\n[Main]\r\nKey = value one \r\nkey=second\r\nQuoted=\"  padded  \"\r\nEmpty=\r\n"
            "Opened=\"a b\" -q\r\nLone=\"\r\n[main]\r\nKey=from duplicate section\nLfOnly=yes\n");
  EXPECT_EQ(ini::Read(file, "MAIN", "KEY").value(), "value one");
  EXPECT_EQ(ini::Read(file, "main", "quoted").value(), "  padded  ");
  // Only a pair around the whole value is taken off.
  EXPECT_EQ(ini::Read(file, "Main", "Opened").value(), "\"a b\" -q");
  EXPECT_EQ(ini::Read(file, "Main", "Lone").value(), "\"");
  EXPECT_EQ(ini::Read(file, "Main", "Empty").value(), "");
  EXPECT_FALSE(ini::Read(file, "Main", "Missing").has_value());
  EXPECT_FALSE(ini::Read(file, "Nowhere", "Key").has_value());
  EXPECT_EQ(ini::ReadString(file, "Main", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini::ReadString(file, "Main", "Empty", "dflt"), "");
  // The second [main] is never reached: the first section of a name wins.
  EXPECT_FALSE(ini::Read(file, "Main", "LfOnly").has_value());
}

// Bytes held in memory read as the same bytes in a file: the parts in file order,
// and each lookup finding what Read finds.
TEST_F(IniTest, TextHeldInMemoryReadsAsTheFile) {
  const std::string bytes =
      "\xEF\xBB\xBF; comment\r\nbefore\r\n[ Main ]\r\nKey = value one \r\nQuoted=\"  padded  \"\r\n"
      "no equals\r\n\r\n=no key\r\n[main]\r\nKey=from duplicate section\rLfOnly=yes\n[Other\nx=1";
  dir.Write("t.ini", bytes);
  const std::vector<ini::TextPart> parts = ini::PartsOf(bytes);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].otherLines, (std::vector<std::string>{"; comment", "before"}));
  EXPECT_EQ(parts[1].name, "Main");
  EXPECT_EQ(parts[1].otherLines, (std::vector<std::string>{"no equals", "=no key"}));
  EXPECT_EQ(parts[2].name, "main");
  EXPECT_EQ(parts[3].name, "Other");
  for (const auto& [section, key] : {std::pair{"MAIN", "key"}, {"main", " Quoted"}, {"Main", "LfOnly"},
                                     {"Main", "Missing"}, {"other", "X"}, {"Nowhere", "Key"}}) {
    SCOPED_TRACE(std::string(section) + " " + key);
    EXPECT_EQ(ini::ReadIn(parts, section, key), ini::Read(file, section, key));
  }
  EXPECT_EQ(ini::ReadIn(parts, "Main", "Quoted").value(), "  padded  ");
  EXPECT_TRUE(ini::SameName(" MAIN\t", "main"));
  EXPECT_FALSE(ini::SameName("Main", "Mains"));
}

// A hand edit shows in the value as written: blanks kept, quotes too.
TEST_F(IniTest, AValueAsWrittenKeepsItsBlanksAndQuotes) {
  dir.Write("t.ini", "[Main]\r\nKey =   ,, \r\nkey=second\r\nQuoted=\"\t,,\"\r\nEmpty=\r\n");
  EXPECT_EQ(ini::Read(file, "Main", "Key").value(), ",,");
  EXPECT_EQ(ini::ReadAsWritten(file, "MAIN", "KEY").value(), "   ,, ");
  EXPECT_EQ(ini::ReadAsWritten(file, "Main", "Quoted").value(), "\"\t,,\"");
  EXPECT_EQ(ini::ReadAsWritten(file, "Main", "Empty").value(), "");
  EXPECT_FALSE(ini::ReadAsWritten(file, "Main", "Missing").has_value());
  EXPECT_FALSE(ini::ReadAsWritten(file, "Nowhere", "Key").has_value());
}

TEST_F(IniTest, WritesInPlaceAppendsAndCreatesWithCrLf) {
  dir.Write("t.ini", "junk line without equals\n[A]\nx=1\n\n[B]\ny=2\n");
  ASSERT_TRUE(ini::Write(file, "a", "X", "10"));
  ASSERT_TRUE(ini::Write(file, "A", "z", "3"));
  ASSERT_TRUE(ini::Write(file, "C", "w", "4"));
  EXPECT_EQ(dir.Read("t.ini"), "junk line without equals\r\n[A]\r\nX=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
  ASSERT_TRUE(ini::Write(dir.File("new.ini"), "S", "k", "v"));
  EXPECT_EQ(dir.Read("new.ini"), "[S]\r\nk=v\r\n");
}

TEST_F(IniTest, BlanksAroundSectionAndKeyNamesDoNotMatter) {
  ASSERT_TRUE(ini::Write(file, "S", " pad ", "1"));
  ASSERT_TRUE(ini::Write(file, " s", "PAD", "2"));
  ASSERT_TRUE(ini::Write(file, " T ", "k", "3"));
  EXPECT_EQ(ini::Read(file, "S ", "pad\t").value(), "2");
  EXPECT_EQ(ini::Read(file, "t", " k").value(), "3");
  EXPECT_EQ(ini::KeyNames(file, "S"), std::vector<std::string>{"PAD"});
  ASSERT_TRUE(ini::DeleteKey(file, "S", "pad "));
  ASSERT_TRUE(ini::DeleteSection(file, "T "));
  EXPECT_EQ(dir.Read("t.ini"), "[S]\r\n");
}

TEST_F(IniTest, ValuesRoundTripExactly) {
  const std::string values[] = {" lead", "trail ", "\"quoted\"", "\"", "a\"", "\ttab", "caf\xE9 \x80", "",
                                std::string(100000, 'x'), "semi;colon=equals"};
  for (size_t i = 0; i < std::size(values); ++i) {
    std::string key = "k" + std::to_string(i);
    ASSERT_TRUE(ini::Write(file, "S", key, values[i]));
  }
  ini::ForgetAll();
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(ini::Read(file, "S", "k" + std::to_string(i)).value(), values[i]) << i;
}

TEST_F(IniTest, DeletesKeysAndSectionsAndListsKeyNames) {
  dir.Write("t.ini", "[S]\r\nOne=1\r\n;note=x\r\nTwo=2\r\none=dup\r\nstray\r\n[T]\r\nx=1\r\n");
  EXPECT_EQ(ini::KeyNames(file, "s"), (std::vector<std::string>{"One", "Two"}));
  ASSERT_TRUE(ini::DeleteKey(file, "S", "ONE"));
  // The duplicate spelling now becomes visible, as the first match.
  EXPECT_EQ(ini::Read(file, "S", "one").value(), "dup");
  ASSERT_TRUE(ini::DeleteSection(file, "t"));
  EXPECT_EQ(ini::SectionNames(file), std::vector<std::string>{"S"});
  EXPECT_EQ(dir.Read("t.ini"), "[S]\r\n;note=x\r\nTwo=2\r\none=dup\r\nstray\r\n");
}

TEST_F(IniTest, SeesChangesMadeBehindItsBack) {
  dir.Write("t.ini", "[S]\r\nk=1\r\n");
  EXPECT_EQ(ini::Read(file, "S", "k").value(), "1");
  dir.Write("t.ini", "[S]\r\nk=22\r\n");  // another size: the cache notices
  EXPECT_EQ(ini::Read(file, "S", "k").value(), "22");
}

TEST_F(IniTest, BatchWritesOnceAtTheEnd) {
  {
    ini::Batch batch;
    for (int i = 0; i < 1000; ++i) ini::Write(file, "S", "k" + std::to_string(i), std::to_string(i));
    EXPECT_EQ(ini::Read(file, "S", "k999").value(), "999");
    EXPECT_TRUE(dir.Read("t.ini").empty());
    EXPECT_TRUE(batch.Commit());
  }
  ini::ForgetAll();
  EXPECT_EQ(ini::Read(file, "S", "k500").value(), "500");
}

TEST_F(IniTest, ABatchSavesOnlyWhenCommitted) {
  dir.Write("t.ini", "[S]\r\nk=1\r\n");
  {
    ini::Batch batch;
    ini::Write(file, "S", "k", "2");
    ini::DeleteSection(file, "S");
  }
  EXPECT_EQ(dir.Read("t.ini"), "[S]\r\nk=1\r\n");
  EXPECT_EQ(ini::Read(file, "S", "k").value(), "1");
  // A nested batch joins the outer one: only the outer Commit saves.
  {
    ini::Batch outer;
    ini::Write(file, "S", "a", "1");
    {
      ini::Batch inner;
      ini::Write(file, "S", "b", "2");
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_EQ(dir.Read("t.ini"), "[S]\r\nk=1\r\n");
    EXPECT_TRUE(outer.Commit());
  }
  EXPECT_EQ(dir.Read("t.ini"), "[S]\r\nk=1\r\na=1\r\nb=2\r\n");
  // A nested batch left without Commit spoils the outer one.
  {
    ini::Batch outer;
    ini::Write(file, "S", "c", "3");
    {
      ini::Batch inner;
      ini::Write(file, "S", "d", "4");
    }
    EXPECT_FALSE(outer.Commit());
  }
  EXPECT_EQ(dir.Read("t.ini"), "[S]\r\nk=1\r\na=1\r\nb=2\r\n");
  EXPECT_FALSE(ini::Read(file, "S", "c").has_value());
}

TEST_F(IniTest, AByteOrderMarkIsSkippedAndNotWrittenBack) {
  dir.Write("t.ini", "\xEF\xBB\xBF[General]\r\nk=1\r\n");
  EXPECT_EQ(ini::Read(file, "General", "k").value(), "1");
  ASSERT_TRUE(ini::Write(file, "General", "k", "2"));
  EXPECT_EQ(dir.Read("t.ini"), "[General]\r\nk=2\r\n");
}

// Something stands at the file's name but cannot be read: a folder, or a file
// without read permission (checked as a user whom permission bits bind: as
// root, in a child process that has become "nobody").
void ExpectUnreadableIniRefused(const std::string& file, const std::function<bool()>& unchanged) {
  ini::ForgetAll();
  EXPECT_EQ(ErrorNumberOf([&] { ini::Read(file, "S", "k"); }), 75);
  EXPECT_EQ(ErrorNumberOf([&] { ini::Write(file, "S", "k", "2"); }), 75);
  EXPECT_EQ(ErrorNumberOf([&] {
              ini::Batch batch;
              ini::Write(file, "S", "k", "2");
              batch.Commit();
            }),
            75);
  EXPECT_TRUE(unchanged());
}

TEST_F(IniTest, AFolderAtTheFilesNameIsAnErrorAndIsNeverOverwritten) {
  ASSERT_TRUE(fs::create_directory(file));
  ExpectUnreadableIniRefused(file, [&] { return fs::is_directory(file); });
}

TEST_F(IniTest, AFileWithoutReadPermissionIsAnErrorAndIsNeverOverwritten) {
  dir.Write("t.ini", "[S]\r\nk=1\r\n");
  ASSERT_EQ(::chmod(file.c_str(), 0200), 0);
  const auto ran = testing::RunUnprivileged({dir.path()}, [&] {
    ExpectUnreadableIniRefused(file, [&] {
      ::chmod(file.c_str(), 0600);
      return dir.Read("t.ini") == "[S]\r\nk=1\r\n";
    });
  });
  if (ran == testing::Unprivileged::Unavailable) GTEST_SKIP() << "no unprivileged user to run this case as";
}

// Read-only is the file's own permission bits, for root as well.
TEST_F(IniTest, AReadOnlyFileIsNotWritten) {
  dir.Write("t.ini", "[S]\r\nk=1\r\n");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_EQ(ErrorNumberOf([&] { ini::Write(file, "S", "k", "2"); }), 75);
  {
    ini::Batch batch;
    ini::Write(file, "S", "k", "3");
    EXPECT_FALSE(batch.Commit());
  }
  EXPECT_EQ(dir.Read("t.ini"), "[S]\r\nk=1\r\n");
  EXPECT_EQ(ModeOf(file), 0444);
  EXPECT_EQ(ini::Read(file, "S", "k").value(), "1");
}

// ReadOnly tells beforehand the saves refused for a read-only file: where a
// link stands at a name the program derives, the save replaces the link and
// its file's permission does not count.
TEST_F(IniTest, ReadOnlyTellsWhetherASaveIsRefusedForAReadOnlyFile) {
  dir.Write("locked.ini", "[S]\r\nk=1\r\n");
  ASSERT_EQ(::chmod(dir.File("locked.ini").c_str(), 0444), 0);
  dir.Write("open.ini", "[S]\r\nk=1\r\n");
  fs::create_symlink("locked.ini", dir.File("derived.ini"));
  fs::create_symlink("locked.ini", dir.File("given.ini"));
  ini::MarkGivenByPerson(dir.File("given.ini"));
  const struct {
    const char* name;
    bool readOnly;
  } cases[] = {{"open.ini", false}, {"locked.ini", true}, {"missing.ini", false},
               {"derived.ini", false}, {"given.ini", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string at = dir.File(c.name);
    EXPECT_EQ(ini::ReadOnly(at), c.readOnly);
    EXPECT_EQ(ErrorNumberOf([&] { ini::Write(at, "S", "k", "2"); }), c.readOnly ? 75 : 0);
  }
  EXPECT_EQ(dir.Read("locked.ini"), "[S]\r\nk=1\r\n");
}

// A write whose save is refused leaves the file on disk the truth: the refused
// value is not read back, and the next write keeps what a person wrote there in
// the meantime.
TEST_F(IniTest, ARefusedWriteIsNotKeptInMemory) {
  enum class Refusal { ReadOnlyFile, SaveFails };
  for (const Refusal refusal : {Refusal::ReadOnlyFile, Refusal::SaveFails}) {
    SCOPED_TRACE(refusal == Refusal::ReadOnlyFile ? "read-only file" : "save fails");
    ini::ForgetAll();
    dir.Write("t.ini", "[S]\r\nk=1\r\n");
    ASSERT_EQ(ini::Read(file, "S", "k").value(), "1");
    if (refusal == Refusal::ReadOnlyFile) {
      ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    } else {
      ini::SetWriteFaultHook([](ini::WriteStep step, const std::string&) { return step != ini::WriteStep::Save; });
    }
    EXPECT_EQ(ErrorNumberOf([&] { ini::Write(file, "S", "k", "2"); }), 75);
    ini::SetWriteFaultHook({});
    dir.Write("t.ini", "[S]\r\nk=1\r\nmine=typed\r\n");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(ini::Read(file, "S", "k").value(), "1");
    ASSERT_TRUE(ini::Write(file, "S", "j", "3"));
    EXPECT_EQ(dir.Read("t.ini"), "[S]\r\nk=1\r\nmine=typed\r\nj=3\r\n");
  }
}

// A save follows a link at a name a person gave, and only there.
TEST_F(IniTest, WritingThroughASymbolicLinkWritesItsTargetOnlyAtANameAPersonGave) {
  dir.Write("real/t.ini", "[S]\r\nk=1\r\n");
  ASSERT_EQ(::chmod(dir.File("real/t.ini").c_str(), 0640), 0);
  fs::create_symlink("real/t.ini", dir.File("link.ini"));
  fs::create_symlink(dir.File("link.ini"), dir.File("chain.ini"));
  fs::create_symlink("real/later.ini", dir.File("dangling.ini"));
  fs::create_symlink("real/t.ini", dir.File("derived.ini"));
  for (const char* link : {"link.ini", "chain.ini", "dangling.ini"}) ini::MarkGivenByPerson(dir.File(link));
  // A name the program derives: the link is no file, and is replaced by the file written.
  ASSERT_TRUE(ini::Write(dir.File("derived.ini"), "S", "d", "5"));
  EXPECT_FALSE(fs::is_symlink(dir.File("derived.ini")));
  EXPECT_EQ(dir.Read("derived.ini"), "[S]\r\nd=5\r\n");
  EXPECT_EQ(dir.Read("real/t.ini"), "[S]\r\nk=1\r\n");
  ASSERT_TRUE(ini::Write(dir.File("link.ini"), "S", "k", "2"));
  ASSERT_TRUE(ini::Write(dir.File("chain.ini"), "S", "j", "3"));
  ASSERT_TRUE(ini::Write(dir.File("dangling.ini"), "S", "k", "4"));
  for (const char* link : {"link.ini", "chain.ini", "dangling.ini"})
    EXPECT_TRUE(fs::is_symlink(dir.File(link))) << link;
  EXPECT_EQ(dir.Read("real/t.ini"), "[S]\r\nk=2\r\nj=3\r\n");
  EXPECT_EQ(ModeOf(dir.File("real/t.ini")), 0640);
  EXPECT_EQ(dir.Read("real/later.ini"), "[S]\r\nk=4\r\n");
  // No temporary file is left behind in either folder.
  size_t entries = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir.path()))
    entries += e.is_regular_file() && !e.is_symlink() ? 1 : 0;
  EXPECT_EQ(entries, 3u);
}

// Nothing a link at a name the program derives leads to is read, or carried
// into the file written there; a file only read for its data is read through
// its link, but a write there starts from no file too; a file written afresh
// keeps nothing of what stood at its name.
TEST_F(IniTest, NothingALinkLeadsToIsCarriedIntoAFileWrittenAtADerivedName) {
  const std::string secret = "token=abc\r\n[General]\r\nSecret=abc\r\n";
  dir.Write("secret", secret);
  const std::string derived = dir.File("derived.ini"), data = dir.File("data.ini"), afresh = dir.File("afresh.ini");
  fs::create_symlink(dir.File("secret"), derived);
  fs::create_symlink("secret", data);
  ini::MarkReadForData(data);
  EXPECT_FALSE(ini::Read(derived, "General", "Secret"));
  EXPECT_TRUE(ini::SectionNames(derived).empty());
  EXPECT_EQ(ini::Read(data, "General", "Secret").value(), "abc");
  ASSERT_TRUE(ini::Write(derived, "General", "Mine", "1"));
  ASSERT_TRUE(ini::Write(data, "General", "Mine", "1"));
  for (const std::string& written : {derived, data}) {
    EXPECT_FALSE(fs::is_symlink(written)) << written;
    EXPECT_EQ(testing::ReadFile(written), "[General]\r\nMine=1\r\n") << written;
  }
  EXPECT_EQ(dir.Read("secret"), secret);
  // An edit that changes nothing leaves the file it reads as it was.
  fs::remove(data);
  fs::create_symlink("secret", data);
  ASSERT_TRUE(ini::DeleteKey(data, "General", "Absent"));
  EXPECT_EQ(ini::Read(data, "General", "Secret").value(), "abc");

  dir.Write("afresh.ini", "[Old]\r\nkept=no\r\n");
  ini::StartAfresh(afresh);
  {
    ini::Batch batch;
    ASSERT_TRUE(ini::Write(afresh, "New", "k", "1"));
    ASSERT_TRUE(ini::Write(afresh, "New", "j", "2"));
    ASSERT_TRUE(batch.Commit());
  }
  EXPECT_EQ(dir.Read("afresh.ini"), "[New]\r\nk=1\r\nj=2\r\n");
  // Once saved, the file is merged with again.
  ASSERT_TRUE(ini::Write(afresh, "New", "i", "3"));
  EXPECT_EQ(dir.Read("afresh.ini"), "[New]\r\nk=1\r\nj=2\r\ni=3\r\n");
}

// A pipe or a device at the name is told like a file that cannot be read,
// naming it and why, at once (a pipe without a writer would block a plain open).
TEST_F(IniTest, APipeOrADeviceAtTheNameIsToldAndNeverWaitedFor) {
  ::alarm(120);  // an open that blocked ends the test program
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  for (const std::string& name : {file, std::string("/dev/zero")}) {
    SCOPED_TRACE(name);
    for (const auto& call : std::vector<std::function<void()>>{[&] { ini::Read(name, "S", "k"); },
                                                                [&] { ini::Write(name, "S", "k", "1"); }}) {
      try {
        call();
        ADD_FAILURE() << "no error";
      } catch (const VBError& e) {
        EXPECT_EQ(e.Number(), 75);
        EXPECT_NE(e.Description().find(name), std::string::npos) << e.Description();
        EXPECT_NE(e.Description().find("Not a plain file"), std::string::npos) << e.Description();
      }
    }
  }
  ::alarm(0);
  struct stat st {};
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(IniTest, RefusesWhatCannotBeStoredAndReportsUnwritableFiles) {
  EXPECT_THROW(ini::Write(file, "S", "k", "two\r\nlines"), VBError);
  EXPECT_THROW(ini::Write(file, "S", "a=b", "v"), VBError);
  EXPECT_THROW(ini::Write(file, "S", "[x", "v"), VBError);
  EXPECT_THROW(ini::Write(file, "S", ";x", "v"), VBError);
  try {
    ini::Write(dir.File("missing/folder/t.ini"), "S", "k", "v");
    FAIL();
  } catch (const VBError& e) {
    EXPECT_EQ(e.Number(), 75);
  }
}

TEST_F(IniTest, GarbageAndHugeLinesReadWithoutHarm) {
  std::string garbage;
  for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 37) % 256));
  dir.Write("t.ini", garbage + "\n[S]\nk=" + std::string(100000, 'y') + "\n" + garbage);
  EXPECT_EQ(ini::Read(file, "S", "k").value().size(), 100000u);
  ASSERT_TRUE(ini::Write(file, "S", "new", "1"));
  ini::ForgetAll();
  EXPECT_EQ(ini::Read(file, "S", "new").value(), "1");
  EXPECT_EQ(ini::Read(file, "S", "k").value().size(), 100000u);
}

}  // namespace
}  // namespace kelm
