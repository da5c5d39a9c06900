// Stand-ins for the entry points of pending_commands.h until their parts are built.
#include "app/pending_commands.h"

#include "core/files.h"
#include "core/shell.h"
#include "generate/genstate.h"
#include "generate/render.h"
#include "platform/channels.h"
#include "platform/dialogs.h"
#include "template/records.h"

namespace kelm {

bool BitmapCommandsAvailable() { return false; }
void BitmapStatusReport() {}
bool BitMapFilePrep(const std::array<bool, 3>&) { return false; }
bool CheckVideoColorDepth(const std::array<bool, 3>&) { return false; }
void GenerateBitmaps(int32_t) {}
void ShowBitmapOptions() {}
void ManageUserFields(int32_t) {}
void ShowDocHypOptions(int32_t) {}

namespace {

// "C:/Out/My Help.hpj" -> "C:/Out/My Help.rtf" (the last three characters replaced).
std::string WithLastThree(const std::string& file, const char* replacement) {
  return file.size() < 3 ? file : file.substr(0, file.size() - 3) + replacement;
}

}  // namespace

void ShowGenerateDialog(const std::array<std::string, 2>& outputFiles) {
  Steps steps("frmGenerate.cmd_Click");
  const int32_t mode = GenerationMode == kHypertext ? kHypertext : kDocument;
  const std::string& output = outputFiles[static_cast<size_t>(mode)];
  DocumentLayout& layout = CurrentData.Layout;
  bool go = !output.empty();
  go = go && steps.Run([&] {
    if (ModeProcessing(mproc::OverwritePrompt, mode) != 0 && FileExists(output)) {
      const int answer = platform::MsgBox(output + " already exists: Overwrite it?",
                                          platform::mb::kYesNo | platform::mb::kQuestion, kProductTitle);
      if (answer != platform::mb::kYes) go = false;
      else WaitMS(10);
    }
  }) && go && steps.Run([&] { go = ValidatePathSpec(GetPathPart(output, 1), false); }) && go;
  if (!go) return;
  std::string savedName;
  go = steps.Run([&] {
    platform::PumpEvents();
    for (int32_t i = 1; i <= layout.LastRTFOutputFile && i < static_cast<int32_t>(layout.RTFFiles.size()); ++i) {
      RTFFile& f = layout.RTFFiles[static_cast<size_t>(i)];
      if (f.FileNumber != 0) {
        platform::CloseChannel(f.FileNumber);
        f.FileNumber = 0;
      }
      if (!f.FullPath.empty()) KillFileIfExists(f.FullPath);
    }
    if (mode == kHypertext) {
      KillFileIfExists(output);
      KillFileIfExists(WithLastThree(output, "cnt"));
    }
    CancelFlag = false;
  }) && steps.Run([&] {
    if (layout.RTFFiles.size() < 2) layout.RTFFiles.resize(2);
    savedName = layout.RTFFiles[1].FileName;
    const std::string name = GetFileNamePart(output);
    layout.RTFFiles[1].FileName = mode == kHypertext ? WithLastThree(name, "rtf") : name;
  });
  if (!go) return;
  steps.Run([&] { RenderRTF(mode == kHypertext ? output : GetPathPart(output, 1), "", true); });
  layout.RTFFiles[1].FileName = savedName;
}

}  // namespace kelm
