#include "core/errhandl.h"

#include <cstdio>
#include <vector>

#include "core/files.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

using cp1252::kCrLf;

StatusProvider& Provider() {
  static StatusProvider p;
  return p;
}

std::string StatusBlock() {
  StatusSnapshot s;
  bool loaded = false;
  if (Provider()) {
    try {
      loaded = Provider()(s);
    } catch (...) {
      loaded = false;
    }
  }
  if (!loaded) return std::string("Status Information:") + " Not Available" + kCrLf + kCrLf;
  std::string b = std::string("Status Information:") + kCrLf;
  b += s.actionLabel + ": " + s.action + ", [ " + s.completion + "] complete" + kCrLf;
  if (!s.fileLabel.empty()) b += s.fileLabel + " " + s.file + kCrLf;
  if (!s.routineLabel.empty()) b += s.routineLabel + " " + s.routine + kCrLf;
  if (!s.memory1.empty()) b += s.memoryLabel + " " + s.memory1 + ", " + s.memory2 + kCrLf;
  if (!s.disk1.empty()) b += s.diskLabel + " " + s.disk1 + ", " + s.disk2 + kCrLf;
  if (!s.time.empty()) b += s.timeLabel + " " + s.time + kCrLf + kCrLf;
  return b;
}

const char* AnswerName(int answer) {
  switch (answer) {
    case kErrAbort: return "Abort";
    case kErrRetry: return "Retry";
    default: return "Ignore";
  }
}

std::string PlatformName(int32_t id) {
  switch (id) {
    case 1: return "Windows";
    case 2: return "WinNT";
    case 3: return "Linux";
    default: return "Win32s??";
  }
}

// The line that ends a log entry.
std::string LogRule() { return std::string(60, '=') + kCrLf; }

// The header lines of a log entry.
std::string EntryHeader() {
  std::string h = std::string(kProductTitle) + kVersionText + " " + kBuildDate + " Error Log" + kCrLf;
  h += vb::FormatDate(platform::Now(), "ddd m/d/yy \\@ h:mm AM/PM") + kCrLf;
  if (!CurProjectName.empty()) h += "Processing " + platform::PathText(CurProjectFile) + kCrLf;
  std::string sp = OSVersionInfo.servicePack.substr(0, OSVersionInfo.servicePack.find('\0'));
  h += "OS Info: " + PlatformName(OSVersionInfo.platformId) + vb::Str(OSVersionInfo.majorVersion) + " ." +
       std::to_string(OSVersionInfo.minorVersion) + ", Build=" + std::to_string(OSVersionInfo.buildNumber) + " " +
       vb::Trim(sp) + kCrLf;
  return h;
}

// Appends to the error log; false, with why set to the system's reason, when
// it could not be written.
bool AppendToLog(const std::string& bytes, std::string& why) {
  try {
    return platform::AppendToFile(ErrorLogPath(), bytes, platform::LinkAtName::Replace, &why);
  } catch (const std::exception& e) {
    why = e.what();
  } catch (...) {
    why = "unknown reason";
  }
  return false;
}

// Puts an entry the error log could not take on standard error, as UTF-8 text
// with one line before it that says so and why.
void TellOnStandardError(const std::string& bytes, const std::string& why) {
  try {
    std::string text = cp1252::ToUtf8(bytes);
    size_t crlf = 0;
    while ((crlf = text.find(kCrLf, crlf)) != std::string::npos) text.erase(crlf, 1);
    if (text.empty() || text.back() != '\n') text += '\n';
    const std::string told =
        "kelm: the error log " + ErrorLogPath() + " could not take this entry (" + why + "):\n" + text;
    std::fwrite(told.data(), 1, told.size(), stderr);
    std::fflush(stderr);
  } catch (...) {
    // Standard error is the last place an entry can go.
  }
}

// Appends to the error log, or else tells the bytes on standard error; false then.
bool LogOrTell(const std::string& bytes) {
  std::string why;
  if (AppendToLog(bytes, why)) return true;
  TellOnStandardError(bytes, why);
  return false;
}

// The bytes of one entry of the log: its header lines, the text (a message,
// written as 1252 text, platform::MessageText) ending its line, and, when
// closed, its line of 60 "=".
std::string EntryBytes(std::string header, const std::string& text, bool closed) {
  const std::string logged = platform::MessageText(text);
  if (!logged.empty()) header += logged.back() == '\n' ? logged : logged + kCrLf;
  if (closed) header += LogRule();
  return header;
}

// Whether the error log takes entries now: it opens to be appended to (made
// where it is missing). Reports nothing.
bool LogTakesEntries() {
  std::string why;
  return AppendToLog({}, why);
}

// An entry of the error routine, open while its box is up: it is written once
// answered, whole, in one append, and the entries made in the meantime (the
// note of another box, an entry of an error within the box's own events) are
// held and written after it, in the order they came. Entries open within one
// another keep their order too: each goes after the one it was made in.
class OpenEntry {
 public:
  OpenEntry() : slot_(open_ > 0 ? Held().size() : kOutermost) {
    if (slot_ != kOutermost) Held().emplace_back();
    ++open_;
  }
  ~OpenEntry() {
    if (!closed_) Close({});
  }
  OpenEntry(const OpenEntry&) = delete;
  OpenEntry& operator=(const OpenEntry&) = delete;

