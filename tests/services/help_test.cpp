// Help: the help file, finding it, the viewer, and placing the help window.
#include <gtest/gtest.h>

#include <QDialog>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/help.h"
#include "core/shell.h"
#include "app/winpos.h"
#include "platform/screen.h"
#include "testing.h"

namespace kelm {
namespace {

// Checks the help support. ParseHelpFile turns a text help file into topics, keywords and books,
// and HelpTopicHtml renders one topic. PlaceHelpWindow splits the work area between a caller and
// the help window, while FindHelpFile, ShowHelp and WinHelp locate the file and drive a single
// viewer window. kSample mixes three line endings, a comment, text outside any topic, a duplicate
// topic and a non-numeric topic number, so the parser's skipping rules are exercised by one text.
// HelpTest changes PATH, HelpFolder, HelpAvailable, the simulated screen and the work area, and
// its TearDown resets each of them.
const char kSample[] =
    "; a comment\r\n"
    "text before any topic\r\n"
    ".topic 20400 The Main Window\r\n"
    ".keywords main window; Analyze ;\r\n"
    ".contents Windows\r\n"
    "First line\r\n"
    "of a paragraph & more.\r\n"
    "\r\n"
    "- item <one>\r\n"
    "- see [[5600|Welcome]] or [[x|bad]]\r\n"
    "\r\n"
    ".topic 5600 Welcome\n"
    ".keywords welcome; MAIN WINDOW\n"
    ".contents Getting Started\n"
    "Hello.\n"
    ".topic 5600 Duplicate\r"
    "ignored\r"
    ".topic abc Bad number\r\n"
    "ignored too\r\n"
    ".topic 100 Technical Support\r\n"
    ".keywords Technical Support\r\n"
    ".contents windows\r\n";

TEST(HelpFile, TopicsKeywordsAndBooks) {
  HelpFileData d = ParseHelpFile(kSample);
  // Only three of the five .topic lines count: the second 5600 is a duplicate and "abc" is not a
  // number. The duplicate's line does not join topic 5600 either.
  ASSERT_EQ(d.topics.size(), 3u);
  const HelpFileTopic* main = d.Find(20400);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->title, "The Main Window");
  // Keywords are split on semicolons and lose their surrounding blanks, and the empty piece after
  // the last semicolon is dropped.
  EXPECT_EQ(main->keywords, (std::vector<std::string>{"main window", "Analyze"}));
  EXPECT_EQ(main->book, "Windows");
  EXPECT_EQ(d.Find(5600)->title, "Welcome");
  EXPECT_EQ(d.Find(5600)->lines, std::vector<std::string>{"Hello."});
  // Books keep the order in which they were first met, and topic 100's "windows" adds nothing
  // beside "Windows".
  EXPECT_EQ(d.books, (std::vector<std::string>{"Windows", "Getting Started"}));
  // Keyword search ignores case: "Main Window" matches "main window" in 20400 and "MAIN WINDOW" in
  // 5600.
  EXPECT_EQ(d.FindKeyword("Main Window").size(), 2u);
  EXPECT_EQ(d.FindKeyword("technical support").front()->context, 100);
  EXPECT_TRUE(d.FindKeyword("nothing").empty());
  EXPECT_EQ(d.Find(1), nullptr);

