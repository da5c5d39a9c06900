// Two real programs: the second is refused, and SIGTERM ends it from its notice.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "process_watch.h"

class InstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void secondInstanceIsRefused() {
    QTemporaryDir programDir, runtimeDir;
    QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The program's folder holds the data files installed beside the program.
    for (const QString& name : QDir(KELM_DATA_DIR).entryList(QDir::Files))
      QFile::copy(QStringLiteral(KELM_DATA_DIR) + "/" + name, programDir.filePath(name));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KELM_PROGRAM_FOLDER", programDir.path());
    env.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    QProcess first, second;
    first.setProcessEnvironment(env);
    second.setProcessEnvironment(env);
    first.start(QStringLiteral(KELM_BIN_DIR) + "/kelm6", {"/NOS"});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtimeDir.filePath("kelm6.lock")), 20000);
    second.start(QStringLiteral(KELM_BIN_DIR) + "/kelm6", {"/NOS"});
    QVERIFY(second.waitForStarted());
    // The second one shows its notice and waits; SIGTERM closes the notice and ends it.
    QTRY_VERIFY_WITH_TIMEOUT(kelm::testing::CatchesSigterm(second.processId()), 20000);
    QTest::qWait(1500);
    QCOMPARE(second.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(!QFile::exists(programDir.filePath("KELM.INI")));
    QVERIFY(kelm::testing::CatchesSigterm(first.processId()));
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(20000));
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(QFile::exists(programDir.filePath("KELM.INI")));
  }
};

QTEST_MAIN(InstanceTest)
#include "instance_qtest.moc"
