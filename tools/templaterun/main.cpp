// templaterun: reads a template file (or, with --write, writes the default
// template to one), analyses a project and renders the template in Document and
// in Hypertext mode. Every error box is answered Ignore and every other question
// with its default button, so damaged templates run through as far as they go.
// A test aid for bad input; not installed.
//
//   templaterun [--write] TEMPLATE.kmt PROJECT.vbp OUTFOLDER
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "analysis/project_reader.h"
#include "analysis/vocabulary.h"
#include "app/analyze.h"
#include "app/shell.h"
#include "generate/aliases.h"
#include "generate/fonttable.h"
#include "generate/genstate.h"
#include "generate/render.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "template/files.h"
#include "template/vocabulary.h"

namespace {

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

void Fonts() {
  using kelm::SFont;
  auto font = [](const char* name, int16_t family, int16_t pitch) {
    SFont f;
    f.Name = name;
    f.Family = family;
    f.Pitch = pitch;
    return f;
  };
  kelm::FontTable = {font("Times New Roman", 16, 2), font("Arial", 32, 2), font("Courier New", 48, 1),
                     font("Times New Roman", 16, 2)};
  kelm::FontTable[0].Size = 24;
  kelm::NumFonts = 3;
}

}  // namespace

int main(int argc, char** argv) {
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
  Fonts();
  InitAnalysisTables();
  InitProjectFileTables();
  InitProjectKeyTable();
  InitChoiceLists();
  InitAliasTable();
  DefaultsFile = out + "/Defaults.ini";
  GetPut_DefaultData(0, CurrentData, DefaultsFile);
  if (write) return GetPut_DataToDisk(1, CurrentData, tmpl, kTemplateFile, 0, 0) != 0 ? 0 : 1;
  const int32_t kind = GetPut_DataToDisk(0, CurrentData, tmpl, kTemplateFile, 0, 1);

  Settings& s = CurrentSettings();
  s.Output.AnalysisParameters[0] = 1;
  s.Output.AnalysisParameters[7] = -1;
  s.RunState[16] = -1;
  s.Paths[path::Temp] = out + "/temp";
  platform::registry::LoadExportText("REGEDIT4\r\n");
  CurrentData.Project.Project.File.FullPath = project;
  if (!GetVBProject(CurrentData.Project.Project, CurrentData.Project.Files)) {
    std::fprintf(stderr, "the project could not be read\n");
    return 1;
  }
  CurrentData.Project.DateCreated = 1;
  LoadState = 2;
  BooogaMaster();

  GenerationMode = kDocument;
  const bool doc = RenderRTF(out + "/doc", "", false);
  GenerationMode = kHypertext;
  const bool help = RenderRTF(out + "/help/Run.hpj", "", false);
  std::printf("read %d, document %s, help %s, %d questions\n", kind, doc ? "done" : "stopped",
              help ? "done" : "stopped", front.questions);
  return 0;
}
