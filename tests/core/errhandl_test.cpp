// The error routine: message texts, answers, the error log (or standard error), NoStop, the debug log.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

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
  // The log took entries when the box was shown, and none once it was
  // answered: nothing of the entry is in the log, all of it on standard error.
  platform::SetAppendFaultForTests(2);
  front.ExpectButton("Note: This message has been recorded", kAbort);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ErrHandler(error, "", "X"), kErrAbort);
  const std::string told = ::testing::internal::GetCapturedStderr();
  platform::SetAppendFaultForTests(0);
  EXPECT_EQ(Log(), "");
  EXPECT_NE(told.find("Error trapped in error handler\n"), std::string::npos) << told;
  EXPECT_NE(told.find("  ==> Abort\n"), std::string::npos) << told;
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

// A front that answers the error box without showing it, as one does while
// the program ends, and meanwhile has entries written: the note of another
// box, and the entry of an error that comes within the box's own events, whose
// box it shows (answered Ignore).
class EndingFront : public platform::DialogFront {
 public:
  platform::Answer Ask(const platform::Question& q) override {
    platform::Answer a;
    a.button = kIgnore;
    if (q.text.find("Disk full") != std::string::npos) return a;
    WriteErrorLog("Not asked while the program ends: Another box\r\nA note  ==> OK", 1);
    ErrHandler(VBError(61, "Disk full"), "", "Inner");
    a.button = platform::EscapeAnswer(q.style);
    a.extra.emplace(platform::kNotAsked, "Not asked while the program ends");
    return a;
  }
};

// Every entry stands whole, one after another: its header begins it, its own
// line of 60 "=" ends it, and one written while an error's box is up goes
// after that error's entry, not inside it. An error answered without being
// asked is recorded once, by the error routine, with the front's reason, also
// where logging is off.
TEST_F(ErrHandlerTest, EveryEntryStandsWholeOneAfterAnother) {
  for (const bool logging : {true, false}) {
    SCOPED_TRACE(logging ? "logging" : "logging off");
    CurrentData.Settings.General[gen::ErrorLogging] = logging ? 1 : 0;
    std::filesystem::remove(platform::ProgramFile("KELMERR.LOG"));
    EndingFront ending;
    const platform::ScopedFront scoped(&ending);
    EXPECT_EQ(ErrHandler(error, "", "Outer"), kErrAbort);
    const std::string log = Log();
    const std::string rule = std::string(60, '=') + "\r\n";
    std::vector<std::string> entries;
    for (size_t at = 0; at < log.size();) {
      const size_t end = log.find(rule, at);
      ASSERT_NE(end, std::string::npos) << log.substr(at);
      entries.push_back(log.substr(at, end + rule.size() - at));
      at = end + rule.size();
    }
    // The outer error, the note, then the inner error (which was asked: logged
    // only where logging is on).
    ASSERT_EQ(entries.size(), logging ? 3u : 2u) << log;
    for (const std::string& entry : entries) {
      EXPECT_EQ(entry.find(header), 0u) << entry;
      EXPECT_EQ(Occurrences(entry, "Error Log\r\n"), 1u) << entry;
    }
    EXPECT_EQ(entries[0].find(header + osLine +
                              "Not asked while the program ends: VB Scrivane Error trapped in error handler\r\n"
                              "\"File not found\", Error Code 53"),
              0u)
        << entries[0];
    EXPECT_NE(entries[0].find("How do you want to handle it?  ==> Abort\r\n" + rule), std::string::npos) << entries[0];
    EXPECT_NE(entries[1].find("Another box\r\nA note  ==> OK"), std::string::npos) << entries[1];
    if (logging) {
      EXPECT_NE(entries[2].find("\"Disk full\", Error Code 61"), std::string::npos) << entries[2];
      EXPECT_NE(entries[2].find("  ==> Ignore"), std::string::npos) << entries[2];
    }
    // Recorded once.
    EXPECT_EQ(Occurrences(log, "\"File not found\""), 1u) << log;
  }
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
