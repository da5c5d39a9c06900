// Asking for the needed bitmaps, the screen depth check and the bitmap status report.
#include "app/bitmap_plan.h"
#include "app/bitmap_titles.h"

#include "app/generic_list.h"
#include "app/bitmap_generate.h"
#include "app/option_commands.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/msgbox.h"
#include "core/shell.h"
#include "generate/bitmap_files.h"
#include "platform/dialogs.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

// The MsgState flags of the questions.
constexpr size_t kAfterAnalysisFlag = 1, kBeforeGenerationFlag = 2, kDepthFlag = 10;
// The LoadState with a project loaded.
constexpr const char* kBreak = "\r\n\r\n";
constexpr const char* kTitle = "Generate Needed Bitmaps?";
constexpr const char* kBeforeGenerationQuestion =
    "Some or all of the bitmap files needed to generate docs per the current template do not exist. Create them "
    "now?\r\n\r\n"
    "If you answer \"NO\" and generate docs, some or all of the embedded bitmaps will be missing.\r\n\r\n"
    "To see which ones are missing, hit CANCEL, then select Bitmaps/Status Report from the main menu bar.\r\n\r\n";
constexpr const char* kReportCaption = "BITMAP STATUS REPORT (File - Status - Action)";
// The kinds the status report lists (never the schematic ones).
constexpr int kReportedKinds[] = {bmpkind::Design, bmpkind::Runtime};

bool DepthWorks(int32_t bits) { return bits == 4 || bits == 8 || bits == 24 || bits == 32; }

std::string PlanUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string KindName(int kind) { return std::string(BitmapKindNames[static_cast<size_t>(kind)]); }

const char* StatusText(int16_t status) {
  if (status == bmpstatus::NotFound) return "Not found";
  return status == bmpstatus::Older ? "Older" : "OK";
}

const char* ActionText(const BitmapFileEntry& e, int32_t mode) {
  if (e.Status == bmpstatus::NotFound) return "Create";
  if (mode == overwrite::Always || (mode == overwrite::Older && e.Status == bmpstatus::Older)) return "Replace";
  return "Leave alone";
}

}  // namespace

std::string BitmapsAfterAnalysisQuestion(const std::array<bool, 3>& make) {
  std::string text = "The current template calls for ";
  if (make[bmpkind::Design]) text += "design-time bitmaps (created by running VB) that do not exist ";
  if (make[bmpkind::Design] && make[bmpkind::Runtime]) text += ", and ";
  if (make[bmpkind::Runtime])
    text += "runtime bitmaps (created by running a compiled version of the VB app) that do not exist ";
  text += ".";
  text += kBreak;
  text += "If you do not want or are not ready to have Kelm create these, select NO.  Otherwise select YES.";
  text += kBreak;
  return text;
}

bool ManageBitmaps(int32_t when) {
  std::array<bool, 3> need{};
  bool any = false;
  if (!RunStep("ManageBitmaps", [&] { any = GetNeededBitmapTypes(need); })) return true;
  return !any || ManageNeededBitmaps(when, need);
}

bool ManageNeededBitmaps(int32_t when, std::array<bool, 3> need) {
  Steps steps("ManageBitmaps");
  bool make = false;
  steps.Run([&] { make = BitMapFilePrep(need); });
  if (steps.Aborted() || !make) return true;
  auto& state = CurrentSettings().MsgState;
  int reply = platform::mb::kNo;
  steps.Run([&] {
    if (when == bmpwhen::AfterAnalysis)
      reply = MyMsgBox(BitmapsAfterAnalysisQuestion(need), platform::mb::kYesNo | platform::mb::kQuestion, 1,
                       state[kAfterAnalysisFlag], platform::mb::kYes, kTitle);
    else
      reply = MyMsgBox(kBeforeGenerationQuestion, platform::mb::kYesNoCancel | platform::mb::kQuestion, 2,
                       state[kBeforeGenerationFlag], platform::mb::kNo, kTitle);
  });
  if (steps.Aborted() || reply == platform::mb::kNo) return true;
  if (reply == platform::mb::kCancel) return false;
  steps.Run([&] {
    if (!CheckVideoColorDepth(need)) return;
    for (int kind = 0; kind < bmpkind::Count; ++kind)
      if (need[static_cast<size_t>(kind)]) GenerateBitmaps(kind);
  });
  return true;
}

bool CheckVideoColorDepth(const std::array<bool, 3>& need) {
  if (!need[0] && !need[1] && !need[2]) return true;
  const int32_t bits = platform::ScreenColorDepth();
  if (DepthWorks(bits)) return true;
  const std::string text =
      "Your video driver is configured for " + std::to_string(bits) + " color bits per pixel, " +
      "which has been known to cause problems with Kelm's bitmap generation capability." + kBreak +
      "Kelm does not have problems with video drivers set for the more common 4, 8, 24 or 32 " +
      "color bits per pixel (16, 256, 16 million, and 4 billion colors, respectively)." + kBreak +
      "Click YES to continue and find out if it works OK (it might), or click NO to cancel bitmap generation " +
      "until you reconfigure your video driver.";
  return MyMsgBox(text, platform::mb::kYesNo | platform::mb::kInformation, 2,
                  CurrentSettings().MsgState[kDepthFlag], platform::mb::kYes,
                  "Potential Problems -- Continue?") == platform::mb::kYes;
}

std::vector<std::string> BitmapStatusLines(const std::array<bool, 3>& need) {
  if (!need[0] && !need[1] && !need[2]) return {"No bitmaps called for by current template"};
  std::vector<std::string> lines;
  if (LoadState != loadstate::kProject) {
    for (int kind : kReportedKinds) {
      lines.emplace_back();
      lines.push_back(KindName(kind) + " Bitmaps:\t" + (need[static_cast<size_t>(kind)] ? "" : "Not ") +
                      " Required by current template");
    }
    return lines;
  }
  lines.push_back("Bitmap Directory: " + platform::PathInMessage(RemoveBackslash(BitmapFolder())));
  std::array<bool, 3> copy = need;
  BitMapFilePrep(copy);
  for (int kind : kReportedKinds) {
    const size_t k = static_cast<size_t>(kind);
    lines.emplace_back();
    lines.push_back(PlanUpper(KindName(kind) + " Bitmaps"));
    if (!need[k]) {
      lines.push_back("\tNot required");
      continue;
    }
    const int32_t mode = BitmapOption(bmpopt::Overwrite, kind);
    for (size_t i = 1; i < BitmapFileTable.size(); ++i) {
      const BitmapFileEntry& e = BitmapFileTable[i][k];
      if (e.FileName.empty()) continue;
      std::string line =
          "\t" + platform::PathInMessage(e.FileName) + "\t" + StatusText(e.Status) + "\t" + ActionText(e, mode);
      // A form the last automatic capture passed over says why.
      const std::string passed = kind == bmpkind::Design ? NotCapturedReason(static_cast<int32_t>(i)) : std::string();
      if (!passed.empty()) line += "\tNot captured: " + passed;
      lines.push_back(line);
    }
  }
  lines.emplace_back();
  return lines;
}

void BitmapStatusReport() {
  Steps steps("BitmapStatusReport");
  std::array<bool, 3> need{};
  std::vector<std::string> lines;
  steps.Run([&] {
    GetNeededBitmapTypes(need);
    lines = BitmapStatusLines(need);
  }) && steps.Run([&] { ShowGenericList(kReportCaption, lines); });
}

}  // namespace kelm
