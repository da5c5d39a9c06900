// SIGTERM, SIGHUP and SIGINT end the real program in every state, attended or
// not, asking nothing: with unsaved work, with a question, an Abort/Retry/Ignore
// box (answered Abort, as its close box would) or the Generate dialog open,
// during a generation, an analysis or a capture, during work that lets no
// events run (each of which stops by itself), and during work that never stops
// (the end goes on from inside it a moment later). The work goes into a
// recovery copy beside its file, the files of the work are left as they were
// (byte for byte and with their times), a cancelled generation leaves the old
// output alone and no temporary behind, a second signal while the copy is
// written changes nothing, and the instance lock goes. The desktop session's
// end that lets nobody be asked ends the program so too, without cancelling the
// session's end. A signal ignored when the program started stays ignored; a
// question of the start-up after the signal is answered without being shown.
//
// The program under test is this test's own executable started as the program
// (the same run as kelm6's, see RunProgram): once its main window is up it opens
// a copy of the sample project or a template, changes it, brings itself into the
// state the test asks for and tells the test so by writing a file.
#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include "analysis/project_state_file.h"
#include "app/bitmap_generate.h"
#include "app/capture_window.h"
#include "app/dialog_base.h"
#include "app/file_commands.h"
#include "app/generate_dialog.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/recovery_copy.h"
#include "app/startup.h"
#include "app/status_window.h"
#include "app/system_end.h"
#include "core/shell.h"
#include "generate/bitmap_files.h"
#include "generate/genstate.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "program_run.h"
#include "template/files.h"
#include "template/records.h"