  std::string html = HelpTopicHtml(*main);
  EXPECT_NE(html.find("<h2>The Main Window</h2>"), std::string::npos);
  // Lines up to a blank line form one paragraph, joined by blanks, with HTML characters escaped.
  // Lines starting "- " become list items, and a jump whose number part is not numeric is left as
  // typed.
  EXPECT_NE(html.find("<p>First line of a paragraph &amp; more.</p>"), std::string::npos);
  EXPECT_NE(html.find("<li>item &lt;one&gt;</li>"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"topic:5600\">Welcome</a>"), std::string::npos);
  EXPECT_NE(html.find("[[x|bad]]"), std::string::npos);
}

TEST(HelpFile, ShippedFileHasATopicForEveryContextTheProgramUses) {
  std::string bytes = testing::ReadFile(std::string(KELM_DATA_DIR) + "/KELM.HLP");
  ASSERT_FALSE(bytes.empty());
  HelpFileData d = ParseHelpFile(bytes);
  // Each context number listed here must find a topic in the shipped file that has text and a
  // book.
  const int32_t used[] = {
      1100,  1200,  1300,  1400,  1500,  1600,  1700,  1800,  1900,  2700,  3700,  3950,  4000,  5100,
      5300,  5600,  6000,  6500,  6600,  16400, 17000, 18600, 18800, 18900, 19000, 19100, 20300, 20400,
      20800, 21100, 21200, 21600, 21700, 21800, 21900, 22000, 22400, 23200, 23300, 23400, 23500, 23600,
      23800, 23900, 24000, 24100, 25000, 25600, 26300, 26400, 26600, 26800};
  for (int32_t c : used) {
    const HelpFileTopic* t = d.Find(c);
    ASSERT_NE(t, nullptr) << c;
    EXPECT_FALSE(t->lines.empty()) << c;
    EXPECT_FALSE(t->book.empty()) << c;
  }
  EXPECT_EQ(d.FindKeyword("Technical Support").size(), 1u);
  // Every jump leads to a topic.
  for (const HelpFileTopic& t : d.topics)
    for (const std::string& line : t.lines)
      for (size_t p = line.find("[["); p != std::string::npos; p = line.find("[[", p + 2))
        EXPECT_NE(d.Find(std::atoi(line.c_str() + p + 2)), nullptr) << t.context << ": " << line;
}

TEST(HelpPlacement, TheWiderSideAtLeastTheMinimumWidth) {
  // Worked numbers: the caller spans 0 to 6000, so the right side is 15360 - 6000 = 9360 and the
  // left side is 0. Since 9360 is above half of 15360 (7680), it is kept as is.
  const platform::WorkAreaRec wa{0, 0, 15360, 11070};
  // A window at the left: the help takes the right side.
  HelpWindowPlace p = PlaceHelpWindow(0, 6000, wa, 15360, 50);
  EXPECT_TRUE(p.ok);
  EXPECT_FALSE(p.left);
  EXPECT_EQ(p.Left, 6000);
  EXPECT_EQ(p.Width, 9360);
  // In the middle: the wider side is narrower than half the screen, so the help is
  // widened to half and pushed against the screen's right edge.
  p = PlaceHelpWindow(4000, 6000, wa, 15360, 50);
  EXPECT_FALSE(p.left);
  EXPECT_EQ(p.Width, 7680);
  EXPECT_EQ(p.Left, 15360 - 7680);
  // Right of the middle: the help goes left, from the work area's left edge.
  p = PlaceHelpWindow(9000, 5000, wa, 15360, 50);
  EXPECT_TRUE(p.left);
  EXPECT_EQ(p.Left, 0);
  EXPECT_EQ(p.Width, 9000);
  // Here the left side, 7000, is below 7680, so it is widened to 7680 and still starts at 0.
  p = PlaceHelpWindow(7000, 5000, wa, 15360, 50);
  EXPECT_TRUE(p.left);
  EXPECT_EQ(p.Left, 0);
  EXPECT_EQ(p.Width, 7680);
  // No room and no minimum.
  p = PlaceHelpWindow(0, 15360, wa, 15360, 0);
  EXPECT_FALSE(p.ok);
  // A minimum beyond 100 percent (a hand-edited settings file) gives the whole work area.
  p = PlaceHelpWindow(4000, 6000, wa, 15360, 2000000000);
  EXPECT_EQ(p.Width, wa.Width);
  EXPECT_EQ(p.Left, 15360 - wa.Width);
}

class HelpTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // getenv may return null; in that case an empty PATH is saved and later restored.
    const char* path = std::getenv("PATH");
    savedPath_ = path ? path : "";
    // The 15360 by 11070 work area divided by 15 gives 1024 by 738, the pixel sizes that
    // TheHelpWindowIsPlacedBesideTheCallerOnce expects.
    platform::SetScreenForTests({0, 0, 15360, 11070}, 15360, 11520, 15);
    GetWorkArea();
    // The last placement is cleared, so each test's first ShowHelp places the window afresh.
    LastHelpPlacement = {};
  }
  void TearDown() override {
    // The viewer is closed before the globals it used are reset, so no test inherits an open
    // window.
    CloseHelp();
    setenv("PATH", savedPath_.c_str(), 1);
    HelpFolder.clear();
    HelpAvailable = false;
    platform::SetScreenForTests({}, 0, 0, 0);
    WorkArea = {};
    ProgramFixture::TearDown();
  }
  std::string savedPath_;
};

TEST_F(HelpTest, FindHelpFileLooksAtTheSwitchThenTheProgramFolderThenPath) {
  testing::TempDir other, onPath;
  programDir->Write("KELM.HLP", kSample);
  other.Write("KELM.HLP", kSample);
  onPath.Write("KELM.HLP", kSample);
  Args.hasHelpPath = true;
  // The blanks around the switch are trimmed, and the folder found is given a trailing slash.
  Args.helpPath = " " + other.path() + " ";
  EXPECT_TRUE(FindHelpFile());
  EXPECT_EQ(HelpFolder, other.path() + "/");
  // A switch naming a folder without the help file falls through to the program folder.
  Args.helpPath = "/nonexistent";
  EXPECT_TRUE(FindHelpFile());
  EXPECT_EQ(HelpFolder, programDir->path() + "/");
  std::remove(programDir->File("KELM.HLP").c_str());
  // With the program folder's copy gone, PATH is searched; the empty entry between the colons does
  // not stop the search. A file found this way leaves HelpFolder empty.
  setenv("PATH", ("/nonexistent::" + onPath.path()).c_str(), 1);
  EXPECT_TRUE(FindHelpFile());
  EXPECT_EQ(HelpFolder, "");
  setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(FindHelpFile());
}

