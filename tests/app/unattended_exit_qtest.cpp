// An unattended program (/NOS, or NoStop stored in its settings file) that holds
// unsaved work ends on SIGTERM without a box: the question about the unsaved work
// is answered for it and written to the error log, and the work stays unsaved.
//
// The program under test is this test's own executable started as the program
// (the same run as kelm6's, see RunProgram): once its main window is up it opens
// a template, marks it changed, and tells the test so by writing a file.
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QtTest>

#include "app/file_commands.h"
#include "app/program.h"
#include "core/shell.h"
#include "platform/paths.h"
#include "program_run.h"
#include "template/files.h"
#include "template/records.h"

namespace {

constexpr const char* kAidVariable = "KELM_TEST_UNSAVED_WORK_MARKER";

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's side: a template opened and changed, then the marker written.
void MakeUnsavedWork() {
  using namespace kelm;
  const std::string marker = platform::PathFromQString(qEnvironmentVariable(kAidVariable));
  const std::string templateFile = marker + ".kmt";
  TemplateData copy = CurrentData;
  GetPut_DataToDisk(1, copy, templateFile, kTemplateFile, 0, 0);
  LoadFile(templateFile);
  CurrentData.Changed[cat::Styles] = 1;
  QFile up(platform::PathToQString(marker));
  if (up.open(QIODevice::WriteOnly)) up.write(LoadState == loadstate::kTemplate ? "template" : "nothing");
}

}  // namespace

class UnattendedExitTest : public QObject {
  Q_OBJECT

  struct Run : kelm::testing::ProgramInstallation {
    QProcess program;
    QString marker = File("up");
    void Start(const QStringList& arguments) {
      env.insert(kAidVariable, marker);
      program.setProcessEnvironment(env);
      program.setStandardInputFile(QProcess::nullDevice());
      program.start(QCoreApplication::applicationFilePath(), arguments);
      QVERIFY(program.waitForStarted());
      // Up, with its work unsaved.
      QTRY_COMPARE_WITH_TIMEOUT(ReadAll(marker), QByteArray("template"), 30000);
    }
    // SIGTERM; the program must end by itself, without anyone answering a box.
    void TerminateAndExpectTheEnd() {
      ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
      QVERIFY2(program.waitForFinished(30000), "the program did not end after SIGTERM");
      QCOMPARE(program.exitStatus(), QProcess::NormalExit);
      QCOMPARE(program.exitCode(), 0);
      const QByteArray log = ReadAll(File("KELMERR.LOG"));
      QVERIFY2(log.contains("You have made changes to"), log.constData());
      QVERIFY2(log.contains("==> No"), log.constData());
      QVERIFY(ReadAll(File("KELM.INI")).contains("[General]\r\n"));
    }
  };

 private slots:
  void sigtermWithUnsavedWorkUnderNOSEnds() {
    Run run;
    run.Start({"/NOS"});
    run.TerminateAndExpectTheEnd();
  }

  void sigtermWithUnsavedWorkUnderStoredNoStopEnds() {
    Run run;
    QFile ini(run.File("KELM.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\r\nNoStop=Yes\r\nInit=103\r\n");
    ini.close();
    run.Start({});
    run.TerminateAndExpectTheEnd();
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet(kAidVariable)) return kelm::RunProgram(argc, argv, 6, MakeUnsavedWork);
  QApplication app(argc, argv);
  UnattendedExitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "unattended_exit_qtest.moc"
