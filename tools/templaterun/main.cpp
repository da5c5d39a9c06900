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
// test aid for bad input; not installed. What the program would show in a box
// (an error box, or a message or question that tells a failure) is told on
// stderr, once, as "templaterun: " and its first line, which names the file
// and why; so is a run that stopped where nothing told it (its output not put
// in place, or cancelled). An error that ends the tool before a run (a data
// file of OUTFOLDER that cannot be read, as a folder or a pipe at its name) is
// told on stderr as "templaterun: " and its description, which names the file.
// The settings of OUTFOLDER (KELM.INI, Defaults.ini) are judged before
// anything is made in it: a run that refuses them leaves OUTFOLDER as it was.
// A read-only KELM.INI (without its owner's write permission) is taken as the
// program takes it: read, and left as it stands.
// An error answered Abort (unattended, NoStop answers every error so) while
// the project is read or analysed ends the tool before anything is rendered.
// The exit status is 0 when both runs were done and no file failed on the
// way, 1 otherwise (a file the runs needed could not be read or written, an
// Abort, or a run stopped), 2 for a wrong command line.
//
//   templaterun [--write] TEMPLATE.kmt PROJECT.vbp OUTFOLDER
#include <QApplication>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/files.h"
#include "core/shell.h"
#include "generate/generate_run.h"
#include "generate/generation_setup.h"
#include "generate/genstate.h"
#include "escaped_error.h"
#include "generation_setup.h"
#include "generate/run_stop.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/ini.h"
#include "platform/message_text.h"
#include "template/files.h"

namespace {

// How a run ended, as the last line tells it: "done", or why it stopped (a path
// in it as the file system names it).
std::string Outcome(bool done, const kelm::RunStop& stop) {
  if (done) return "done";
  return "stopped: " + kelm::platform::MessageToQString(kelm::RunStopMessage(stop)).toStdString();
}

// Whether an error box tells a file that could not be read or written: its
// first line ends in one of the file errors' codes.
bool TellsAFileError(const std::string& firstLine) {
  using namespace kelm::err;
  constexpr std::string_view kCodeWords = "Error Code";
  const size_t at = firstLine.rfind(kCodeWords);
  if (at == std::string::npos) return false;
  const int code = std::atoi(firstLine.c_str() + at + kCodeWords.size());
  for (const int file : {kFileNotFound, kBadFileMode, kFileAlreadyOpen, kDeviceIO, kFileAlreadyExists, kDiskFull,
                         kInputPastEnd, kTooManyFiles, kPermissionDenied, kPathFileAccess, kPathNotFound})
    if (code == file) return true;
  return false;
}

class IgnoringFront : public kelm::platform::DialogFront {
 public:
  kelm::platform::Answer Ask(const kelm::platform::Question& q) override {
    namespace mb = kelm::platform::mb;
    ++questions;
    kelm::platform::Answer a;
    const bool errorBox = (q.style & 7) == mb::kAbortRetryIgnore;
    a.button = errorBox ? mb::kIgnore : kelm::platform::DefaultAnswer(q.style);
    a.text = q.defaultText;
    // A box that tells something gone wrong is told here, once.
    constexpr int kIcons = mb::kCritical | mb::kQuestion | mb::kExclamation | mb::kInformation;
    const int icon = q.style & kIcons;
    if (q.kind == kelm::platform::QuestionKind::Message && (errorBox || icon == mb::kCritical ||
                                                            icon == mb::kExclamation || icon == mb::kQuestion)) {
      const std::string text = kelm::platform::MessageToQString(q.text).toStdString();
      const std::string first = text.substr(0, text.find_first_of("\r\n"));
      std::fprintf(stderr, "templaterun: %s\n", first.c_str());
      if (errorBox && TellsAFileError(first)) fileFailed = true;
      ++told;
    }
    return a;
  }
  int questions = 0;
  int told = 0;             // boxes told on stderr
  bool fileFailed = false;  // an error box told a file that could not be read or written
};

// Tells a run that stopped where the run itself told nothing (its output not
// put in place, or cancelled); an output file that could not be opened or
// written, and a refused run, were told in their boxes.
void TellStop(const char* run, const kelm::RunStop& stop) {
  if (stop.kind != kelm::RunStopKind::NotReplaced && stop.kind != kelm::RunStopKind::Cancelled) return;
  std::fprintf(stderr, "templaterun: %s stopped: %s\n", run,
               kelm::platform::MessageToQString(kelm::RunStopMessage(stop)).toStdString().c_str());
}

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

  using namespace kelm;
  IgnoringFront front;
  platform::ScopedFront scoped(&front);
  setenv("KELM_PROGRAM_FOLDER", fs::absolute(out).c_str(), 1);
  gWorkingOn = out + "/Defaults.ini";
  // The set-up refuses settings it cannot use before it makes anything in OUTFOLDER.
  if (!tools::InitForGeneration(gWorkingOn)) return 1;
  fs::create_directories(out + "/doc");
  fs::create_directories(out + "/help");
  fs::create_directories(out + "/temp");
  gWorkingOn = tmpl;
  // A person named the template: a link at its name is read and written through.
  ini::MarkGivenByPerson(tmpl);
  if (write) return GetPut_DataToDisk(1, CurrentData, tmpl, kTemplateFile, 0, 0) != 0 ? 0 : 1;
  const int32_t kind = GetPut_DataToDisk(0, CurrentData, tmpl, kTemplateFile, 0, 0);
  if (kind != kTemplateFile) {
    if (front.told == 0) std::fprintf(stderr, "templaterun: the template %s was not loaded\n", tmpl.c_str());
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
  std::fflush(stdout);
  TellStop("document", docStop);
  TellStop("help", helpStop);
  return doc && help && !front.fileFailed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return kelm::tools::RunTellingErrors("templaterun", [&] { return Run(argc, argv); }, gWorkingOn);
}
