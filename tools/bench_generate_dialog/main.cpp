// bench_generate_dialog: the default template generated in both modes from the
// analysis of a generated project (about 50 files and 30,000 lines), by the
// render driver alone and through the Generate dialog's own Generate button
// (offscreen, the dialog shown, its progress bar and action label drawn; the time
// from the click to the end of the run).
//
//   bench_generate_dialog [--files N] [--lines N] [--runs N] [--only engine|window] [--keep FOLDER]
//
// --only runs one of the two ways (for a profiler).
// Prints the best time of each way per mode and their ratio; exits with 1 when
// the dialog takes more than 1.5 times the render driver's time, or a run fails.
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "analysis/records.h"
#include "app/generate_dialog.h"
#include "core/shell.h"
#include "generate/genstate.h"
#include "generate/render.h"
#include "generate/topics.h"
#include "generation_setup.h"
#include "projgen.h"

namespace {

constexpr double kAllowedRatio = 1.5;

// The time a call took: wall and processor seconds.
struct Time {
  double wall = 1e30, cpu = 1e30;
  void Keep(const Time& t) {
    wall = std::min(wall, t.wall);
    cpu = std::min(cpu, t.cpu);
  }
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// One call of run; ok becomes false when it fails.
Time Timed(const std::function<bool()>& run, bool& ok) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu = CpuSeconds();
  ok = run() && ok;
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), CpuSeconds() - cpu};
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  int files = 50, lines = 30000, runs = 5;
  std::string keep, only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc) files = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--lines") == 0 && i + 1 < argc) lines = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) keep = argv[++i];
    else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
    else {
      std::fprintf(stderr,
                   "usage: bench_generate_dialog [--files N] [--lines N] [--runs N] [--only engine|window] [--keep FOLDER]\n");
      return 2;
    }
  }
  namespace fs = std::filesystem;
  const std::string work =
      keep.empty() ? (fs::temp_directory_path() / ("kelm-bench-dialog-" + std::to_string(getpid()))).string() : keep;
  for (const char* sub : {"/engine", "/window", "/temp"}) fs::create_directories(work + sub);

  using namespace kelm;
  tools::InitForGeneration(work + "/Defaults.ini");
  const std::string project = projgen::Generate(work + "/project", files, lines);
  Settings& s = CurrentSettings();
  s.General[gen::NoStop] = 1;
  if (!tools::AnalyseProject(project, work + "/temp")) return 1;
  const VBProjectRec& p = CurrentData.Project.Project;
  std::printf("project: %d files, %d lines, %d procedures\n", p.FileCount, p.Counts[pc::Lines], p.Counts[pc::Procs]);
  // Nothing to ask: no overwrite prompt, nothing started afterwards.
  for (int mode = kDocument; mode <= kHypertext; ++mode)
    for (int key : {mproc::OverwritePrompt, mproc::PostProcessing})
      CurrentData.Settings.Output.Processing[static_cast<size_t>(key * 2 + mode)] = 0;

  bool allOk = true, fast = true;
  for (int mode = kDocument; mode <= kHypertext; ++mode) {
    const char* name = mode == kDocument ? "Document" : "Hypertext";
    const std::string file = mode == kDocument ? "Big.rtf" : "Big.hpj";
    bool ok = true;
    const auto engineRun = [&] {
      GenerationMode = mode;
      if (CurrentData.Layout.RTFFiles.size() < 2) CurrentData.Layout.RTFFiles.resize(2);
      const std::string saved = CurrentData.Layout.RTFFiles[1].FileName;
      CurrentData.Layout.RTFFiles[1].FileName = "Big.rtf";
      const bool done = RenderRTF(mode == kDocument ? work + "/engine" : work + "/engine/" + file, "", false);
      CurrentData.Layout.RTFFiles[1].FileName = saved;
      return done;
    };
    // The time from the click on Generate to the end of the run (the dialog is open before).
    const auto windowRun = [&] {
      frmGenerate dialog;
      dialog.SetOutputFile(mode, work + "/window/" + file);
      dialog.show();
      QApplication::processEvents();
      dialog.SelectTab(mode);
      bool done = true;
      const Time time = Timed([&] {
        dialog.PressCommand(gencmd::Generate);
        return dialog.ActionText().rfind("Output complete: ", 0) == 0;
      }, done);
      dialog.Unload();
      ok = ok && done;
      return time;
    };
    // The two ways take turns, so that a machine whose load changes slows both alike; the best time of each counts.
    Time engine, window;
    for (int i = 0; i < runs; ++i) {
      if (only != "window") engine.Keep(Timed(engineRun, ok));
      if (only != "engine") window.Keep(windowRun());
    }
    const int topics = NumHelpTopics;
    const auto size = fs::exists(work + "/window/Big.rtf") ? fs::file_size(work + "/window/Big.rtf") : 0;
    const double ratio = window.wall / engine.wall;
    std::printf("%s: %d topics, %.1f MB of RTF; render driver %.3f s (processor %.3f s), "
                "Generate dialog %.3f s (processor %.3f s): %.2fx%s\n",
                name, topics, size / 1048576.0, engine.wall, engine.cpu, window.wall, window.cpu, ratio,
                ok ? "" : " FAILED");
    allOk = allOk && ok;
    fast = fast && (!only.empty() || ratio <= kAllowedRatio);
  }
  if (!fast) std::printf("the Generate dialog took more than %.1f times the render driver's time\n", kAllowedRatio);
  if (keep.empty()) fs::remove_all(work);
  return allOk && fast ? 0 : 1;
}
