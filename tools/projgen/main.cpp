// projgen: writes a synthetic Visual Basic project for benchmarks.
//
//   projgen [--files N] [--lines N] FOLDER
//
// --help prints the usage; an unknown option, a missing number or a second
// folder prints it on stderr and writes nothing.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "projgen.h"

namespace {

void PrintUsage(std::FILE* to) { std::fprintf(to, "usage: projgen [--files N] [--lines N] FOLDER\n"); }

// The whole argument as a number of at least 1; false for anything else.
bool ReadCount(const char* text, int& value) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || n < 1 || n > 100000000) return false;
  value = static_cast<int>(n);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int files = 200, lines = 150000;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(stdout);
      return 0;
    }
    int* count = std::strcmp(argv[i], "--files") == 0   ? &files
                 : std::strcmp(argv[i], "--lines") == 0 ? &lines
                                                        : nullptr;
    const bool good = count ? i + 1 < argc && ReadCount(argv[++i], *count) : argv[i][0] != '-' && folder.empty();
    if (!good) {
      PrintUsage(stderr);
      return 2;
    }
    if (!count) folder = argv[i];
  }
  if (folder.empty()) {
    PrintUsage(stderr);
    return 2;
  }
  std::printf("%s\n", kelm::projgen::Generate(folder, files, lines).c_str());
  return 0;
}
