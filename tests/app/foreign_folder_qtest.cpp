// The program installed in a folder whose name holds letters Windows-1252 lacks,
// started from the command line with a project and a settings file (/INI) under
// such folders: it finds its data files, opens the project, creates the settings
// file and writes it at the end with the project in its recent-files list, as
// the file system's bytes; the project's files stay as they were.
//
// The program under test is this test's own executable started as the program
// (the same run as kelm6's, see RunProgram): once its main window is up it
// writes what it loaded into a file the test names.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <fstream>

#include "app/program.h"
#include "core/shell.h"
#include "platform/paths.h"
#include "program_run.h"
#include "template/records.h"

namespace {

constexpr const char* kAidVariable = "KELM_TEST_FOREIGN_FOLDER_REPORT";

// "Проекты/Łódź 文档": Cyrillic, Polish and Chinese letters.
const QString kForeignFolder = QString::fromUtf8(
    "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B/\xC5\x81\xC3\xB3\x64\xC5\xBA \xE6\x96\x87\xE6\xA1\xA3");

using kelm::testing::ReadAll;

// The program's side: the load state and the paths it holds, one a line.
void ReportWhatWasLoaded() {
  using namespace kelm;
  std::ofstream report(std::getenv(kAidVariable), std::ios::binary);
  report << LoadState << "\n"
         << CurrentData.FileNames[1] << "\n"
         << CurrentData.IniFile << "\n"
         << platform::ProgramFolder() << "\n";
}

}  // namespace

class ForeignFolderRunTest : public QObject {
  Q_OBJECT

 private slots:
  void commandLineProjectAndSettingsFileUnderForeignFolders() {
    kelm::testing::ProgramInstallation app;
    QTemporaryDir root;
    const QString foreign = root.path() + "/" + kForeignFolder;
    const QString programFolder = foreign + "/Kelm";
    kelm::testing::InstallProgramFiles(programFolder);
    app.env.insert("KELM_PROGRAM_FOLDER", programFolder);
    QVERIFY(QDir().mkpath(foreign + "/Sample"));
    const QDir sample(KELM_DATA_DIR "/Sample");
    for (const QString& name : sample.entryList(QDir::Files))
      QVERIFY(QFile::copy(sample.filePath(name), foreign + "/Sample/" + name));
    const QString kmd = foreign + "/Sample/StockKeeper.kmd";
    // "Настройки.ini"
    const QString ini =
        foreign + "/" + QString::fromUtf8("\xD0\x9D\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9\xD0\xBA\xD0\xB8.ini");
    const QString report = root.path() + "/report";
    app.env.insert(kAidVariable, report);

    QProcess program;
    program.setProcessEnvironment(app.env);
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(QCoreApplication::applicationFilePath(), {kmd, "/INI", ini, "/NOS"});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(ReadAll(report).count('\n') == 4, 30000);
    const QList<QByteArray> lines = ReadAll(report).split('\n');
    QCOMPARE(lines[0], QByteArray("2"));  // a project is loaded
    QCOMPARE(lines[1], QFile::encodeName(kmd));
    QCOMPARE(lines[2], QFile::encodeName(ini));
    QCOMPARE(lines[3], QFile::encodeName(programFolder));

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY2(program.waitForFinished(30000), "the program did not end after SIGTERM");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QByteArray settings = ReadAll(ini);
    QVERIFY2(settings.contains("RecentFile1=" + QFile::encodeName(kmd) + "\r\n"), settings.constData());
    // The log holds no error; the sample, saved elsewhere, says which files it
    // uses, naming them as 1252 text ("?" for each letter 1252 lacks).
    const QByteArray log = ReadAll(programFolder + "/KELMERR.LOG");
    QVERIFY2(!log.contains("Error trapped"), log.constData());
    QVERIFY2(log.contains("LoadFile: StockKeeper.kmd was saved in"), log.constData());
    const QByteArray foreign1252 = QByteArray::fromStdString(kelm::platform::PathText(QFile::encodeName(foreign).toStdString()));
    QVERIFY2(log.contains("opened in " + foreign1252 + "/Sample, it uses"), log.constData());
    QVERIFY2(!log.contains('\x1E') && !log.contains('\x1F'), log.constData());
    // The project and the Visual Basic files are read, never written.
    for (const QString& name : sample.entryList(QDir::Files))
      QVERIFY2(ReadAll(foreign + "/Sample/" + name) == ReadAll(sample.filePath(name)), qPrintable(name));
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet(kAidVariable)) return kelm::RunProgram(argc, argv, 6, ReportWhatWasLoaded);
  QApplication app(argc, argv);
  ForeignFolderRunTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "foreign_folder_qtest.moc"
