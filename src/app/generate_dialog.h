// The Generate dialog (frmGenerate, "Generate Documentation"): one tab per
// generation mode with the output file, the overwrite prompt, whether a changed
// output folder is kept, and the program started after a successful run. Its
// Generate button picks the sections (once; none picked generates nothing),
// runs the render driver into temporary files that replace the old output of
// this run's names only when the run completes, and starts the post-processing
// program (with an argument list, never through a shell). A refused folder, a
// file that cannot be replaced or a failed or cancelled run stops with a
// message, leaves the old output as it was and starts nothing.
#pragma once
#include <QElapsedTimer>
#include <array>
#include <cstdint>
#include <string>

#include "app/dialog_base.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kelm {

constexpr int kGenerateSlot = 14;
constexpr int32_t kGenerateHelp = 17000;
constexpr const char* kGenerateTabs = "Document Generation|Hypertext Generation";
namespace gencmd {
constexpr int Generate = 0, ChangeOptions = 1, Help = 2, Done = 3;
}
// The post-processing choices of each mode (PostProcessing).
namespace postproc {
constexpr int None = 0, WordProcessor = 1, Compile16 = 1, Compile32 = 2, CompileHTML = 3, HelpTool = 4;
constexpr int kDocChoices = 2, kHypChoices = 5;
}
inline constexpr const char* kGenerateCaption = "&Generate";
inline constexpr const char* kNoSectionSelected = "No section is selected: there is nothing to generate.";
// The action label is drawn and the dialog kept alive at most this often during a run.
constexpr int kActionYieldMs = 50;

class frmGenerate : public DialogBase {
 public:
  explicit frmGenerate(QWidget* parent = nullptr);
  ~frmGenerate() override;
  void SetOutputFile(int mode, const std::string& file);
  std::string OutputFile(int mode) const;
  // The text of the action label (set last; drawn within a fraction of a second).
  std::string ActionText() const;
  bool Running() const { return running_; }

 protected:
  void cmd_Click(int index) override;
  // Esc during a run asks to cancel it; while idle it does nothing.
  void KeyDown(int& keyCode, int shift) override;
  // Esc and the close box: Cancel during a run, otherwise closing without Done.
  void reject() override;

 private:
  void BuildFrame(int mode);
  void MoveButtons(int tab);
  void ToggleButtonState(bool running);
  void Generate();
  void PostProcess(int mode, const std::string& output);
  void SetAction(const std::string& text);
  void DoneClick();

  std::array<QLineEdit*, 2> txtOutputFile_{};
  std::array<QCheckBox*, 2> chkPromptOverwrite_{};
  std::array<QCheckBox*, 2> chkRetainDir_{};
  QLabel* lblAction_ = nullptr;
  std::string action_;         // the action text set last
  QElapsedTimer actionShown_;  // since the action label was last drawn
  bool running_ = false;
};

// Whether any section of the layout is selected for the run.
bool AnySectionSelected();

// The Generate command's dialog: presets the two output files (0 the document,
// 1 the help project) and shows it modally until Done or the close box.
void RunGenerateDialog(const std::array<std::string, 2>& outputFiles);

}  // namespace kelm
