// The real program on the offscreen platform: it starts, refuses nothing, and on
// SIGTERM runs the close path, writing its settings file.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class ShutdownTest : public QObject {
  Q_OBJECT

 private slots:
  void terminateWritesTheSettingsFile() {
    QTemporaryDir programDir, runtimeDir;
    QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The program's folder holds the data files installed beside the program.
    for (const QString& name : QDir(KELM_DATA_DIR).entryList(QDir::Files))
      QFile::copy(QStringLiteral(KELM_DATA_DIR) + "/" + name, programDir.filePath(name));
    QProcess kelm;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KELM_PROGRAM_FOLDER", programDir.path());
    env.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    kelm.setProcessEnvironment(env);
    kelm.start(QStringLiteral(KELM_BIN_DIR) + "/kelm6", {"/NOS"});
    QVERIFY(kelm.waitForStarted());
    // The instance lock shows the program is under way.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtimeDir.filePath("kelm6.lock")), 20000);
    QTest::qWait(300);
    ::kill(static_cast<pid_t>(kelm.processId()), SIGTERM);
    QVERIFY(kelm.waitForFinished(20000));
    QCOMPARE(kelm.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kelm.exitCode(), 0);
    QFile ini(programDir.filePath("KELM.INI"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QByteArray text = ini.readAll();
    QVERIFY(text.contains("[General]\r\n"));
    QVERIFY(text.contains("NoStop=Yes\r\n"));
    QVERIFY(text.contains("[Windows]\r\n"));
  }
};

QTEST_MAIN(ShutdownTest)
#include "shutdown_qtest.moc"
