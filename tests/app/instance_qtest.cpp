// Two real programs: the second is refused. Attended, SIGTERM ends it from its
// notice; unattended, it shows nothing and ends at once, saying why in the error log.
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QtTest>

#include "program_run.h"

namespace {

QByteArray SettingsText(const kelm::testing::ProgramInstallation& app) {
  QFile f(app.File("KELM.INI"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class InstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void secondInstanceIsRefused() {
    kelm::testing::ProgramInstallation app;
    QProcess first, second, unattended;
    for (QProcess* p : {&first, &second, &unattended}) {
      p->setProcessEnvironment(app.env);
      p->setStandardInputFile(QProcess::nullDevice());
    }
    first.start(QStringLiteral(KELM_BIN_DIR) + "/kelm6", {"/NOS"});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(app.runtimeDir.filePath("kelm6.lock")), 20000);
    second.start(QStringLiteral(KELM_BIN_DIR) + "/kelm6", {});
    QVERIFY(second.waitForStarted());
    // The second one shows its notice and waits; SIGTERM closes the notice and ends it.
    QTRY_VERIFY_WITH_TIMEOUT(kelm::testing::CatchesSigterm(second.processId()), 20000);
    QTest::qWait(1500);
    QCOMPARE(second.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 1);
    // Until the first one ends, the settings file holds at most the catalogue
    // of object databases that its start-up wrote.
    QVERIFY(!SettingsText(app).contains("[General]"));

    unattended.start(QStringLiteral(KELM_BIN_DIR) + "/kelm6", {"/NOS"});
    QVERIFY(unattended.waitForFinished(20000));
    QCOMPARE(unattended.exitCode(), 1);
    QFile log(app.File("KELMERR.LOG"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("VB Scrivane is already running  ==> OK\r\n"));
    QVERIFY(!SettingsText(app).contains("[General]"));

    QVERIFY(kelm::testing::CatchesSigterm(first.processId()));
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(SettingsText(app).contains("[General]"));
  }
};

QTEST_MAIN(InstanceTest)
#include "instance_qtest.moc"
