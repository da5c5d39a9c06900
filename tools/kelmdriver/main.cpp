// kelmdriver: runs the analysis of a project without windows and prints the
// result. A test aid and benchmark driver; not installed.
//
//   kelmdriver [--thorough] [--registry FILE.reg] [--program-folder DIR] [--debug-log FILE] [--debug-mode N] [--stats]
//              [--template FILE.kmt] [--save-kmb FILE.kmb] [/IR=0] PROJECT
//   kelmdriver [--thorough] [--program-folder DIR] --load-kmb FILE.kmb
//
// /IR=0 switches off the inference of routine reading, as the program's switch
// does. --save-kmb saves the analysis to a VB data file; --load-kmb loads one instead
// of analysing, as opening a saved project does (--thorough then dumps what a
// thorough analysis adds). Either prints only what the VB data file keeps, so
// that the two dumps of one project can be compared. --template starts the run
// from a template's settings and user-field lists (the user-field search and
// the capture of comments follow its options).
//
// --stats prints the item counts, the time of each pass (scan, evaluation, call
// finding, routine reading, resolution), the whole time and the peak memory
// instead of the dump; --help prints the usage.
//
// The driver runs as a private copy of the program: its program folder, where
// the error log is written, is DIR, or else a temporary folder of its own whose
// error log (when one was written) is copied to stderr before it is removed.
// The program folder's "odf" folder receives the build's language database
// when it has none; the databases of referenced libraries are made there.
//
// The exit status is 0 when the project was read (and analysed, or loaded), 1
// when it was not (why stands in the error log) or when an error ended the
// driver, which is told on stderr as "kelmdriver: " and its description, naming
// the file it concerns; 2 for a wrong command line. A file named with an
// option (the template, the VB data file, the registry export, the debug log)
// or the program folder's reserved words list that is missing or cannot be
// used is such an error: "kelmdriver: the template FILE can't be read (Not a
// plain file)", "... doesn't exist" only where nothing stands at the name.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <iostream>
#include <optional>

#include "core/errhandl.h"
#include "core/shell.h"
#include "dump.h"
#include "escaped_error.h"
#include "pass_times.h"
#include "platform/paths.h"
#include "platform/system.h"

namespace {

// Analyses the project (saving the VB data file when asked) or loads a VB data file.
bool RunAnalysisOrLoad(const kelm::driver::Options& options) {
  if (!options.loadVBData.empty()) return kelm::driver::LoadVBData(options);
  bool ok = kelm::driver::Analyze(options);
  if (ok && !options.saveVBData.empty() && !kelm::driver::SaveVBData(options.saveVBData)) {
    std::fprintf(stderr, "kelmdriver: %s was not written\n", options.saveVBData.c_str());
    ok = false;
  }
  return ok;
}

// The file the driver works on, for an error whose description names no file.
std::string gWorkingOn;

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: kelmdriver [--thorough] [--registry FILE.reg] [--program-folder DIR] [--debug-log FILE] "
               "[--debug-mode N] "
               "[--stats] [--template FILE.kmt] [--save-kmb FILE.kmb] [/IR=0] PROJECT\n"
               "       kelmdriver [--thorough] [--program-folder DIR] --load-kmb FILE.kmb\n");
}

// The driver's work, from the command line to the exit status.
int Run(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  kelm::driver::Options options;
  bool stats = false;
  std::string programFolder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--thorough") == 0) options.thorough = true;
    else if (std::strcmp(argv[i], "--stats") == 0) stats = true;
    else if (strcasecmp(argv[i], "/IR=0") == 0) options.noInference = true;
    else if (std::strcmp(argv[i], "--registry") == 0 && i + 1 < argc) options.registry = argv[++i];
    else if (std::strcmp(argv[i], "--program-folder") == 0 && i + 1 < argc) programFolder = argv[++i];
    else if (std::strcmp(argv[i], "--debug-log") == 0 && i + 1 < argc) options.debugLog = argv[++i];
    else if (std::strcmp(argv[i], "--debug-mode") == 0 && i + 1 < argc) options.debugLevel = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--save-kmb") == 0 && i + 1 < argc) options.saveVBData = argv[++i];
    else if (std::strcmp(argv[i], "--load-kmb") == 0 && i + 1 < argc) options.loadVBData = argv[++i];
    else if (std::strcmp(argv[i], "--template") == 0 && i + 1 < argc) options.templateFile = argv[++i];
    else options.project = argv[i];
  }
  if (options.project.empty() == options.loadVBData.empty()) {
    PrintUsage(stderr);
    return 2;
  }
  std::optional<QTemporaryDir> privateFolder;
  if (programFolder.empty()) {
    privateFolder.emplace(QDir::tempPath() + "/kelmdriver-XXXXXX");
    if (!privateFolder->isValid()) {
      std::fprintf(stderr, "kelmdriver: no temporary program folder: %s\n", qPrintable(privateFolder->errorString()));
      return 2;
    }
    programFolder = privateFolder->path().toStdString();
  }
  // The private folder's error log goes to stderr before the folder is removed,
  // also when an error ends the driver.
  struct CopyLogOut {
    bool wanted;
    ~CopyLogOut() {
      try {
        std::cout.flush();
        std::string log;
        if (wanted && kelm::platform::ReadWholeFile(kelm::ErrorLogPath(), log)) std::cerr << log;
      } catch (...) {
      }
    }
  } copyLogOut{privateFolder.has_value()};
  gWorkingOn = programFolder;
  setenv("KELM_PROGRAM_FOLDER", programFolder.c_str(), 1);
  QDir(QString::fromStdString(programFolder)).mkpath("odf");
  QFile::copy(KELM_LANGUAGE_DATABASE, QString::fromStdString(programFolder) + "/odf/VBVBA.ODF");
  QFile::copy(KELM_RESERVED_WORDS, QString::fromStdString(programFolder) + "/ResWords.lst");
  // As the program's start-up does, for the error log's OS line.
  kelm::OSVersionInfo = kelm::platform::ReadOSVersion();

  if (stats) kelm::driver::StartPassClock();
  auto start = std::chrono::steady_clock::now();
  gWorkingOn = options.loadVBData.empty() ? options.project : options.loadVBData;
  bool ok = RunAnalysisOrLoad(options);
  // An error answered Abort (the driver runs unattended) ends the work it was in: the run failed.
  if (kelm::CancelFlag) {
    std::fprintf(stderr, "kelmdriver: an error stopped the run (the error log tells which)\n");
    ok = false;
  }
  gWorkingOn.clear();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (stats) {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << kelm::driver::Stats();
    std::cout << kelm::driver::StopPassClock();
    std::printf("%s: %.3f s, peak memory: %.1f MB\n", options.thorough ? "thorough analysis" : "read and scan", seconds,
                usage.ru_maxrss / 1024.0);
  } else {
    std::cout << kelm::driver::Dump(options.saveVBData.empty() && options.loadVBData.empty()
                                        ? kelm::driver::DumpScope::All
                                        : kelm::driver::DumpScope::Kept);
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return kelm::tools::RunTellingErrors("kelmdriver", [&] { return Run(argc, argv); }, gWorkingOn);
}