  // The entry's bytes (none: it records nothing); the outermost entry writes
  // them, and then every entry held (what the log cannot take goes to
  // standard error).
  void Close(const std::string& bytes) {
    closed_ = true;
    --open_;
    if (slot_ != kOutermost) {
      Held()[slot_] = bytes;
      return;
    }
    if (!bytes.empty()) LogOrTell(bytes);
    std::vector<std::string> held;
    held.swap(Held());
    for (const std::string& entry : held)
      if (!entry.empty()) LogOrTell(entry);
  }

  // Writes an entry made outside the error routine: at once, or after the
  // entry that is open. False when it went to standard error.
  static bool Write(const std::string& bytes) {
    if (open_ == 0) return LogOrTell(bytes);
    Held().push_back(bytes);
    return true;
  }

 private:
  static constexpr size_t kOutermost = static_cast<size_t>(-1);
  static std::vector<std::string>& Held() {
    static std::vector<std::string> held;
    return held;
  }
  static inline int open_ = 0;
  size_t slot_;
  bool closed_ = false;
};

}  // namespace

void SetStatusProvider(StatusProvider provider) { Provider() = std::move(provider); }

std::string ErrorLogPath() { return platform::ProgramFile(kErrorLogName); }

std::string ErrorMessage(const VBError& error, const std::string& sourceLine, const std::string& procedureName) {
  std::string m = "\"" + error.Description() + "\", Error Code" + vb::Str(error.Number()) + kCrLf;
  if (!procedureName.empty())
    m += std::string(kCrLf) + "The Error Occurred in " + kShortName + "'s " + "\"" + procedureName + "\"" +
         " Procedure" + kCrLf;
  if (!sourceLine.empty())
    m += std::string(kCrLf) + "Line of " + platform::PathInMessage(CurProjectName) + " Code being Processed:" + kCrLf +
         sourceLine + kCrLf;
  m += kCrLf + StatusBlock() + kCrLf;
  m += std::string(kCrLf) + "How do you want to handle it?";
  return m;
}

int ErrHandler(const VBError& error, const std::string& sourceLine, const std::string& procedureName) {
  int answer = kErrAbort;
  try {
    const Settings& s = CurrentSettings();
    const bool logging = s.General[gen::ErrorLogging] != 0;
    const bool noStop = s.General[gen::NoStop] != 0;
    const std::string message = ErrorMessage(error, sourceLine, procedureName);
    // The entry holds the answer, which the box gives: it is written whole once
    // answered, dated when the error came; entries made while the box is up
    // go after it.
    const std::string entry = std::string(kProductTitle) + " Error trapped in error handler" + kCrLf + message;
    const std::string header = EntryHeader();
    OpenEntry open;
    // Why the box was not shown, when a front answered it itself.
    std::string notAsked;
    if (!noStop) {
      std::string shown = message;
      // The box says the message is recorded where the log takes entries.
      if (logging && LogTakesEntries())
        shown += std::string(kCrLf) + kCrLf + "Note: This message has been recorded in the error log file (" +
                 kErrorLogName + ").  Please send text, not screendumps, to tech support.";
      platform::Question q;
      q.kind = platform::QuestionKind::Message;
      q.text = shown;
      q.style = platform::mb::kAbortRetryIgnore | platform::mb::kDefaultButton2 | platform::mb::kCritical;
      q.title = std::string(kWhoops) + " -- An Unexpected Error has Occurred";
      q.extra.emplace(platform::kRecordedByAsker, "1");
      const platform::Answer a = platform::Front().Ask(q);
      answer = a.button;
      if (answer != kErrAbort && answer != kErrRetry && answer != kErrIgnore) answer = kErrAbort;
      if (const auto why = a.extra.find(platform::kNotAsked); why != a.extra.end()) notAsked = why->second;
    }
    // An error answered without being asked is recorded here, once.
    if (logging || noStop || !notAsked.empty()) {
      const std::string text =
          (notAsked.empty() ? std::string() : notAsked + ": ") + entry + "  ==> " + AnswerName(answer) + kCrLf;
      open.Close(EntryBytes(header, text, true));
      WriteDebugLog(text);
    }
  } catch (...) {
    // The error routine itself never fails: the answer stands.
  }
  return answer;
}

bool WriteErrorLog(const std::string& text, int closeFlag) {
  if (text.empty() && closeFlag == -1) return false;
  bool written = false;
  try {
    written = OpenEntry::Write(EntryBytes(EntryHeader(), text, closeFlag != 0));
    WriteDebugLog(text);
  } catch (...) {
    // The entry could not even be made: nothing is told.
  }
  return written;
}

void WriteDebugLog(const std::string& text) {
  try {
    const Settings& s = CurrentSettings();
    if (s.General[gen::DebugMode] == 0) return;
    std::string name = s.FilePaths[BatchRunning ? fpath::BatchDebugLog : fpath::DebugLog];
    if (name.empty()) return;
    name = ExpandProjectPrefix(GetPathPart(CurProjectFile, 1), name);
    // The settings name the debug log: a link there is followed.
    platform::AppendToFile(name, platform::MessageText(text) + kCrLf, platform::LinkAtName::Follow);
  } catch (...) {
  }
}

bool RunStep(const std::string& procedureName, const std::function<void()>& step, const std::string& sourceLine) {
  for (;;) {
    try {
      step();
      return true;
    } catch (const std::exception& e) {
      int answer = ErrHandler(ToVBError(e), sourceLine, procedureName);
      if (answer == kErrRetry) continue;
      if (answer == kErrIgnore) return true;
      CancelFlag = true;
      return false;
    }
  }
}

}  // namespace kelm
