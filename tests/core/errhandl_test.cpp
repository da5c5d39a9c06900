// The error routine: message texts, answers, the error log (or standard error), NoStop, the debug log.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string_view>

#include "core/errhandl.h"
#include "core/shell.h"
#include "platform/channels.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

using platform::mb::kAbort;
using platform::mb::kIgnore;
using platform::mb::kRetry;

class ErrHandlerTest : public testing::ProgramFixture {
 protected:
  std::string Log() { return testing::ReadFile(platform::ProgramFile("KELMERR.LOG")); }
  VBError error{53, "File not found"};
  const std::string header =
      "VB Scrivane 1.03  6/19/2001 Error Log\r\n"
      "Tue 6/19/01 @ 3:05 PM\r\n";
  const std::string osLine = "OS Info: WinNT 4 .0, Build=1381 Service Pack 6\r\n";
};

TEST_F(ErrHandlerTest, MessageTextsInEveryForm) {
  EXPECT_EQ(ErrorMessage(error, "", ""),
            "\"File not found\", Error Code 53\r\n"
            "\r\nStatus Information: Not Available\r\n\r\n\r\n"
            "\r\nHow do you want to handle it?");
  CurProjectName = "Proj";
  EXPECT_EQ(platform::MessageText(ErrorMessage(error, "Dim x As", "frmKelm.Form_Load")),
            "\"File not found\", Error Code 53\r\n"
            "\r\nThe Error Occurred in Kelm's \"frmKelm.Form_Load\" Procedure\r\n"
            "\r\nLine of Proj Code being Processed:\r\nDim x As\r\n"
            "\r\nStatus Information: Not Available\r\n\r\n\r\n"
            "\r\nHow do you want to handle it?");
  SetStatusProvider([](StatusSnapshot& s) {
    s.actionLabel = "Action";
    s.action = "Scanning";
    s.completion = "40%";
    s.fileLabel = "File:";
    s.file = "Form1.frm";
    s.memoryLabel = "Memory:";
    s.memory1 = "10 K";
    s.memory2 = "20 K";
    s.timeLabel = "Time:";
    s.time = "00:05 Elapsed";
    return true;
  });
  EXPECT_EQ(ErrorMessage(error, "", ""),
            "\"File not found\", Error Code 53\r\n"
            "\r\nStatus Information:\r\nAction: Scanning, [ 40%] complete\r\nFile: Form1.frm\r\n"
            "Memory: 10 K, 20 K\r\nTime: 00:05 Elapsed\r\n\r\n\r\n"
            "\r\nHow do you want to handle it?");
  SetStatusProvider(nullptr);
}

TEST_F(ErrHandlerTest, AsksLogsAndReturnsTheAnswer) {
  front.ExpectButton("How do you want to handle it?", kRetry);
  EXPECT_EQ(ErrHandler(error, "", "GetPut_CFG"), kErrRetry);
  const auto& q = front.asked.at(0);
  EXPECT_EQ(q.title, "Whoops! -- An Unexpected Error has Occurred");
  EXPECT_EQ(q.style, 2 + 256 + 16);
  EXPECT_NE(q.text.find("\r\n\r\nNote: This message has been recorded in the error log file (KELMERR.LOG).  "
                        "Please send text, not screendumps, to tech support."),
            std::string::npos);
  EXPECT_EQ(Log(), header + osLine + "VB Scrivane Error trapped in error handler\r\n" +
                       ErrorMessage(error, "", "GetPut_CFG") + "  ==> Retry\r\n" + std::string(60, '=') + "\r\n");
}

// The log has a handle of its own: it is written, and the box says so, when
// every file number is in use.
TEST_F(ErrHandlerTest, LogsWhenEveryFileNumberIsInUse) {
  const std::string busy = programDir->File("busy.txt");
  testing::WriteFile(busy, "");
  for (int n = 1; n <= platform::kMaxChannels; ++n) platform::OpenChannel(n, busy, platform::FileMode::Input);
  front.ExpectButton("recorded in the error log file (KELMERR.LOG)", kIgnore);
  EXPECT_EQ(ErrHandler(VBError(67, "Too many files"), "", "MyOpen"), kErrIgnore);
  EXPECT_NE(Log().find("\"Too many files\", Error Code 67"), std::string::npos);
  EXPECT_NE(Log().find("  ==> Ignore\r\n"), std::string::npos);
}

TEST_F(ErrHandlerTest, NoStopAnswersAbortAndStillLogs) {
  CurrentData.Settings.General[gen::NoStop] = 1;
  CurrentData.Settings.General[gen::ErrorLogging] = 0;
  CurProjectName = "Proj";
  CurProjectFile = "/work/Proj.vbp";
  EXPECT_EQ(ErrHandler(error, "", "X"), kErrAbort);
  EXPECT_TRUE(front.asked.empty());
  std::string log = Log();
  EXPECT_EQ(log.find(header + "Processing /work/Proj.vbp\r\n" + osLine), 0u);
  EXPECT_NE(log.find("  ==> Abort\r\n"), std::string::npos);
}