namespace {

constexpr const char* kAidVariable = "KELM_TEST_UNSAVED_WORK_MARKER";
constexpr const char* kWorkVariable = "KELM_TEST_UNSAVED_WORK";
constexpr const char* kStateVariable = "KELM_TEST_END_STATE";
// The signal the test sends; the program raises it once more while it saves its
// recovery copy.
constexpr const char* kSignalVariable = "KELM_TEST_END_SIGNAL";
// Set to a signal: the program raises it before its start-up, with no work.
constexpr const char* kSignalAtStartVariable = "KELM_TEST_SIGNAL_BEFORE_STARTUP";
// Set: no file of the recovery copy can be written (as in a folder that cannot
// be written), neither its analysis nor the copy itself.
constexpr const char* kCopyFailsVariable = "KELM_TEST_COPY_FAILS";
// Set: the program waits for an operation to stop however long it takes, so an
// operation that does not stop by itself keeps it running.
constexpr const char* kWaitForeverVariable = "KELM_TEST_END_WAITS";
constexpr const char* kEdit = "An edit never saved";
// The program's side never holds a state longer than this waiting for the signal.
constexpr qint64 kMostHoldMs = 120000;

using kelm::testing::ReadAll;

// The states the program is brought into before the signal.
namespace endstate {
constexpr const char* kIdle = "idle";                       // the main window, nothing open
constexpr const char* kQuestion = "question";               // a person's Exit asks about unsaved changes
constexpr const char* kGenerateDialog = "generate-dialog";  // the Generate dialog is open
constexpr const char* kGenerating = "generating";           // a generation runs
constexpr const char* kAnalysing = "analysing";             // an analysis runs
constexpr const char* kBusy = "busy";  // an operation that lets no events run, as a pass of an analysis
constexpr const char* kCapture = "capture";  // the capture window waits for a person to capture forms
constexpr const char* kStuck = "stuck";      // an operation that never looks whether it should stop
constexpr const char* kAbortBox = "abort-box";         // a message box with Abort, Retry and Ignore
constexpr const char* kOwnAbortBox = "own-abort-box";  // the program's own box with them
constexpr const char* kSessionEnd = "session-end";     // the desktop session ends, letting nobody be asked
}  // namespace endstate

// What the program adds to the marker after the state's line.
constexpr const char* kRaisedNote = "raised again";  // the signal, while the copy is saved
constexpr const char* kAnsweredNote = "answered ";   // the box's answer follows
constexpr const char* kSessionNote = "session ";     // "release" and "cancel" with 0 or 1 follow
// What the test writes into the marker to have the session end.
constexpr const char* kGo = "go";

// ---------------------------------------------------------------- the program's side

QString gMarker, gState;

void WriteMarker(const QByteArray& text) {
  QFile up(gMarker);
  if (up.open(QIODevice::WriteOnly)) up.write(text);
}

// A line added to the marker.
void AddNote(const QByteArray& note) {
  QFile up(gMarker);
  if (up.open(QIODevice::Append)) up.write("\n" + note);
}

// Keeps the operation that runs where it is, its events going, until the
// program has been asked to end: the signal lands while the operation runs.
void HoldUntilTheEnd() {
  QElapsedTimer held;
  held.start();
  while (!kelm::EndRequested() && held.elapsed() < kMostHoldMs) {
    kelm::platform::PumpEvents();
    QThread::msleep(1);
  }
}

// Answers a box Yes (or OK).
void PressYes(QWidget* box) {
  for (QPushButton* button : box->findChildren<QPushButton*>()) {
    const QString caption = button->text().remove('&');
    if (caption == "Yes" || caption == "OK") {
      button->click();
      return;
    }
  }
}

// Looks at what the program shows and moves it on to the state asked for;
// there it writes the marker (and holds a running operation).
void Watch() {
  using namespace kelm;
  static bool busy = false, pressed = false, told = false;
  if (busy || told) return;
  busy = true;
  QWidget* modal = QApplication::activeModalWidget();
  auto* generate = dynamic_cast<frmGenerate*>(modal);
  const bool asks = gState == endstate::kQuestion || gState == endstate::kAbortBox || gState == endstate::kOwnAbortBox;
  if (asks && modal && !generate) {
    told = true;
    WriteMarker("asking");
  } else if (gState == endstate::kGenerateDialog && generate) {
    told = true;
    WriteMarker("dialog");
  } else if (gState == endstate::kGenerating && pressed && modal && !generate) {
    PressYes(modal);  // a question of the run's, should one come
  } else if (gState == endstate::kGenerating && generate) {
    if (generate->Running()) {
      told = true;
      WriteMarker("generating");
      HoldUntilTheEnd();
    } else if (!pressed) {
      // Pressed once this look is over, so that the looks go on during the run.
      pressed = true;
      QTimer::singleShot(0, generate, [generate] { generate->PressCommand(gencmd::Generate); });
    }
  } else if (gState == endstate::kCapture) {
    if (auto* run = dynamic_cast<frmRun*>(modal); run && !pressed) {
      // The program to run for the capture: one that is there.
      pressed = true;
      run->PathBox()->setText("/bin/true");
      QTimer::singleShot(0, run, [run] { run->PressCommand(cmdidx::OK); });
    } else if (pressed && !modal) {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == kCaptureForm && window->isVisible()) {
          told = true;
          WriteMarker("capture");
        }
    }
  } else if (gState == endstate::kAnalysing) {
    if (auto* dialog = dynamic_cast<DialogBase*>(modal)) {
      // The Code Analysis dialog, as it is.
      QTimer::singleShot(0, dialog, [dialog] { dialog->PressCommand(cmdidx::OK); });
    } else if (StatusForm() && StatusForm()->isVisible()) {
      told = true;
      WriteMarker("analysing");
      HoldUntilTheEnd();
    }
  }
  busy = false;
}

