// projgen: writes a synthetic Visual Basic project for benchmarks.
//
//   projgen [--files N] [--lines N] FOLDER
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "projgen.h"

int main(int argc, char** argv) {
  int files = 200, lines = 150000;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc) files = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--lines") == 0 && i + 1 < argc) lines = std::atoi(argv[++i]);
    else folder = argv[i];
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: projgen [--files N] [--lines N] FOLDER\n");
    return 2;
  }
  std::printf("%s\n", kelm::projgen::Generate(folder, files, lines).c_str());
  return 0;
}
