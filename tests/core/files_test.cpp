// File and path helpers: path text, aliases, existence, line counts, opening and path validation.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/files.h"
#include "core/shell.h"
#include "platform/channels.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/vbrt.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

class FilesTest : public testing::ProgramFixture {
 protected:
  testing::TempDir dir;
};

TEST(PathText, Helpers) {
  EXPECT_EQ(AddBackslash(""), "/");
  EXPECT_EQ(AddBackslash("/a"), "/a/");
  EXPECT_EQ(AddBackslash("/a/"), "/a/");
  EXPECT_EQ(RemoveBackslash("/"), "/");
  EXPECT_EQ(RemoveBackslash("/a/"), "/a");
  EXPECT_EQ(InStrLast("/a/b/c", "/"), 5);
  EXPECT_EQ(InStrLast("abc", "x"), 0);
  EXPECT_EQ(InStrLast("aXbx", "X"), 4);
  EXPECT_EQ(CountOccurrences("a\r\n\r\nb", "\r\n"), 2);
  EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2);
  EXPECT_EQ(GetPathPart("/work/app/file.bas", 0), "/work/app/");
  EXPECT_EQ(GetPathPart("/work/app/file.bas", 1), "/work/app");
  EXPECT_EQ(GetPathPart("/work/app/file.bas", -1), "/work/app");
  EXPECT_EQ(GetPathPart("file.bas", 0), "");
  EXPECT_EQ(GetFileNamePart("/work/app/file.bas"), "file.bas");
  EXPECT_EQ(GetFileNamePart("file.bas"), "file.bas");
  EXPECT_EQ(BuildFileSpec("/w", "App", "vbp", ""), "/w/App.vbp");
  EXPECT_EQ(BuildFileSpec("/w/", "App", "vbp", ".kmd"), "/w/App.kmd");
  EXPECT_EQ(BuildFileSpec("/w", "App", "vbp", "kmb"), "/w/App.kmb");
}

