// How the program ends when the system asks it to: SIGTERM, SIGHUP (its
// terminal closed), SIGINT (Ctrl+C in its terminal), or the desktop session
// ending.
//
// Each of the three signals means "end now", attended or not: nothing is asked
// from then on (every question is answered as its close box would answer it,
// and logged), a running operation (analysis, generation, capture, driving the
// IDE) is cancelled as its Cancel button would cancel it, open boxes and
// dialogs close, and once the operation has returned the main window's Exit
// runs without a question: unsaved work goes into a recovery copy
// (recovery_copy.h), the settings are written and the program exits. An
// operation that has not returned a second after the request is not waited
// for: the Exit runs from inside it. Further signals while the program ends
// change nothing; a signal that was ignored when the program started (nohup
// ignores SIGHUP) stays ignored.
//
// The desktop session's end asks about unsaved changes as a person's Exit does
// where the session manager lets the program talk to a person; where it does
// not, it ends the program as SIGTERM does.
#pragma once

namespace kelm {

// The system asked the program to end now: RequestEnd has run, or one of the
// signals came and RequestEnd runs once the event loop turns.
bool EndRequested();

// Ends the program as the signals ask (above). A request that comes again while
// the program ends changes nothing. Never fails.
void RequestEnd();

// What the session manager is told once the program has taken the session's
// end: release the interaction it granted, cancel the session's end.
struct SessionReply {
  bool release = false;
  bool cancel = false;
};

// The desktop session asks the program to end; interactionAllowed: the session
// manager lets the program talk to a person now. Where it does, and the
// program is not already ending, the main window's Exit runs as a person's
// Exit does, asking about unsaved changes (unattended, nobody is asked: the
// work goes into a recovery copy), and the session's end is cancelled when the
// person chose to keep working. Otherwise RequestEnd: nothing is asked. The
// interaction granted is released in every case. Never fails.
SessionReply EndForSession(bool interactionAllowed);

// Tests: how long an operation may take to return once the end was asked for,
// before the Exit runs from inside it; a negative time waits however long it
// takes, so that an operation that does not stop keeps the program running.
void SetUnwindWaitForTests(long long ms);

// Routes SIGTERM, SIGHUP and SIGINT (each one not ignored when the program
// started) and the desktop session's end requests to the calls above. A
// QApplication must exist.
void InstallShutdownHandlers();

}  // namespace kelm