// Opens the work (the sample project beside the marker, or a template written
// there first), changes it, and starts what brings the program into its state.
void MakeUnsavedWork() {
  using namespace kelm;
  gMarker = qEnvironmentVariable(kAidVariable);
  gState = qEnvironmentVariable(kStateVariable, endstate::kIdle);
  const std::string marker = platform::PathFromQString(gMarker);
  const std::string folder = marker.substr(0, marker.find_last_of('/') + 1);
  const bool copyFails = qEnvironmentVariableIsSet(kCopyFailsVariable);
  if (const int signal = qEnvironmentVariableIntValue(kSignalVariable)) {
    // The second signal comes while the program ends, however soon after the
    // first: none merges with it.
    ini::SetWriteFaultHook([signal, copyFails](ini::WriteStep step, const std::string& file) {
      static bool raised = false;
      const bool copy = step == ini::WriteStep::Save && file.ends_with(kRecoverySuffix);
      if (copy && !raised) {
        raised = true;
        ::raise(signal);
        AddNote(kRaisedNote);
      }
      return !(copy && copyFails);
    });
  }
  if (copyFails) {
    SetPairedSaveHookForTests([](PairedSaveStep step, const std::string& file) {
      return step != PairedSaveStep::WritePending || !file.ends_with(kRecoverySuffix);
    });
  }
  if (qEnvironmentVariable(kWorkVariable) == "project") {
    LoadFile(folder + "StockKeeper.kmd");
  } else if (qEnvironmentVariable(kWorkVariable) == "defaults") {
    // The default template, edited while nothing is loaded.
  } else {
    TemplateData copy = CurrentData;
    GetPut_DataToDisk(1, copy, folder + "T.kmt", kTemplateFile, 0, 0);
    LoadFile(folder + "T.kmt");
  }
  CurrentData.Info.Info[2] = kEdit;
  CurrentData.Changed[cat::Styles] = 1;
  if (gState == endstate::kSessionEnd) {
    // The session ends once the test has looked at the files.
    WriteMarker("session");
    auto* wait = new QTimer(qApp);
    QObject::connect(wait, &QTimer::timeout, qApp, [wait] {
      if (ReadAll(gMarker) != kGo) return;
      wait->stop();
      const SessionReply reply = EndForSession(false);
      AddNote(kSessionNote + QByteArray("release ") + QByteArray::number(reply.release) + " cancel " +
              QByteArray::number(reply.cancel));
    });
    wait->start(10);
    return;
  }
  if (gState == endstate::kIdle) {
    WriteMarker(LoadState == loadstate::kProject    ? "project"
                : LoadState == loadstate::kTemplate ? "template"
                                                    : "defaults");
    return;
  }
  if (gState == endstate::kStuck) {
    // Lets events run, but stops only when the window is gone.
    WriteMarker("stuck");
    QElapsedTimer stuck;
    stuck.start();
    while (MainForm && !MainForm->Unloaded() && stuck.elapsed() < kMostHoldMs) {
      platform::PumpEvents();
      QThread::msleep(1);
    }
    return;
  }
  if (gState == endstate::kBusy) {
    // Busy until the operation is cancelled, looking at nothing but the flag.
    WriteMarker("busy");
    QElapsedTimer busy;
    busy.start();
    while (!CancelFlag && busy.elapsed() < kMostHoldMs) {
    }
    return;
  }
  // A look at every turn of the event loop, also within the few of a short run.
  auto* watch = new QTimer(qApp);
  QObject::connect(watch, &QTimer::timeout, qApp, Watch);
  watch->start(0);
  if (gState == endstate::kQuestion) MainForm->FileMenuClick(filemenu::kExit);
  if (gState == endstate::kAbortBox || gState == endstate::kOwnAbortBox) {
    platform::Question q;
    q.kind = gState == endstate::kAbortBox ? platform::QuestionKind::Message : platform::QuestionKind::MyMessage;
    q.title = "Whoops";
    q.text = "Something went wrong.";
    q.style = platform::mb::kAbortRetryIgnore | platform::mb::kCritical;
    AddNote(kAnsweredNote + QByteArray::number(platform::Front().Ask(q).button));
  }
  if (gState == endstate::kGenerateDialog || gState == endstate::kGenerating) {
    // The copied sources are newer than the analysis: no warning about it; and
    // the earlier document is written over without the question, which an
    // unattended run would answer No.
    CurrentSettings().MsgState[5] = 1;
    for (int mode = kDocument; mode <= kHypertext; ++mode)
      CurrentData.Settings.Output.Processing[static_cast<size_t>(mproc::OverwritePrompt * 2 + mode)] = 0;
    MainForm->CommandClick(mainbutton::Generate);
  }
  if (gState == endstate::kAnalysing) MainForm->CommandClick(mainbutton::Analyze);
  if (gState == endstate::kCapture) GenerateBitmaps(bmpkind::Runtime);
}

}  // namespace

// ---------------------------------------------------------------- the test's side

class SystemEndTest : public QObject {
  Q_OBJECT

  // Each file under a folder with its bytes and modification time.
  using FolderState = QMap<QString, QPair<QByteArray, QDateTime>>;

  struct Run : kelm::testing::ProgramInstallation {
    QProcess program;
    QString work = File("work");
    QString marker = work + "/up";
    QString output = work + "/Kelm/Docs";
    FolderState before;

