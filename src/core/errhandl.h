// The common error routine, the error log and the debug log, and the step helper
// through which procedures run under the error routine.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/errors.h"

namespace kelm {

// Answers of the error routine.
constexpr int kErrAbort = 3;
constexpr int kErrRetry = 4;
constexpr int kErrIgnore = 5;

// What the status window shows, read back into the error report.
struct StatusSnapshot {
  std::string actionLabel, action, completion;
  std::string fileLabel, file;
  std::string routineLabel, routine;
  std::string memoryLabel, memory1, memory2;
  std::string diskLabel, disk1, disk2;
  std::string timeLabel, time;
};
// The status window registers a provider while it is loaded; the provider
// returns false when it is not.
using StatusProvider = std::function<bool(StatusSnapshot&)>;
void SetStatusProvider(StatusProvider provider);

// Reports an error and returns kErrAbort, kErrRetry or kErrIgnore. Never throws.
// The entry (the message and the answer) is written to the error log once the
// box is answered, whole, in one append; the box says the message is recorded
// only where the log takes entries. Entries written while the box is up go
// after it. A box the front answers without showing it (unattended, or while
// the program ends: platform::kNotAsked) is recorded by this entry alone,
// which then opens with the front's reason, also where logging is off. An
// entry the log cannot take goes to standard error, once (WriteErrorLog).
int ErrHandler(const VBError& error, const std::string& sourceLine, const std::string& procedureName);

// The message shown for an error (without the note about the log). The project's
// name and any path in the description or the source line stand in it as
// platform::PathInMessage embeds them.
std::string ErrorMessage(const VBError& error, const std::string& sourceLine, const std::string& procedureName);

// Writes one entry of the error log (its header lines and the text); a non-zero
// closeFlag ends it with its line of 60 "=". The entry reaches the log in one
// append, so the entries of two programs writing one log never mix; one made
// while an entry of ErrHandler is open (its box up) is held and written after
// that entry (true then). The log is appended to through a
// handle of its own, never a file number, so it is written when every number is
// in use. The text is a message: a path in it is written as 1252 text
// (platform::MessageText). False when the entry could not be written to the
// log: it then goes to standard error, as UTF-8 text after a line naming the
// log and the system's reason. An empty text with closeFlag -1 writes nothing.
bool WriteErrorLog(const std::string& text, int closeFlag);
std::string ErrorLogPath();

// Appends one line to the debug log while DebugMode is on, as 1252 text like the
// error log; never fails. The settings name the debug log as a person gave it:
// a symbolic link at the name is followed, and stays.
void WriteDebugLog(const std::string& text);

// Runs one step of a procedure under the error routine: Retry runs the step
// again, Ignore goes on. Returns false on Abort, after setting CancelFlag.
bool RunStep(const std::string& procedureName, const std::function<void()>& step,
             const std::string& sourceLine = {});

// The steps of one procedure: each Run is one step; once a step was aborted the
// later ones are skipped.
class Steps {
 public:
  explicit Steps(std::string procedureName) : proc_(std::move(procedureName)) {}
  bool Run(const std::function<void()>& step, const std::string& sourceLine = {}) {
    if (aborted_) return false;
    aborted_ = !RunStep(proc_, step, sourceLine);
    return !aborted_;
  }
  bool Aborted() const { return aborted_; }

 private:
  std::string proc_;
  bool aborted_ = false;
};

}  // namespace kelm
