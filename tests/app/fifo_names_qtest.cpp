// A pipe in place of any file the program reads, at start-up (its settings,
// data files, the user registry, the project named on the command line and
// its files) or during a run (a source of the project): the program never
// waits on it, tells it where it tells errors, and ends on SIGTERM, leaving no
// temporary behind.
//
// The program under test is this test's own executable started as the program
// (the same run as kelm6's, see RunProgram): once its main window is up it
// generates the project's document and tells the test so by writing a file.
#include <signal.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <fstream>

#include "app/program.h"
#include "core/shell.h"
#include "generate/generation_setup.h"
#include "generate/genstate.h"
#include "generate/run_stop.h"
#include "platform/paths.h"
#include "program_run.h"
#include "template/records.h"

namespace {

constexpr const char* kAidVariable = "KELM_TEST_FIFO_GENERATED";

using kelm::testing::ReadAll;

// The program's side: the document of what it loaded generated beside the
// marker, and the marker written with how the run ended.
void GenerateAndTell() {
  using namespace kelm;
  const std::string marker = platform::PathFromQString(qEnvironmentVariable(kAidVariable));
  const std::string folder = marker.substr(0, marker.find_last_of('/') + 1);
  std::string outcome = "nothing loaded";
  if (LoadState == loadstate::kProject) {
    RunStop stop;
    const GenerationRun run(kDocument, folder + "StockKeeper.rtf");
    outcome = run.Render(false, &stop) ? "complete" : "stopped";
  }
  std::ofstream(marker, std::ios::binary) << outcome;
}

// Where a pipe is made: the program's folder, the user's configuration
// folder, or the folder of the project.
enum class Place { Program, Config, Project };

struct PipeCase {
  const char* name;
  Place place;
};

}  // namespace

class FifoNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void aPipeInPlaceOfAFileNeverHoldsTheProgram_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("place");
    const PipeCase cases[] = {
        {"KELM.INI", Place::Program},         {"Defaults.ini", Place::Program},
        {"Fontable.ini", Place::Program},     {"ResWords.lst", Place::Program},
        {"KELM.HLP", Place::Program},         {"HKCR.reg", Place::Program},
        {"odf/VBVBA.ODF", Place::Program},    {"kelm/HKCU.reg", Place::Config},
        {"StockKeeper.kmd", Place::Project},  {"StockKeeper.kmb", Place::Project},
        {"StockKeeper.vbp", Place::Project},  {"frmMain.frm", Place::Project},
        {"modStock.bas", Place::Project},
    };
    for (const PipeCase& c : cases) QTest::newRow(c.name) << QString(c.name) << static_cast<int>(c.place);
  }

  void aPipeInPlaceOfAFileNeverHoldsTheProgram() {
    QFETCH(QString, name);
    QFETCH(int, place);
    kelm::testing::ProgramInstallation app;
    QTemporaryDir config, work;
    QVERIFY(QDir().mkpath(config.path() + "/kelm"));
    QDirIterator sample(QStringLiteral(KELM_DATA_DIR) + "/Sample", QDir::Files);
    while (sample.hasNext()) {
      const QString from = sample.next();
      QVERIFY(QFile::copy(from, work.filePath(QFileInfo(from).fileName())));
    }
    const QString folder = static_cast<Place>(place) == Place::Program ? app.programDir.path()
                           : static_cast<Place>(place) == Place::Config ? config.path()
                                                                        : work.path();
    const QString pipe = folder + "/" + name;
    QFile::remove(pipe);
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    const QString marker = work.filePath("generated");
    app.env.insert(kAidVariable, marker);
    app.env.insert("XDG_CONFIG_HOME", config.path());
    app.env.remove("KELM_USER_REGISTRY");

    QProcess program;
    program.setProcessEnvironment(app.env);
    program.setStandardInputFile(QProcess::nullDevice());
    program.start(QCoreApplication::applicationFilePath(), {work.filePath("StockKeeper.kmd"), "/NOS"});
    QVERIFY(program.waitForStarted());
    // The program ends by itself (a file it cannot do without), or comes up
    // and generates; either way it never waits on the pipe.
    QTRY_VERIFY_WITH_TIMEOUT(program.state() == QProcess::NotRunning || QFile::exists(marker), 60000);
    if (program.state() != QProcess::NotRunning) {
      ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
      QVERIFY2(program.waitForFinished(30000), "the program did not end after SIGTERM");
    }
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // The pipe is still a pipe, and no run left a temporary beside the document.
    struct stat st {};
    QVERIFY(::lstat(QFile::encodeName(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    for (const QString& entry : QDir(work.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot))
      QVERIFY2(!entry.startsWith(".~"), qPrintable(entry + " was left behind"));
    // The pipe is told by its name wherever it made a difference to a run.
    if (name == "frmMain.frm") {
      QCOMPARE(ReadAll(marker), QByteArray("stopped"));
      const QByteArray log = ReadAll(app.File("KELMERR.LOG"));
      QVERIFY2(log.contains("frmMain.frm") && log.contains("Not a plain file"), log.constData());
    }
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsSet(kAidVariable)) return kelm::RunProgram(argc, argv, 6, GenerateAndTell);
  QApplication app(argc, argv);
  FifoNamesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "fifo_names_qtest.moc"