TEST_F(HelpTest, MissingHelpIsExplained) {
  HelpAvailable = false;
  front.ExpectButton("help file KELM.HLP is not in your current path", platform::mb::kOK);
  // With HelpAvailable false, ShowHelp opens no viewer and asks a single exclamation box instead.
  ShowHelp(nullptr, 20400);
  ASSERT_EQ(front.asked.size(), 1u);
  EXPECT_EQ(front.asked[0].title, "VB Scrivane Help File not found");
  EXPECT_EQ(front.asked[0].style, platform::mb::kExclamation);
  EXPECT_EQ(front.asked[0].text,
            "Windows searches your PATH for help files, and Kelm checks its own directory.\r\n\r\n"
            "The VB Scrivane help file KELM.HLP is not in your current path or in the Windows or Kelm directory.\r\n\r\n"
            "If you wish to use help, you need to\r\n\r\n"
            "a) copy the file to a directory in your path; or\r\n"
            "b) copy it into the Windows or Kelm directory; or\r\n"
            "c) add the directory it is in to your path.");
}

TEST_F(HelpTest, TheViewerOpensATopicByNumberAndByKeyword) {
  programDir->Write("KELM.HLP", kSample);
  ASSERT_TRUE(FindHelpFile());
  HelpAvailable = true;
  // The first call creates the viewer window; the later WinHelp calls reuse it, as the final
  // comparison with viewer shows.
  ShowHelp(nullptr, 5600);
  QWidget* viewer = HelpViewerWindow();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->windowTitle(), "VB Scrivane Help");
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(HelpViewerTopic(), 5600);
  const std::string file = HelpFolder + kHelpFileName;
  // kKey finds a topic by keyword regardless of case, and a keyword that belongs to one topic
  // opens that topic directly.
  EXPECT_TRUE(WinHelp(nullptr, file, helpcmd::kKey, 0, "TECHNICAL SUPPORT"));
  EXPECT_EQ(HelpViewerTopic(), 100);
  EXPECT_TRUE(WinHelp(nullptr, file, helpcmd::kKey, 0, "Analyze"));
  EXPECT_EQ(HelpViewerTopic(), 20400);
  // A keyword of two topics lists both; an unknown number says so.
  EXPECT_TRUE(WinHelp(nullptr, file, helpcmd::kKey, 0, "main window"));
  // An unknown context still returns true but leaves the viewer on no topic, which reads as 0.
  EXPECT_TRUE(WinHelp(nullptr, file, helpcmd::kContext, 424242));
  EXPECT_EQ(HelpViewerTopic(), 0);
  // kFinder and an empty kPartialKey both succeed without replacing the window.
  EXPECT_TRUE(WinHelp(nullptr, file, helpcmd::kFinder, 0));
  EXPECT_TRUE(WinHelp(nullptr, file, helpcmd::kPartialKey, 0, ""));
  EXPECT_EQ(HelpViewerWindow(), viewer);
  CloseHelp();
  EXPECT_EQ(HelpViewerWindow(), nullptr);
}

// A help file that cannot be read is told by its name: missing, or by the system's reason.
TEST_F(HelpTest, AnUnreadableHelpFileIsReported) {
  front.ExpectButton(programDir->File("NONE.HLP") + " does not exist.", platform::mb::kOK);
  // WinHelp returns false after naming the missing file and opens no viewer.
  EXPECT_FALSE(WinHelp(nullptr, programDir->File("NONE.HLP"), helpcmd::kContext, 5600));
  std::filesystem::create_directory(programDir->File("FOLDER.HLP"));
  // A directory in the file's place is reported with the system's reason in parentheses.
  front.ExpectButton(programDir->File("FOLDER.HLP") + " can't be read (Is a directory).", platform::mb::kOK);
  EXPECT_FALSE(WinHelp(nullptr, programDir->File("FOLDER.HLP"), helpcmd::kContext, 5600));
  EXPECT_EQ(HelpViewerWindow(), nullptr);
}

TEST_F(HelpTest, TheHelpWindowIsPlacedBesideTheCallerOnce) {
  programDir->Write("KELM.HLP", kSample);
  ASSERT_TRUE(FindHelpFile());
  HelpAvailable = true;
  Settings& s = CurrentSettings();
  s.General[gen::PositionHelp] = 1;
  s.General[gen::MinHelpWidth] = 50;
  QDialog caller;
  // The caller is 400 pixels wide at the left edge, so the help takes the right side: from x 400,
  // 1024 - 400 wide, and the full 738 high from y 0.
  caller.setGeometry(0, 100, 400, 300);
  ShowHelp(&caller, 20400);
  QWidget* help = HelpViewerWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->frameGeometry(), QRect(400, 0, 1024 - 400, 738));
  // The caller did not move: the help window stays where the user put it.
  help->move(10, 10);
  ShowHelp(&caller, 5600);
  EXPECT_EQ(help->pos(), QPoint(10, 10));
  // Sliding moves the caller to the left edge first.
  s.General[gen::SlideCallingWindow] = 1;
  // With sliding on, ShowHelp moves the caller from 300 back to x 0. The test expects the help
  // window not to move, since the placement then matches the one before.
  caller.move(300, 100);
  ShowHelp(&caller, 5600);
  EXPECT_EQ(caller.pos(), QPoint(0, 100));
  EXPECT_EQ(help->pos(), QPoint(10, 10));  // same place as before: not moved
}

}  // namespace
}  // namespace kelm