    // The sample project in a folder of its own with an earlier document in its
    // output folder, every file an hour old, so that any write shows in its time.
    Run() {
      QDir().mkpath(output);
      QDirIterator sample(QStringLiteral(KELM_DATA_DIR) + "/Sample", QDir::Files);
      while (sample.hasNext()) {
        const QString from = sample.next();
        QFile::copy(from, work + "/" + QFileInfo(from).fileName());
      }
      QFile old(output + "/StockKeeper.rtf");
      if (old.open(QIODevice::WriteOnly)) old.write("{\\rtf1 an earlier document}");
      old.close();
      QDirIterator all(work, QDir::Files, QDirIterator::Subdirectories);
      while (all.hasNext()) {
        QFile file(all.next());
        if (file.open(QIODevice::ReadWrite))
          file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
      }
    }
    // Hidden files (a run's temporaries) included.
    FolderState State() const {
      FolderState files;
      QDirIterator all(work, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
      while (all.hasNext()) {
        const QFileInfo info(all.next());
        if (info.filePath() != marker)
          files[QDir(work).relativeFilePath(info.filePath())] = {ReadAll(info.filePath()), info.lastModified()};
      }
      return files;
    }
    static QString Differences(const FolderState& a, const FolderState& b) {
      QStringList names;
      for (auto it = a.begin(); it != a.end(); ++it)
        if (!b.contains(it.key()) || b[it.key()] != it.value()) names << it.key();
      for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key())) names << it.key();
      return names.join(", ");
    }
    // The signal that ends the program (none: the session's end); one ignored
    // when it starts (none: the three end it).
    int signal = SIGTERM, ignoredAtStart = 0;