TEST_F(ErrHandlerTest, NoLoggingNoNoteNoFile) {
  CurrentData.Settings.General[gen::ErrorLogging] = 0;
  front.ExpectButton("", kIgnore);
  EXPECT_EQ(ErrHandler(error, "", "X"), kErrIgnore);
  EXPECT_EQ(front.asked.at(0).text.find("Note:"), std::string::npos);
  EXPECT_FALSE(testing::ReadFile(platform::ProgramFile("KELMERR.LOG")).size());
}

TEST_F(ErrHandlerTest, TwoErrorsGiveTwoEntriesEachClosedOnce) {
  front.ExpectButton("", kIgnore);
  front.ExpectButton("", kAbort);
  ErrHandler(error, "", "A");
  ErrHandler(VBError(75, "Path/File access error"), "", "B");
  std::string log = Log();
  std::string rule = std::string(60, '=') + "\r\n";
  size_t first = log.find(rule);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find(rule, first + 1), log.size() - rule.size());
  EXPECT_EQ(log.find(header, first), first + rule.size());
}

// A log that cannot be written: the box does not say the message was recorded,
// and the answer stands.
TEST_F(ErrHandlerTest, AnUnwritableLogIsNotClaimed) {
  const std::string program = programDir->path();
  const struct {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"no program folder", [&] { setenv("KELM_PROGRAM_FOLDER", (program + "/no/such/folder").c_str(), 1); }},
      {"a folder of the log's name", [&] { std::filesystem::create_directory(program + "/KELMERR.LOG"); }},
      {"a read-only log", [&] {
         testing::WriteFile(program + "/KELMERR.LOG", "");
         chmod((program + "/KELMERR.LOG").c_str(), 0444);
       }},
      {"a full disk", [] { platform::SetAppendFaultForTests(1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    front.ExpectButton("How do you want to handle it?", kRetry);
    // The entry goes to standard error instead (see the next test).
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ErrHandler(error, "", "X"), kErrRetry);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(front.asked.back().text.find("Note:"), std::string::npos);
    platform::SetAppendFaultForTests(0);
    setenv("KELM_PROGRAM_FOLDER", program.c_str(), 1);
    std::filesystem::remove_all(program + "/KELMERR.LOG");
  }
  // The message was recorded before the box, the answer could not be added.
  platform::SetAppendFaultForTests(2);
  front.ExpectButton("Note: This message has been recorded", kAbort);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ErrHandler(error, "", "X"), kErrAbort);
  ::testing::internal::GetCapturedStderr();
  platform::SetAppendFaultForTests(0);
  EXPECT_EQ(Log(), header + osLine + "VB Scrivane Error trapped in error handler\r\n" + ErrorMessage(error, "", "X"));
}

// How many times text stands in bytes.
size_t Occurrences(std::string_view bytes, std::string_view text) {
  size_t n = 0;
  for (size_t at = bytes.find(text); at != std::string_view::npos; at = bytes.find(text, at + text.size())) ++n;
  return n;
}

// An entry the log cannot take goes to standard error, once, as UTF-8 text after
// a line that names the log and the system's reason: from the error routine
// (attended, where the log is tried again after the box, and unattended) and
// from WriteErrorLog.
TEST_F(ErrHandlerTest, AnEntryTheLogCannotTakeGoesToStandardErrorOnce) {
  const std::string log = platform::ProgramFile("KELMERR.LOG");
  const struct {
    const char* what;
    std::function<void()> spoil;
    const char* reason;
  } cases[] = {
      {"a folder", [&] { std::filesystem::create_directory(log); }, "Is a directory"},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); }, "Not a plain file"},
      {"a read-only file", [&] {
         testing::WriteFile(log, "");
         chmod(log.c_str(), 0444);
       }, "Permission denied"},
      {"a full disk", [] { platform::SetAppendFaultForTests(1); }, "No space left on device"},
  };
  // The description holds a 1252 letter, which standard error shows as UTF-8.
  const VBError cafe(75, "Caf\xE9 is locked");
  const std::string told = "\"Caf\xC3\xA9 is locked\", Error Code 75\n";
  enum class Writer { kAttended, kUnattended, kWriteErrorLog };
  for (const auto& c : cases) {
    for (const Writer writer : {Writer::kAttended, Writer::kUnattended, Writer::kWriteErrorLog}) {
      SCOPED_TRACE(std::string(c.what) + (writer == Writer::kAttended     ? ", attended"
                                          : writer == Writer::kUnattended ? ", unattended"
                                                                          : ", WriteErrorLog"));
      c.spoil();
      CurrentData.Settings.General[gen::NoStop] = writer == Writer::kUnattended ? 1 : 0;
      ::testing::internal::CaptureStderr();
      if (writer == Writer::kAttended) {
        front.ExpectButton("How do you want to handle it?", kIgnore);
        EXPECT_EQ(ErrHandler(cafe, "", "X"), kErrIgnore);
      } else if (writer == Writer::kUnattended) {
        EXPECT_EQ(ErrHandler(cafe, "", "X"), kErrAbort);
      } else {
        EXPECT_FALSE(WriteErrorLog(ErrorMessage(cafe, "", "X"), 1));
      }
      const std::string err = ::testing::internal::GetCapturedStderr();
      platform::SetAppendFaultForTests(0);
      std::filesystem::remove_all(log);
      const std::string opening =
          "kelm: the error log " + log + " could not take this entry (" + c.reason + "):\n";
      EXPECT_EQ(err.find(opening), 0u) << err;
      EXPECT_EQ(Occurrences(err, "could not take"), 1u) << err;
      EXPECT_EQ(Occurrences(err, told), 1u) << err;
      EXPECT_EQ(err.find('\r'), std::string::npos);
      if (writer != Writer::kWriteErrorLog) {
        EXPECT_EQ(Occurrences(err, writer == Writer::kAttended ? "  ==> Ignore\n" : "  ==> Abort\n"), 1u) << err;
      }
    }
  }
  // A log that takes the entry: nothing goes to standard error.
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(WriteErrorLog("logged", 1));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // An entry the log took only in part (its answer not) is told whole.
  platform::SetAppendFaultForTests(2);
  front.ExpectButton("Note: This message has been recorded", kRetry);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ErrHandler(cafe, "", "X"), kErrRetry);
  const std::string err = ::testing::internal::GetCapturedStderr();
  platform::SetAppendFaultForTests(0);
  EXPECT_EQ(Occurrences(err, "could not take this entry (No space left on device):\n"), 1u) << err;
  EXPECT_EQ(Occurrences(err, told), 1u) << err;
  EXPECT_EQ(Occurrences(err, "  ==> Retry\n"), 1u) << err;
}

