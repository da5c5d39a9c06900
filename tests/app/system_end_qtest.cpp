// SIGTERM ends the real program in every state, attended or not, asking
// nothing: with unsaved work, with a question or the Generate dialog open,
// during a generation, an analysis or a capture, during work that lets no
// events run (each of which stops by itself), and during work that never stops
// (the end goes on from inside it a moment later). The work goes into a
// recovery copy beside its file, the files of the work are left as they were
// (byte for byte and with their times), a cancelled generation leaves the old
// output alone and no temporary behind, a second SIGTERM changes nothing, and
// the instance lock goes.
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

#include "app/bitmap_generate.h"
#include "app/capture_window.h"
#include "app/dialog_base.h"
#include "app/file_commands.h"
#include "app/generate_dialog.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/status_window.h"
#include "app/system_end.h"
#include "core/shell.h"
#include "generate/bitmap_files.h"
#include "generate/genstate.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "program_run.h"
#include "template/files.h"
#include "template/records.h"

namespace {

constexpr const char* kAidVariable = "KELM_TEST_UNSAVED_WORK_MARKER";
constexpr const char* kWorkVariable = "KELM_TEST_UNSAVED_WORK";
constexpr const char* kStateVariable = "KELM_TEST_END_STATE";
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
}  // namespace endstate

// ---------------------------------------------------------------- the program's side

QString gMarker, gState;

void WriteMarker(const QByteArray& text) {
  QFile up(gMarker);
  if (up.open(QIODevice::WriteOnly)) up.write(text);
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
  if (gState == endstate::kQuestion && modal && !generate) {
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
  if (qEnvironmentVariable(kWorkVariable) == "project") {
    LoadFile(folder + "StockKeeper.kmd");
  } else {
    TemplateData copy = CurrentData;
    GetPut_DataToDisk(1, copy, folder + "T.kmt", kTemplateFile, 0, 0);
    LoadFile(folder + "T.kmt");
  }
  CurrentData.Info.Info[2] = kEdit;
  CurrentData.Changed[cat::Styles] = 1;
  if (gState == endstate::kIdle) {
    WriteMarker(LoadState == loadstate::kProject ? "project" : LoadState == loadstate::kTemplate ? "template" : "");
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
    void Start(const QString& kind, const QString& state, const QStringList& arguments) {
      env.insert(kAidVariable, marker);
      // Every operation must stop by itself, but one that never looks.
      if (state != endstate::kStuck) env.insert(kWaitForeverVariable, "1");
      env.insert(kWorkVariable, kind);
      env.insert(kStateVariable, state);
      program.setProcessEnvironment(env);
      program.setStandardInputFile(QProcess::nullDevice());
      program.start(QCoreApplication::applicationFilePath(), arguments);
      QVERIFY(program.waitForStarted());
      // Up, with its work unsaved, in its state.
      QTRY_VERIFY_WITH_TIMEOUT(!ReadAll(marker).isEmpty(), 30000);
      before = State();
    }
    // SIGTERM, twice; the program must end by itself, without anyone answering
    // a box, leaving the files of its work as they were and its work in the copy.
    void TerminateAndExpectTheCopy(const QStringList& copies) {
      QElapsedTimer ending;
      ending.start();
      ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
      ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
      QVERIFY2(program.waitForFinished(30000), "the program did not end after SIGTERM");
      qInfo("ended %lld ms after the signal", static_cast<long long>(ending.elapsed()));
      QCOMPARE(program.exitStatus(), QProcess::NormalExit);
      QCOMPARE(program.exitCode(), 0);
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
  void sigtermEndsTheProgramAskingNothingAndKeepsTheWork_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("copies");
    const QStringList project = {"StockKeeper.kmd.unsaved", "StockKeeper.kmb.unsaved"};
    const QStringList attended, unattended = {"/NOS"};
    QTest::newRow("project, /NOS") << "project" << endstate::kIdle << unattended << project;
    QTest::newRow("project, attended") << "project" << endstate::kIdle << attended << project;
    QTest::newRow("template, attended") << "template" << endstate::kIdle << attended << QStringList{"T.kmt.unsaved"};
    QTest::newRow("a question open") << "project" << endstate::kQuestion << attended << project;
    QTest::newRow("the Generate dialog open") << "project" << endstate::kGenerateDialog << attended << project;
    QTest::newRow("generating, attended") << "project" << endstate::kGenerating << attended << project;
    QTest::newRow("generating, /NOS") << "project" << endstate::kGenerating << unattended << project;
    QTest::newRow("analysing, attended") << "project" << endstate::kAnalysing << attended << project;
    QTest::newRow("busy without events") << "project" << endstate::kBusy << attended << project;
    QTest::newRow("capturing") << "project" << endstate::kCapture << attended << project;
    QTest::newRow("an operation that does not stop") << "project" << endstate::kStuck << attended << project;
  }
  void sigtermEndsTheProgramAskingNothingAndKeepsTheWork() {
    QFETCH(QString, kind);
    QFETCH(QString, state);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, copies);
    Run run;
    run.Start(kind, state, arguments);
    run.TerminateAndExpectTheCopy(copies);
  }

  // NoStop stored in the settings file makes the run unattended as /NOS does.
  void sigtermWithATemplateUnderStoredNoStopKeepsItInARecoveryCopy() {
    Run run;
    QFile ini(run.File("KELM.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\r\nNoStop=Yes\r\nInit=103\r\n");
    ini.close();
    run.Start("template", endstate::kIdle, {});
    run.TerminateAndExpectTheCopy({"T.kmt.unsaved"});
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet(kAidVariable)) {
    if (qEnvironmentVariableIsSet(kWaitForeverVariable)) kelm::SetUnwindWaitForTests(-1);
    return kelm::RunProgram(argc, argv, 6, MakeUnsavedWork);
  }
  QApplication app(argc, argv);
  SystemEndTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "system_end_qtest.moc"