    void Start(const QString& kind, const QString& state, const QStringList& arguments) {
      env.insert(kAidVariable, marker);
      env.insert(kSignalVariable, QString::number(signal));
      // Every operation must stop by itself, but one that never looks.
      if (state != endstate::kStuck) env.insert(kWaitForeverVariable, "1");
      env.insert(kWorkVariable, kind);
      env.insert(kStateVariable, state);
      program.setProcessEnvironment(env);
      program.setStandardInputFile(QProcess::nullDevice());
      // Whatever the test was started with.
      program.setChildProcessModifier([ignored = ignoredAtStart] {
        for (const int s : {SIGTERM, SIGHUP, SIGINT}) ::signal(s, s == ignored ? SIG_IGN : SIG_DFL);
      });
      program.start(QCoreApplication::applicationFilePath(), arguments);
      QVERIFY(program.waitForStarted());
      // Up, with its work unsaved, in its state.
      QTRY_VERIFY_WITH_TIMEOUT(!ReadAll(marker).isEmpty(), 30000);
      before = State();
    }
    // The signal (the program raises it once more while it ends), or the
    // session's end; the program must end by itself, without anyone answering a
    // box, leaving the files of its work as they were and its work in the copy,
    // with note added to the marker.
    void EndAndExpectTheCopy(const QStringList& copies, const QByteArray& note = {}) {
      QElapsedTimer ending;
      ending.start();
      if (signal != 0) {
        ::kill(static_cast<pid_t>(program.processId()), signal);
      } else {
        QFile go(marker);
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.write(kGo);
      }
      QVERIFY2(program.waitForFinished(30000), "the program did not end");
      qInfo("ended %lld ms after the request", static_cast<long long>(ending.elapsed()));
      QCOMPARE(program.exitStatus(), QProcess::NormalExit);
      QCOMPARE(program.exitCode(), 0);
      const QByteArray notes = ReadAll(marker);
      if (signal != 0) QVERIFY2(notes.contains(kRaisedNote), notes.constData());
      if (!note.isEmpty()) QVERIFY2(notes.contains(note), notes.constData());
      FolderState after = State();
      for (const QString& copy : copies) QVERIFY2(after.remove(copy) == 1, qPrintable(copy + " was not written"));
      QVERIFY2(after == before, qPrintable("files of the work changed: " + Differences(before, after)));
      QVERIFY(ReadAll(work + "/" + copies.first()).contains(kEdit));
      const QByteArray log = ReadAll(File("KELMERR.LOG"));
      QVERIFY2(log.contains("they are kept in the recovery copy " + QFile::encodeName(work + "/" + copies.first())),
               log.constData());
      QVERIFY2(log.count("they are kept in the recovery copy ") == 1, log.constData());
      QVERIFY2(!log.contains("Please confirm"), log.constData());
      QVERIFY(ReadAll(File("KELM.INI")).contains("[General]\r\n"));
      QVERIFY2(!QFile::exists(runtimeDir.filePath("kelm6.lock")), "the instance lock was left");
    }
  };

 private slots:
  void aSignalEndsTheProgramAskingNothingAndKeepsTheWork_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QByteArray>("note");  // what the program tells besides
    const QStringList project = {"StockKeeper.kmd.unsaved", "StockKeeper.kmb.unsaved"};
    const QStringList attended, unattended = {"/NOS"};
    const QByteArray none, abort = kAnsweredNote + QByteArray::number(kelm::platform::mb::kAbort);
    const std::pair<int, const char*> endSignals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    for (const auto& [signal, name] : endSignals) {
      const auto row = [name](const char* what) -> QTestData& { return QTest::addRow("%s, %s", name, what); };
      row("project, /NOS") << signal << "project" << endstate::kIdle << unattended << project << none;
      row("project, attended") << signal << "project" << endstate::kIdle << attended << project << none;
      row("generating, attended") << signal << "project" << endstate::kGenerating << attended << project << none;
      row("analysing, attended") << signal << "project" << endstate::kAnalysing << attended << project << none;
    }
    const auto row = [](const char* what) -> QTestData& { return QTest::addRow("SIGTERM, %s", what); };
    row("template, attended") << SIGTERM << "template" << endstate::kIdle << attended << QStringList{"T.kmt.unsaved"}
                              << none;
    row("a question open") << SIGTERM << "project" << endstate::kQuestion << attended << project << none;
    row("an Abort/Retry/Ignore box open") << SIGTERM << "project" << endstate::kAbortBox << attended << project
                                          << abort;
    row("the program's own Abort/Retry/Ignore box open")
        << SIGTERM << "project" << endstate::kOwnAbortBox << attended << project << abort;
    row("the Generate dialog open") << SIGTERM << "project" << endstate::kGenerateDialog << attended << project
                                    << none;
    row("generating, /NOS") << SIGTERM << "project" << endstate::kGenerating << unattended << project << none;
    row("busy without events") << SIGTERM << "project" << endstate::kBusy << attended << project << none;
    row("capturing") << SIGTERM << "project" << endstate::kCapture << attended << project << none;
    row("an operation that does not stop") << SIGTERM << "project" << endstate::kStuck << attended << project
                                           << none;
  }
  void aSignalEndsTheProgramAskingNothingAndKeepsTheWork() {
    QFETCH(int, signal);
    QFETCH(QString, kind);
    QFETCH(QString, state);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, copies);
    QFETCH(QByteArray, note);
    Run run;
    run.signal = signal;
    run.Start(kind, state, arguments);
    run.EndAndExpectTheCopy(copies, note);
  }

  // A recovery copy that cannot be written: the program ends all the same
  // and says so, and every entry of the error log stands whole, one after
  // another (its header first, its own line of 60 "=" last), each error
  // recorded once, by the error routine, with why it was not asked.
  void aCopyThatCannotBeWrittenLeavesWholeLogEntries() {
    Run run;
    run.env.insert(kCopyFailsVariable, "1");
    run.Start("project", endstate::kIdle, {});
    ::kill(static_cast<pid_t>(run.program.processId()), SIGTERM);
    QVERIFY2(run.program.waitForFinished(30000), "the program did not end");
    QCOMPARE(run.program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.program.exitCode(), 0);
    QVERIFY2(run.State() == run.before, "files of the work changed");
    const QByteArray log = ReadAll(run.File("KELMERR.LOG"));
    const QByteArray rule = QByteArray(60, '=') + "\r\n";
    const QByteArray opening = "VB Scrivane 1.03  6/19/2001 Error Log\r\n";
    QList<QByteArray> entries;
    for (qsizetype at = 0; at < log.size();) {
      const qsizetype end = log.indexOf(rule, at);
      QVERIFY2(end >= 0, log.mid(at).constData());
      entries << log.mid(at, end + rule.size() - at);
      at = end + rule.size();
    }
    for (const QByteArray& entry : entries) {
      QVERIFY2(entry.startsWith(opening.left(12)), entry.constData());
      QVERIFY2(entry.count("Error Log\r\n") == 1, entry.constData());
    }
    // The analysis, then the copy without it, each an error not asked.
    QVERIFY2(log.count("Not asked while the program ends: VB Scrivane Error trapped in error handler\r\n") == 2,
             log.constData());
    QVERIFY2(log.count("StockKeeper.kmb.unsaved could not be written") == 1, log.constData());
    QVERIFY2(log.count("StockKeeper.kmd.unsaved could not be written") == 2, log.constData());
    QVERIFY2(!log.contains("Whoops!"), log.constData());
    QVERIFY2(entries.last().contains("the recovery copy " + QFile::encodeName(run.work) +
                                     "/StockKeeper.kmd.unsaved could not be written; the changes are lost."),
             log.constData());
  }

  // kelm5 and kelm6 with unsaved work of one file (a project, or the default
  // template in the program's folder they share), ended at the same moment:
  // both keep their work, each in a copy of its own with its own whole
  // analysis, whichever comes second to a name, and the log says nothing is
  // lost. (Whether the two meet at a name depends on the moment; the test
  // that drives them to meet is in recovery_copy_test.)
  void twoProgramsEndedTogetherEachKeepTheirWork_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("project") << "project";
    QTest::newRow("default template") << "defaults";
  }
  void twoProgramsEndedTogetherEachKeepTheirWork() {
    QFETCH(QString, kind);
    Run run;
    run.signal = 0;  // the test ends them itself
    // The second program: its own instance lock, its own marker.
    QTemporaryDir otherRuntime;
    QFile::setPermissions(otherRuntime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess other;
    QProcessEnvironment env = run.env;
    env.insert(kAidVariable, run.work + "/up2");
    env.insert(kWorkVariable, kind);
    env.insert("XDG_RUNTIME_DIR", otherRuntime.path());
    other.setProcessEnvironment(env);
    other.setStandardInputFile(QProcess::nullDevice());
    other.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(other.waitForStarted());
    run.Start(kind, endstate::kIdle, {});
    QTRY_VERIFY_WITH_TIMEOUT(!ReadAll(run.work + "/up2").isEmpty(), 30000);
    ::kill(static_cast<pid_t>(run.program.processId()), SIGTERM);
    ::kill(static_cast<pid_t>(other.processId()), SIGTERM);
    for (QProcess* program : {&run.program, &other}) {
      QVERIFY2(program->waitForFinished(30000), "a program did not end");
      QCOMPARE(program->exitStatus(), QProcess::NormalExit);
      QCOMPARE(program->exitCode(), 0);
    }
    const QByteArray log = ReadAll(run.File("KELMERR.LOG"));
    QVERIFY2(log.count("they are kept in the recovery copy ") == 2, log.constData());
    QVERIFY2(!log.contains("lost"), log.constData());
    QVERIFY2(!log.contains("Error trapped"), log.constData());
    const QString folder = kind == "project" ? run.work : run.programDir.path();
    const QString file = folder + (kind == "project" ? "/StockKeeper.kmd" : "/Defaults.ini");
    for (const QString& copy : {file + ".unsaved", file + ".2.unsaved"}) {
      QVERIFY2(ReadAll(copy).contains(kEdit), qPrintable(copy));
      if (kind != "project") continue;
      // Its own analysis, whole, at its name.
      const std::string path = kelm::platform::PathFromQString(copy);
      const std::string analysis = kelm::RecoveryCopyPath(
          kelm::platform::PathFromQString(run.work + "/StockKeeper.kmb"), copy.endsWith(".2.unsaved") ? 2 : 1);
      QVERIFY(QFile::exists(QString::fromStdString(analysis)));
      QCOMPARE(kelm::WherePairedDataStand(analysis, kelm::SavedVBDataStamp(path)), kelm::PairedDataAt::kName);
    }
    QVERIFY(!QFile::exists(file + ".3.unsaved"));
  }

  // NoStop stored in the settings file makes the run unattended as /NOS does.
  void sigtermWithATemplateUnderStoredNoStopKeepsItInARecoveryCopy() {
    Run run;
    QFile ini(run.File("KELM.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\r\nNoStop=Yes\r\nInit=103\r\n");
    ini.close();
    run.Start("template", endstate::kIdle, {});
    run.EndAndExpectTheCopy({"T.kmt.unsaved"});
  }

  // Attended, the session's end where the session manager lets nobody be asked
  // asks nothing and does not cancel the session's end.
  void sessionEndWhereNobodyMayBeAskedEndsAsSigtermDoes() {
    Run run;
    run.signal = 0;
    run.Start("project", endstate::kSessionEnd, {});
    run.EndAndExpectTheCopy({"StockKeeper.kmd.unsaved", "StockKeeper.kmb.unsaved"},
                            QByteArray(kSessionNote) + "release 0 cancel 0");
  }

  // Started with SIGHUP ignored (nohup), the program leaves it so: SIGHUP
  // changes nothing, and SIGTERM ends the program as ever.
  void aSignalIgnoredAtStartStaysIgnored() {
    Run run;
    run.ignoredAtStart = SIGHUP;
    run.Start("project", endstate::kIdle, {});
    const qint64 pid = run.program.processId();
    QVERIFY(kelm::testing::InSignalMask(pid, "SigIgn", SIGHUP));
    ::kill(static_cast<pid_t>(pid), SIGHUP);
    QCOMPARE(run.program.state(), QProcess::Running);
    QVERIFY2(run.State() == run.before, "written after SIGHUP");
    run.EndAndExpectTheCopy({"StockKeeper.kmd.unsaved", "StockKeeper.kmb.unsaved"});
  }

  // A question the start-up asks after the signal came is answered as its
  // close box would and logged, never shown: also one asked before any event
  // turned (the settings file /INI names is missing, asked before the splash
  // screen shows) and the error over a damaged default template.
  void aStartupQuestionAfterTheSignalIsNotShown_data() {
    QTest::addColumn<bool>("missingSettings");
    QTest::addColumn<QByteArray>("defaults");  // Defaults.ini; none: as installed
    QTest::addColumn<QByteArray>("question");
    QTest::addColumn<int>("status");
    QTest::newRow("the settings file named missing")
        << true << QByteArray() << QByteArray("missing.ini not found") << static_cast<int>(kelm::kExitQuit);
    QTest::newRow("a damaged default template") << false << QByteArray("[StyleSheet]\r\nNumStyles=5\r\n")
                                                << QByteArray("NumStyles of [StyleSheet] 5 is out of range")
                                                << static_cast<int>(kelm::kExitQuit);
  }
  void aStartupQuestionAfterTheSignalIsNotShown() {
    QFETCH(bool, missingSettings);
    QFETCH(QByteArray, defaults);
    QFETCH(QByteArray, question);
    QFETCH(int, status);
    kelm::testing::ProgramInstallation installation;
    if (!defaults.isEmpty()) {
      QFile file(installation.File("Defaults.ini"));
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(defaults);
    }
    installation.env.insert(kSignalAtStartVariable, QString::number(SIGTERM));
    QProcess program;
    program.setProcessEnvironment(installation.env);
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(QCoreApplication::applicationFilePath(),
                  missingSettings ? QStringList{"/INI", installation.File("missing.ini")} : QStringList{});
    // A box shown would wait for an answer.
    QVERIFY2(program.waitForFinished(30000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    const QByteArray log = ReadAll(installation.File("KELMERR.LOG"));
    const qsizetype notAsked = log.indexOf("Not asked while the program ends: ");
    QVERIFY2(notAsked >= 0 && log.indexOf(question, notAsked) >= 0, log.constData());
  }
};

int main(int argc, char** argv) {
  if (const int signal = qEnvironmentVariableIntValue(kSignalAtStartVariable))
    return kelm::RunProgram(argc, argv, 6, {}, [signal] { ::raise(signal); });
  if (qEnvironmentVariableIsSet(kAidVariable)) {
    if (qEnvironmentVariableIsSet(kWaitForeverVariable)) kelm::SetUnwindWaitForTests(-1);
    return kelm::RunProgram(argc, argv, 6, MakeUnsavedWork);
  }
  QApplication app(argc, argv);
  SystemEndTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "system_end_qtest.moc"