TEST_F(ErrHandlerTest, WriteErrorLogEntries) {
  const std::string rule = std::string(60, '=') + "\r\n";
  EXPECT_TRUE(WriteErrorLog("first line\r\nsecond line", 0));
  EXPECT_TRUE(WriteErrorLog("ended", -1));
  EXPECT_FALSE(WriteErrorLog("", -1));  // writes nothing
  EXPECT_EQ(Log(), header + osLine + "first line\r\nsecond line\r\n" + header + osLine + "ended\r\n" + rule);
}

TEST_F(ErrHandlerTest, DebugLogOnlyWithDebugModeAndAName) {
  std::string name = programDir->File("debug.log");
  WriteDebugLog("silent");
  CurrentData.Settings.General[gen::DebugMode] = 1;
  WriteDebugLog("still silent: no name");
  CurrentData.Settings.FilePaths[fpath::DebugLog] = "%Project%/debug.log";
  CurProjectFile = programDir->File("App.vbp");
  WriteDebugLog("one");
  WriteDebugLog("two");
  EXPECT_EQ(testing::ReadFile(name), "one\r\ntwo\r\n");
  CurrentData.Settings.FilePaths[fpath::DebugLog] = "/no/such/folder/x.log";
  WriteDebugLog("ignored");  // no failure
}

// The settings name the debug log, as a person gave it: a symbolic link there
// is followed, so the line goes to the file it leads to and the link stays.
TEST_F(ErrHandlerTest, TheDebugLogFollowsALinkAtItsName) {
  const std::string real = programDir->File("real debug.log");
  const std::string link = programDir->File("debug.log");
  testing::WriteFile(real, "earlier\r\n");
  std::filesystem::create_symlink(real, link);
  CurrentData.Settings.General[gen::DebugMode] = 1;
  CurrentData.Settings.FilePaths[fpath::DebugLog] = link;
  WriteDebugLog("next");
  EXPECT_EQ(testing::ReadFile(real), "earlier\r\nnext\r\n");
  ASSERT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(std::filesystem::read_symlink(link), real);
}

TEST_F(ErrHandlerTest, StepsRetryIgnoreAndAbort) {
  int calls = 0;
  front.ExpectButton("", kRetry);
  EXPECT_TRUE(RunStep("P", [&] {
    if (++calls == 1) Raise(11);
  }));
  EXPECT_EQ(calls, 2);

  front.ExpectButton("", kIgnore);
  Steps s("P");
  bool after = false;
  EXPECT_TRUE(s.Run([] { Raise(9); }));
  EXPECT_TRUE(s.Run([&] { after = true; }));
  EXPECT_TRUE(after);
  EXPECT_FALSE(CancelFlag);

  front.ExpectButton("", kAbort);
  Steps t("P");
  bool skipped = true;
  EXPECT_FALSE(t.Run([] { throw std::runtime_error("boom"); }));
  EXPECT_FALSE(t.Run([&] { skipped = false; }));
  EXPECT_TRUE(skipped);
  EXPECT_TRUE(CancelFlag);
  EXPECT_NE(front.asked.back().text.find("\"boom\", Error Code 5"), std::string::npos);
}

}  // namespace
}  // namespace kelm
