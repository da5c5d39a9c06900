// bench_generate: the default template rendered in Document mode from the
// analysis of a generated project of about 200 files and 150,000 lines.
//
//   bench_generate [--files N] [--lines N] [--keep FOLDER]
//
// Prints the size of the analysed project, the time of the generation run, the
// size of the document and the peak memory of the process.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "analysis/records.h"
#include "core/shell.h"
#include "generate/genstate.h"
#include "generate/render.h"
#include "generate/topics.h"
#include "generation_setup.h"
#include "projgen.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  int files = 200, lines = 150000;
  std::string keep;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc) files = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--lines") == 0 && i + 1 < argc) lines = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) keep = argv[++i];
    else {
      std::fprintf(stderr, "usage: bench_generate [--files N] [--lines N] [--keep FOLDER]\n");
      return 2;
    }
  }
  namespace fs = std::filesystem;
  const std::string work = keep.empty() ? (fs::temp_directory_path() / ("kelm-bench-" + std::to_string(getpid()))).string() : keep;
  fs::create_directories(work + "/out");
  fs::create_directories(work + "/temp");

  // The template and the vocabulary, as at start-up.
  using namespace kelm;
  tools::InitForGeneration(work + "/Defaults.ini");

  // The project, analysed as the Analyze command does (unattended).
  const std::string project = projgen::Generate(work + "/project", files, lines);
  CurrentSettings().General[gen::NoStop] = 1;
  auto start = std::chrono::steady_clock::now();
  if (!tools::AnalyseProject(project, work + "/temp")) return 1;
  const double analysis = Seconds(start);
  const VBProjectRec& p = CurrentData.Project.Project;
  std::printf("project: %d files, %d lines, %d procedures; analysis %.3f s\n", p.FileCount, p.Counts[pc::Lines],
              p.Counts[pc::Procs], analysis);

  // The run.
  GenerationMode = kDocument;
  CurrentData.Layout.RTFFiles[1].FileName = "Big.rtf";
  start = std::chrono::steady_clock::now();
  const bool ok = RenderRTF(work + "/out", "", false);
  const double render = Seconds(start);
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  const auto bytes = fs::exists(work + "/out/Big.rtf") ? fs::file_size(work + "/out/Big.rtf") : 0;
  std::printf("generation: %s, %d topics, %.1f MB of RTF in %.3f s; peak memory %.1f MB\n", ok ? "done" : "FAILED",
              NumHelpTopics, bytes / 1048576.0, render, usage.ru_maxrss / 1024.0);
  if (keep.empty()) fs::remove_all(work);
  return ok ? 0 : 1;
}
