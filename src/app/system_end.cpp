#include "app/system_end.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "app/file_commands.h"
#include "app/mainwindow.h"
#include "core/shell.h"
#include "platform/system.h"

namespace kelm {

namespace {

// How often the ending looks for boxes to close and for the operation to have
// returned.
constexpr int kEndTickMs = 10;
// How long an operation may take to return once cancelled before the Exit runs
// from inside it.
constexpr qint64 kUnwindMs = 1000;
// The most boxes and dialogs stacked over one another that one look closes.
constexpr int kMostStackedWindows = 32;
// The signals that end the program: SIGTERM, its terminal closed, Ctrl+C in it.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

qint64 gUnwindMs = kUnwindMs;  // < 0: an operation is waited for however long it takes
int gSignalPipe[2] = {-1, -1};
bool gEnding = false;                  // RequestEnd has run
std::atomic<bool> gSignalled = false;  // one of the signals came
bool gInExit = false;  // the Exit runs now
QElapsedTimer gSinceRequest;

// Closes the pop-up menus, boxes and dialogs that are open, from the top down.
// A dialog runs its close as its close box would (a running Generate dialog
// cancels its run); one that stays open (a box without a close box) is ended
// all the same, answering as its close box would.
void CloseOpenWindows() {
  for (int i = 0; i < kMostStackedWindows; ++i) {
    QWidget* w = QApplication::activePopupWidget();
    if (!w) w = QApplication::activeModalWidget();
    if (!w) return;
    w->close();
    if (!w->isVisible()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(w))
      dialog->done(QDialog::Rejected);
    else
      w->hide();
  }
}

// Code called from the program's own event loop, not from a dialog's or a box's
// loop nor from a wait inside an operation.
bool AtTopLevel() { return QThread::currentThread()->loopLevel() <= 1 && platform::PumpDepth() == 0; }

void EndTick() {
  // An operation that started anew (clearing the flag) stops too.
  CancelFlag = true;
  CloseOpenWindows();
  if (gInExit || !MainForm || MainForm->Unloaded()) return;
  if (!AtTopLevel() && (gUnwindMs < 0 || gSinceRequest.elapsed() < gUnwindMs)) return;
  // The Exit asks nothing now; a close already under way is let finish, and the
  // next look runs the Exit again while the window is still there.
  gInExit = true;
  MainForm->CloseOnRequest(Requester::kSystem);
  gInExit = false;
}

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler sets CancelFlag and gSignalled");

// A running operation that does not let events run for a while (a pass of an
// analysis) stops at its next look at the flag; the event loop then takes the
// request. A question asked before that is answered without being shown.
void OnSignal(int) {
  const int interrupted = errno;  // of the code the signal interrupted
  gSignalled = true;
  CancelFlag = true;
  const char c = 1;
  [[maybe_unused]] auto n = ::write(gSignalPipe[1], &c, 1);
  errno = interrupted;
}

}  // namespace

bool EndRequested() { return gEnding || gSignalled; }

void SetUnwindWaitForTests(long long ms) { gUnwindMs = ms; }

void RequestEnd() {
  if (gEnding) return;
  gEnding = true;
  gSinceRequest.start();
  auto* ticker = new QTimer(qApp);
  QObject::connect(ticker, &QTimer::timeout, qApp, [] { EndTick(); });
  ticker->start(kEndTickMs);
  EndTick();
}

SessionReply EndForSession(bool interactionAllowed) {
  SessionReply reply;
  reply.release = interactionAllowed;
  if (!interactionAllowed || EndRequested() || !MainForm) {
    RequestEnd();
    return reply;
  }
  reply.cancel = !MainForm->CloseOnRequest(Requester::kSession) && !EndRequested();
  return reply;
}

void InstallShutdownHandlers() {
  if (gSignalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, gSignalPipe) == 0) {
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
      char drained[64];
      while (::read(gSignalPipe[0], drained, sizeof drained) > 0) {
      }
      RequestEnd();
    });
    // The handler stays for every later signal, and none of the three
    // interrupts it.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (const int signal : kEndSignals) sigaddset(&sa.sa_mask, signal);
    sa.sa_flags = SA_RESTART;
    for (const int signal : kEndSignals) {
      // One ignored by whoever started the program (nohup, trap '' INT) stays so.
      struct sigaction inherited {};
      if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
      sigaction(signal, &sa, nullptr);
    }
  }
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager& manager) {
    // Interaction is not even asked for once the program ends.
    const SessionReply reply = EndForSession(!EndRequested() && manager.allowsInteraction());
    if (reply.release) manager.release();
    if (reply.cancel) manager.cancel();
  });
}

}  // namespace kelm
