// An unattended program (/NOS, or NoStop stored in its settings file) that holds
// unsaved work ends on SIGTERM without a box: the work goes into a recovery copy
// beside its file, the error log says where, and the files of the work (project,
// analysis, template) are left as they were, byte for byte and with their times.
//
// The program under test is this test's own executable started as the program
// (the same run as kelm6's, see RunProgram): once its main window is up it opens
// a copy of the sample project or a template, changes it, and tells the test so
// by writing a file.
#include <signal.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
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
constexpr const char* kWorkVariable = "KELM_TEST_UNSAVED_WORK";
constexpr const char* kEdit = "An edit never saved";

using kelm::testing::ReadAll;

// The program's side: the work opened (the sample project beside the marker, or
// a template written there first) and changed, then the marker written.
void MakeUnsavedWork() {
  using namespace kelm;
  const std::string marker = platform::PathFromQString(qEnvironmentVariable(kAidVariable));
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
  QFile up(platform::PathToQString(marker));
  const char* state = LoadState == loadstate::kProject ? "project" : LoadState == loadstate::kTemplate ? "template" : "";
  if (up.open(QIODevice::WriteOnly)) up.write(state);
}

}  // namespace

class UnattendedExitTest : public QObject {
  Q_OBJECT

  // Each file of a folder with its bytes and modification time.
  using FolderState = QMap<QString, QPair<QByteArray, QDateTime>>;

  struct Run : kelm::testing::ProgramInstallation {
    QProcess program;
    QString work = File("work");
    QString marker = work + "/up";
    FolderState before;

    // The sample project in a folder of its own, its files an hour old, so
    // that any write shows in their times.
    Run() {
      QDir().mkpath(work);
      QDirIterator sample(QStringLiteral(KELM_DATA_DIR) + "/Sample", QDir::Files);
      while (sample.hasNext()) {
        const QString from = sample.next();
        const QString to = work + "/" + QFileInfo(from).fileName();
        QFile::copy(from, to);
        QFile file(to);
        if (file.open(QIODevice::ReadWrite))
          file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
      }
    }
    FolderState State() const {
      FolderState files;
      for (const QFileInfo& info : QDir(work).entryInfoList(QDir::Files))
        if (info.fileName() != "up") files[info.fileName()] = {ReadAll(info.filePath()), info.lastModified()};
      return files;
    }
    void Start(const QString& kind, const QStringList& arguments) {
      env.insert(kAidVariable, marker);
      env.insert(kWorkVariable, kind);
      program.setProcessEnvironment(env);
      program.setStandardInputFile(QProcess::nullDevice());
      program.start(QCoreApplication::applicationFilePath(), arguments);
      QVERIFY(program.waitForStarted());
      // Up, with its work unsaved.
      QTRY_COMPARE_WITH_TIMEOUT(ReadAll(marker), kind.toUtf8(), 30000);
      before = State();
    }
    // SIGTERM; the program must end by itself, without anyone answering a box,
    // leaving the files of its work as they were and its work in the copy.
    void TerminateAndExpectTheCopy(const QStringList& copies) {
      ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
      QVERIFY2(program.waitForFinished(30000), "the program did not end after SIGTERM");
      QCOMPARE(program.exitStatus(), QProcess::NormalExit);
      QCOMPARE(program.exitCode(), 0);
      FolderState after = State();
      for (const QString& copy : copies) QVERIFY2(after.remove(copy) == 1, qPrintable(copy + " was not written"));
      QVERIFY2(after == before, "a file of the work was written");
      QVERIFY(ReadAll(work + "/" + copies.first()).contains(kEdit));
      const QByteArray log = ReadAll(File("KELMERR.LOG"));
      QVERIFY2(log.contains("they are kept in the recovery copy " + QFile::encodeName(work + "/" + copies.first())),
               log.constData());
      QVERIFY2(!log.contains("You have made changes to"), log.constData());
      QVERIFY(ReadAll(File("KELM.INI")).contains("[General]\r\n"));
    }
  };

 private slots:
  void sigtermWithAProjectUnderNOSKeepsItInARecoveryCopy() {
    Run run;
    run.Start("project", {"/NOS"});
    run.TerminateAndExpectTheCopy({"StockKeeper.kmd.unsaved", "StockKeeper.kmb.unsaved"});
  }

  void sigtermWithATemplateUnderStoredNoStopKeepsItInARecoveryCopy() {
    Run run;
    QFile ini(run.File("KELM.INI"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\r\nNoStop=Yes\r\nInit=103\r\n");
    ini.close();
    run.Start("template", {});
    run.TerminateAndExpectTheCopy({"T.kmt.unsaved"});
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet(kAidVariable)) return kelm::RunProgram(argc, argv, 6, MakeUnsavedWork);
  QApplication app(argc, argv);
  UnattendedExitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "unattended_exit_qtest.moc"
