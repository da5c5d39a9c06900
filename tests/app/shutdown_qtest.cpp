// The real program on the offscreen platform: it starts, refuses nothing, and on
// SIGTERM runs the close path, writing its settings file. A damaged default
// template neither stops an unattended start nor keeps a closing one waiting; an
// unattended start asks nothing about a missing settings file or word list.
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QtTest>

#include "program_run.h"

namespace {

using kelm::testing::ReadAll;

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The program in an installation of its own.
struct Installation : kelm::testing::ProgramInstallation {
  QProcess kelm;

  Installation() {
    kelm.setProcessEnvironment(env);
    kelm.setStandardInputFile(QProcess::nullDevice());
  }
  // A default template whose counts name items it does not hold: each count
  // gives an error report while the program starts.
  void DamageDefaultTemplate() {
    WriteAll(File("Defaults.ini"),
             "[StyleSheet]\r\nNumStyles=5\r\n[PageLayouts]\r\nNumLayouts=7\r\n[TableDefs]\r\nNumTables=3\r\n");
  }
  void Start(const QStringList& arguments) {
    kelm.start(QStringLiteral(KELM_BIN_DIR) + "/kelm6", arguments);
    QVERIFY(kelm.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(kelm::testing::CatchesSigterm(kelm.processId()), 20000);
  }
  void Terminate() {
    ::kill(static_cast<pid_t>(kelm.processId()), SIGTERM);
    QVERIFY(kelm.waitForFinished(20000));
    QCOMPARE(kelm.exitStatus(), QProcess::NormalExit);
  }
};

}  // namespace

class ShutdownTest : public QObject {
  Q_OBJECT

 private slots:
  void terminateWritesTheSettingsFile() {
    Installation app;
    app.Start({"/NOS"});
    // The instance lock shows the program is under way.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(app.runtimeDir.filePath("kelm6.lock")), 20000);
    app.Terminate();
    QCOMPARE(app.kelm.exitCode(), 0);
    QByteArray text = ReadAll(app.File("KELM.INI"));
    QVERIFY(text.contains("[General]\r\n"));
    QVERIFY(text.contains("NoStop=Yes\r\n"));
    QVERIFY(text.contains("[Windows]\r\n"));
  }

  // Unattended from the first step: the error over the damaged template goes to
  // the log with no box waiting for an answer.
  void unattendedStartLogsTemplateErrorsWithoutBoxes() {
    Installation app;
    app.DamageDefaultTemplate();
    app.Start({"/NOS"});
    QTRY_VERIFY_WITH_TIMEOUT(ReadAll(app.File("KELMERR.LOG")).contains("NumStyles of [StyleSheet] 5 is out of range"),
                             20000);
    QVERIFY(ReadAll(app.File("KELMERR.LOG")).contains("==> Abort"));
    app.Terminate();
    QCOMPARE(app.kelm.exitCode(), 0);
  }

  // The settings file named with /INI is missing: it is created with the defaults.
  void unattendedStartCreatesAMissingSettingsFile() {
    Installation app;
    const QString ini = app.File("new settings.ini");
    app.Start({"/INI", ini, "/NOS"});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(app.runtimeDir.filePath("kelm6.lock")), 20000);
    app.Terminate();
    QCOMPARE(app.kelm.exitCode(), 0);
    QByteArray text = ReadAll(ini);
    QVERIFY(text.contains("NoStop=Yes\r\n"));
    QVERIFY(text.contains("Template=.kmt\r\n"));
    QVERIFY(!QFile::exists(app.File("KELMERR.LOG")));
  }

  // Without its reserved words list the program cannot run: unattended, it ends
  // at once with the reason in the error log.
  void unattendedStartWithoutTheWordListEnds() {
    Installation app;
    QVERIFY(QFile::remove(app.File("ResWords.lst")));
    app.kelm.start(QStringLiteral(KELM_BIN_DIR) + "/kelm6", {"/NOS"});
    QVERIFY(app.kelm.waitForFinished(20000));
    QCOMPARE(app.kelm.exitCode(), 3);
    QVERIFY(ReadAll(app.File("KELMERR.LOG")).contains("can't run without its reserved words list"));
  }

  // A close request during the start-up closes the error box shown and answers
  // every later one as its close box would: the program ends. The request comes
  // as early as it can, before the start-up has shown its first box.
  void closeDuringStartupErrorsEnds() {
    Installation app;
    app.DamageDefaultTemplate();
    app.Start({});
    app.Terminate();
    QCOMPARE(app.kelm.exitCode(), 0);
    QVERIFY(ReadAll(app.File("KELM.INI")).contains("[General]\r\n"));
  }
};

QTEST_MAIN(ShutdownTest)
#include "shutdown_qtest.moc"
