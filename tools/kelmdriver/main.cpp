// kelmdriver: runs the analysis of a project without windows and prints the
// result. A test aid and benchmark driver; not installed.
//
//   kelmdriver [--thorough] [--registry FILE.reg] [--program-folder DIR] [--stats] PROJECT
//
// The driver runs as a private copy of the program: its program folder, where
// the error log is written, is DIR, or else a temporary folder of its own whose
// error log (when one was written) is copied to stderr before it is removed.
// The program folder's "odf" folder receives the build's language database
// when it has none; the databases of referenced libraries are made there.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

#include "core/errhandl.h"
#include "core/shell.h"
#include "dump.h"
#include "platform/paths.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  kelm::driver::Options options;
  bool stats = false;
  std::string programFolder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--thorough") == 0) options.thorough = true;
    else if (std::strcmp(argv[i], "--stats") == 0) stats = true;
    else if (std::strcmp(argv[i], "--registry") == 0 && i + 1 < argc) options.registry = argv[++i];
    else if (std::strcmp(argv[i], "--program-folder") == 0 && i + 1 < argc) programFolder = argv[++i];
    else options.project = argv[i];
  }
  if (options.project.empty()) {
    std::fprintf(stderr,
                 "usage: kelmdriver [--thorough] [--registry FILE.reg] [--program-folder DIR] [--stats] PROJECT\n");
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
  setenv("KELM_PROGRAM_FOLDER", programFolder.c_str(), 1);
  QDir(QString::fromStdString(programFolder)).mkpath("odf");
  QFile::copy(KELM_LANGUAGE_DATABASE, QString::fromStdString(programFolder) + "/odf/VBVBA.ODF");
  // As the program's start-up does, for the error log's OS line.
  kelm::OSVersionInfo = kelm::platform::ReadOSVersion();

  auto start = std::chrono::steady_clock::now();
  bool ok = kelm::driver::Analyze(options);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (stats) {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << kelm::driver::Stats();
    std::printf("read and scan: %.3f s, peak memory: %.1f MB\n", seconds, usage.ru_maxrss / 1024.0);
  } else {
    std::cout << kelm::driver::Dump();
  }
  std::cout.flush();
  std::string log;
  if (privateFolder && kelm::platform::ReadWholeFile(kelm::ErrorLogPath(), log)) std::cerr << log;
  return ok ? 0 : 1;
}