TEST(PathAliases, DealiasedTargetDir) {
  std::string temp = platform::TempFolder();
  struct Case {
    const char* folder;
    const char* text;
    std::string result;
  } cases[] = {
      {"/work/App", "%ProjectDir%/Help", "/work/App/Help"},
      {"/", "$Project/Help", "/Help"},
      {"/work/App", "$ProjectSubDir", "App"},
      {"/work/App", "$ProjectDir", "/work/App"},
      {"/work/App", "$projectname.out", "Proj.out"},
      {"/work/App", "%Temp%/a/%Temp%", temp + "/a/%Temp%"},
      {"/work/App", "$ProjectName/$Project", "Proj//work/App"},
      {"/work/App", "/plain/folder/", "/plain/folder"},
      {"/", "%ProjectSubDir%x", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(DealiasedTargetDir(c.folder, "Proj", c.text), c.result) << c.text;
  EXPECT_TRUE(ContainsPathAlias("a/$projectdir/b"));
  EXPECT_TRUE(ContainsPathAlias("%TEMP%"));
  EXPECT_FALSE(ContainsPathAlias("%Proj%"));
  EXPECT_EQ(ExpandProjectPrefix("/w", "%project%/d.log"), "/w/d.log");
  EXPECT_EQ(ExpandProjectPrefix("/w", "$Project/d.log"), "/w/d.log");
  EXPECT_EQ(ExpandProjectPrefix("/w", "x/$Project/d.log"), "x/$Project/d.log");
}

TEST_F(FilesTest, FileExistsRules) {
  dir.Write("a.bas", "x");
  dir.Write(".hidden", "x");
  EXPECT_TRUE(FileExists(dir.File("a.bas")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_FALSE(FileExists(dir.File(".hidden")));
  EXPECT_FALSE(FileExists(dir.path()));
  EXPECT_FALSE(FileExists(dir.path() + "/"));
  EXPECT_FALSE(FileExists(dir.File("a.")));
  EXPECT_TRUE(FileExists(dir.path() + "/NUL"));
  EXPECT_TRUE(FileExists(dir.path() + "/nul"));
  EXPECT_FALSE(FileExists(dir.path() + "/nothere/NUL"));
  EXPECT_TRUE(FileExists(dir.File("*.BAS")));
  EXPECT_TRUE(FileExists(dir.File("?.bas")));
  EXPECT_FALSE(FileExists(dir.File("*.frm")));
  EXPECT_TRUE(DirExists(dir.path()));
  EXPECT_TRUE(DirExists("/"));
  EXPECT_FALSE(DirExists(dir.File("none")));
}

TEST_F(FilesTest, CountFileLines) {
  struct Case {
    const char* content;
    int lines;
  } cases[] = {{"a\r\nb\r\n", 2}, {"a\r\nb", 2}, {"", 0}, {"a\nb\n", 2}, {"a\rb\r", 2}, {"a\r\nb\x01", 1},
               {"\r\n\r\n\r\n", 3}};
  for (const auto& c : cases) {
    dir.Write("c.txt", c.content);
    EXPECT_EQ(CountFileLines(dir.File("c.txt")), c.lines) << c.content;
  }
  std::string big(20480, 'x');
  big[20479] = '\n';
  dir.Write("c.txt", big + "tail");
  EXPECT_EQ(CountFileLines(dir.File("c.txt")), 2);
}

TEST_F(FilesTest, MyOpenClearsReadOnlyOnceAndReportsOtherFailures) {
  dir.Write("ro.txt", "old");
  chmod(dir.File("ro.txt").c_str(), 0444);
  int f = 0;
  ASSERT_TRUE(MyOpen(dir.File("ro.txt"), 2, 0, f));
  platform::PrintLine(f, "new");
  platform::CloseChannel(f);
  EXPECT_EQ(dir.Read("ro.txt"), "new\r\n");

  front.ExpectButton("FileName=" + dir.File("missing/x.txt"), platform::mb::kIgnore);
  f = 0;
  EXPECT_FALSE(MyOpen(dir.File("missing/x.txt"), 1, 0, f));
  EXPECT_NE(front.asked.at(0).text.find("\"Path not found\", Error Code 76"), std::string::npos);
  EXPECT_NE(front.asked.at(0).text.find("\"MyOpen\""), std::string::npos);
  EXPECT_FALSE(CancelFlag);

  front.ExpectButton("", platform::mb::kAbort);
  f = 0;
  EXPECT_FALSE(MyOpen(dir.File("none.txt"), 1, 0, f));
  EXPECT_TRUE(CancelFlag);
}

TEST_F(FilesTest, TextChannelsReadEveryLineEnd) {
  dir.Write("t.txt", "one\r\ntwo\nthree\rfour");
  int f = 0;
  ASSERT_TRUE(MyOpen(dir.File("t.txt"), 1, 0, f));
  std::vector<std::string> lines;
  std::string line;
  while (platform::LineInput(f, line)) lines.push_back(line);
  platform::CloseChannel(f);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
}

TEST_F(FilesTest, ValidatePathSpec) {
  auto refused = [&](const std::string& spec, bool file, const std::string& message) {
    front.ExpectButton(message, platform::mb::kOK);
    EXPECT_FALSE(ValidatePathSpec(spec, file)) << spec;
    EXPECT_EQ(platform::MessageText(front.asked.back().text), message) << spec;
    EXPECT_EQ(front.asked.back().title, "Whoops!");
  };
  refused("  ", false, "Please specify a directory.");
  refused("", true, "Please specify a directory and file name.");
  refused("/tmp/a?b", false, "/tmp/a?b contains illegal characters.");
  refused("/", true, "Please specify a file name.");
  refused("/tmp//x", false, "/tmp//x is not a valid path/file spec.");
  refused("relative/x", false, "relative/x is not a valid path/file spec.");
  EXPECT_TRUE(ValidatePathSpec("/", false));
  EXPECT_TRUE(ValidatePathSpec(dir.path(), false));
  EXPECT_TRUE(ValidatePathSpec(dir.File("out.rtf"), true));

  // A missing folder: No leaves it, Yes creates every level.
  std::string deep = dir.File("one/two/three");
  front.Expect(platform::QuestionKind::MyMessage, deep + " does not exist; attempt to create it?",
               platform::Answer{platform::mb::kNo, {}, false, {}});
  EXPECT_FALSE(ValidatePathSpec(deep + "/file.txt", true));
  EXPECT_FALSE(DirExists(dir.File("one")));
  front.Expect(platform::QuestionKind::MyMessage, "does not exist", platform::Answer{platform::mb::kYes, {}, false, {}});
  EXPECT_TRUE(ValidatePathSpec(deep, false));
  EXPECT_TRUE(DirExists(deep));
  EXPECT_EQ(front.asked.back().style, 36);

  // Unattended: created without a question.
  CurrentData.Settings.General[gen::NoStop] = 1;
  EXPECT_TRUE(ValidatePathSpec(dir.File("four/five"), false));
  EXPECT_TRUE(DirExists(dir.File("four/five")));
}

TEST_F(FilesTest, FileOperationsAndDates) {
  dir.Write("a.txt", "12345");
  EXPECT_EQ(MyFileLen(dir.File("a.txt")), 5);
  EXPECT_GT(MyFileDateTime(dir.File("a.txt")), vb::DateSerial(2020, 1, 1));
  MyRenameFile(dir.File("a.txt"), dir.File("b.txt"));
  EXPECT_TRUE(FileExists(dir.File("b.txt")));
  EXPECT_THROW(MyRenameFile(dir.File("a.txt"), dir.File("c.txt")), VBError);
  KillFile(dir.File("b.txt"));
  EXPECT_FALSE(FileExists(dir.File("b.txt")));
  EXPECT_THROW(KillFile(dir.File("b.txt")), VBError);
  KillFileIfExists(dir.File("b.txt"));
  MakeFolder(dir.File("sub"));
  EXPECT_TRUE(DirExists(dir.File("sub")));
  EXPECT_THROW(MakeFolder(dir.File("sub")), VBError);
  EXPECT_EQ(MDYFromDate(vb::DateSerial(2001, 6, 9)), "06/09/2001");
  EXPECT_DOUBLE_EQ(DateFromMDY("12/30/1899"), 0);
  EXPECT_DOUBLE_EQ(DateFromMDY(MDYFromDate(37061)), 37061);
  // A damaged date text gives some date, never an undefined one.
  EXPECT_DOUBLE_EQ(DateFromMDY("01/01/1e99"), vb::DateSerial(32767, 1, 1));
}

}  // namespace
}  // namespace kelm
