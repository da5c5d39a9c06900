// Why a generation run did not complete, as the run knows it and every caller
// tells it: the output file it stopped at and the reason. And the output files
// of a run that fail: each is told once through the error routine, naming the
// file and the system's reason, and recorded as the run's stop.
#pragma once
#include <string>

namespace kelm {

enum class RunStopKind {
  None,         // the run completed
  Cancelled,    // cancelled, or an error answered Abort
  NotOpened,    // an output file could not be opened (or was refused)
  NotWritten,   // a write to an output file failed
  NotReplaced,  // the run's output could not take the place of the old one
  Refused,      // the run was refused before anything was written (reason: the whole refusal)
};

struct RunStop {
  RunStopKind kind = RunStopKind::None;
  std::string file;    // the output file (its final path, a path's bytes); empty when cancelled
  std::string reason;  // the system's reason (or the refusal), as message text; may be empty
};

// Records a stop unless the run already has one: the first cause is the one told.
void NoteRunStop(RunStop& stop, RunStopKind kind, const std::string& file, const std::string& reason);

// The stop as a person reads it, the path as platform::PathInMessage embeds it:
// "PATH could not be opened: Permission denied", "PATH could not be written: No
// space left on device", "PATH cannot be replaced", "cancelled"; a refusal as it
// was told; "" for None.
std::string RunStopMessage(const RunStop& stop);

// Opens an output file of the run under the name it is written under
// (OpenStagedOutput) for output. A failure is told through the error routine
// under proc, naming finalPath with the system's reason: Retry opens again,
// Abort sets CancelFlag; without a file the stop is recorded as NotOpened. The
// file number, or 0 when no file is open.
int OpenRunOutput(const std::string& finalPath, const char* proc, RunStop& stop);

// A write to the output file finalPath that failed for the system's reason
// systemError (an errno value): records the stop as NotWritten, tells it once
// through the error routine under proc, naming the file and the reason, and
// sets CancelFlag whatever the answer: a file that lost bytes cannot be
// completed, so the run ends there. The caller closes the file and writes
// nothing more to it.
void ReportFailedWrite(const std::string& finalPath, int systemError, const char* proc, RunStop& stop);

}  // namespace kelm
