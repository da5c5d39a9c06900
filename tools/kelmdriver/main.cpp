// kelmdriver: runs the analysis of a project without windows and prints the
// result. A test aid and benchmark driver; not installed.
//
//   kelmdriver [--thorough] [--registry FILE.reg] [--stats] PROJECT
#include <sys/resource.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "dump.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  kelm::driver::Options options;
  bool stats = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--thorough") == 0) options.thorough = true;
    else if (std::strcmp(argv[i], "--stats") == 0) stats = true;
    else if (std::strcmp(argv[i], "--registry") == 0 && i + 1 < argc) options.registry = argv[++i];
    else options.project = argv[i];
  }
  if (options.project.empty()) {
    std::fprintf(stderr, "usage: kelmdriver [--thorough] [--registry FILE.reg] [--stats] PROJECT\n");
    return 2;
  }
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
  return ok ? 0 : 1;
}
