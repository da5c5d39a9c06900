// templaterun: reads a template file as Load Template does (never writing into
// it), or with --write writes the default template to one; then analyses a
// project and renders the template in Document and in Hypertext mode, set up as
// the program's start-up and Generate command set them up, and writes as that
// command writes (under temporary names, put in place when a run completes): the
// document is OUTFOLDER/doc/PROJECT.rtf and the help project
// OUTFOLDER/help/PROJECT.hpj.
// OUTFOLDER is the run's program folder (settings, font table, default template,
// object databases). Every error box is answered Ignore and every other question
// with its default button, so damaged templates run through as far as they go; a
// file the program would not load stops the run. The last line tells how each
// run ended: "done", or "stopped: " and why (the file it stopped at and the
// reason, or "cancelled"). The template is a file in use of the runs, as the
// program's template is: an output file naming it is told and not written. A
// test aid for bad input; not installed. An error that ends the tool before a
// run (a data file of OUTFOLDER that cannot be read, as a folder or a pipe at
// its name) is told on stderr as "templaterun: " and its description, which
// names the file, and the tool exits with 1; so does an error answered Abort
// (unattended, NoStop answers every error so) while the project is read or
// analysed, before anything is rendered.
//
//   templaterun [--write] TEMPLATE.kmt PROJECT.vbp OUTFOLDER
#include <QApplication>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/files.h"
#include "core/shell.h"
#include "generate/generate_run.h"
#include "generate/generation_setup.h"
#include "generate/genstate.h"
#include "escaped_error.h"
#include "generation_setup.h"
#include "generate/run_stop.h"
#include "platform/dialogs.h"
#include "platform/message_text.h"
#include "template/files.h"

namespace {

// How a run ended, as the last line tells it: "done", or why it stopped (a path
// in it as the file system names it).
std::string Outcome(bool done, const kelm::RunStop& stop) {
  if (done) return "done";
  return "stopped: " + kelm::platform::MessageToQString(kelm::RunStopMessage(stop)).toStdString();
}

class IgnoringFront : public kelm::platform::DialogFront {
 public:
  kelm::platform::Answer Ask(const kelm::platform::Question& q) override {
    ++questions;
    kelm::platform::Answer a;
    a.button = (q.style & 7) == kelm::platform::mb::kAbortRetryIgnore ? kelm::platform::mb::kIgnore
                                                                       : kelm::platform::DefaultAnswer(q.style);
    a.text = q.defaultText;
    return a;
  }
  int questions = 0;
};

// The file the tool works on, for an error whose description names no file.
std::string gWorkingOn;

// The tool's work, from the command line to the exit status.
int Run(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("usage: templaterun [--write] TEMPLATE.kmt PROJECT.vbp OUTFOLDER\n");
    return 0;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  bool write = false;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--write") == 0) {
    write = true;
    first = 2;
  }
  if (argc - first != 3) {
    std::fprintf(stderr, "usage: templaterun [--write] TEMPLATE.kmt PROJECT.vbp OUTFOLDER\n");
    return 2;
  }
  const std::string tmpl = argv[first], project = argv[first + 1], out = argv[first + 2];
  namespace fs = std::filesystem;
  fs::create_directories(out + "/doc");
  fs::create_directories(out + "/help");
  fs::create_directories(out + "/temp");

  using namespace kelm;
  IgnoringFront front;
  platform::ScopedFront scoped(&front);
  setenv("KELM_PROGRAM_FOLDER", fs::absolute(out).c_str(), 1);
  gWorkingOn = out + "/Defaults.ini";
  if (!tools::InitForGeneration(gWorkingOn)) return 1;
  gWorkingOn = tmpl;
  if (write) return GetPut_DataToDisk(1, CurrentData, tmpl, kTemplateFile, 0, 0) != 0 ? 0 : 1;
  const int32_t kind = GetPut_DataToDisk(0, CurrentData, tmpl, kTemplateFile, 0, 0);
  if (kind != kTemplateFile) {
    std::fprintf(stderr, "the template was not loaded (%d questions)\n", front.questions);
    return 1;
  }
  // The template in use, as Load Template records it: no output of a run replaces it.
  CurrentData.FileNames[kTemplateFile] = tmpl;
  gWorkingOn = project;
  if (!tools::AnalyseProject(project, out + "/temp")) return 1;
  gWorkingOn.clear();

  // The output folders of the run, as the template's would be.
  CurrentSettings().Paths[path::Documents] = fs::absolute(out + "/doc").string();
  CurrentSettings().Paths[path::Hypertext] = fs::absolute(out + "/help").string();
  const std::array<std::string, 2> outputs = GenerateOutputFiles();
  // Written as the Generate command writes: what a killed run left is cleaned up
  // first, and each run's files are put in place only when it completes.
  for (const std::string& output : outputs) RecoverInterruptedOutput(GetPathPart(output, 1));
  bool doc = false, help = false;
  RunStop docStop, helpStop;
  {
    const GenerationRun run(kDocument, outputs[0]);
    doc = run.Render(false, &docStop);
  }
  {
    const GenerationRun run(kHypertext, outputs[1]);
    help = run.Render(false, &helpStop);
  }
  std::printf("read %d, document %s, help %s, %d questions\n", kind, Outcome(doc, docStop).c_str(),
              Outcome(help, helpStop).c_str(), front.questions);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return kelm::tools::RunTellingErrors("templaterun", [&] { return Run(argc, argv); }, gWorkingOn);
}
