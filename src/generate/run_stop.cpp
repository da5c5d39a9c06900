#include "generate/run_stop.h"

#include <exception>

#include "core/errhandl.h"
#include "core/shell.h"
#include "generate/generate_run.h"
#include "platform/channels.h"
#include "platform/errors.h"
#include "platform/message_text.h"

namespace kelm {

void NoteRunStop(RunStop& stop, RunStopKind kind, const std::string& file, const std::string& reason) {
  if (stop.kind != RunStopKind::None) return;
  stop = RunStop{kind, file, reason};
}

std::string RunStopMessage(const RunStop& stop) {
  const char* what = nullptr;
  switch (stop.kind) {
    case RunStopKind::None: return {};
    case RunStopKind::Cancelled: return "cancelled";
    case RunStopKind::Refused: return stop.reason;
    case RunStopKind::NotOpened: what = " could not be opened"; break;
    case RunStopKind::NotWritten: what = " could not be written"; break;
    case RunStopKind::NotReplaced: what = " cannot be replaced"; break;
  }
  return platform::PathInMessage(stop.file) + what + (stop.reason.empty() ? std::string() : ": " + stop.reason);
}

int OpenRunOutput(const std::string& finalPath, const char* proc, RunStop& stop) {
  // Two files of one run never share a name: the staging refuses the second,
  // told as the error it is.
  std::string refusal;
  bool refused = false;
  const bool checked = RunStep(proc, [&] {
    try {
      CheckStagedOutput(finalPath);
    } catch (const std::exception& e) {
      refusal = ToVBError(e).Description();
      refused = true;
      throw;
    }
  });
  if (!checked || refused) {
    NoteRunStop(stop, RunStopKind::NotOpened, finalPath, refusal);
    return 0;
  }
  for (;;) {
    int number = err::kPathFileAccess;
    std::string reason;
    try {
      const int f = platform::FreeFile();
      OpenStagedOutput(f, finalPath);
      return f;
    } catch (const platform::FileError& e) {
      number = e.Number();
      reason = platform::SystemErrorText(e.SystemError());
    } catch (const std::exception& e) {
      const VBError error = ToVBError(e);
      number = error.Number();
      reason = error.Description();
    }
    // The file is told by the name it takes, not the temporary one it is written under.
    const RunStop failed{RunStopKind::NotOpened, finalPath, reason};
    const int answer = ErrHandler(VBError(number, RunStopMessage(failed)), "", proc);
    if (answer == kErrRetry) continue;
    if (answer == kErrAbort) CancelFlag = true;
    NoteRunStop(stop, failed.kind, failed.file, failed.reason);
    return 0;
  }
}

void ReportFailedWrite(const std::string& finalPath, int systemError, const char* proc, RunStop& stop) {
  const RunStop failed{RunStopKind::NotWritten, finalPath, platform::SystemErrorText(systemError)};
  NoteRunStop(stop, failed.kind, failed.file, failed.reason);
  ErrHandler(VBError(platform::WriteErrorNumber(systemError), RunStopMessage(failed)), "", proc);
  CancelFlag = true;
}

}  // namespace kelm
