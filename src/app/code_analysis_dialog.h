// The Code Analysis dialog (frmVBAnalysisParams, "Code Analysis Mode"): the
// analysis parameters of the template before an analysis: automatic or manual
// mode, the four analysis options (changeable in manual mode only) and, with a
// project loaded, the Visual Basic version to assume and, for a VB3 project
// holding binary files, how those files are handled.
#pragma once
#include <array>
#include <cstdint>

#include "app/dialog_base.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace kelm {

namespace slot {
constexpr int CodeAnalysis = 25;
}
constexpr int32_t kCodeAnalysisHelp = 6500;
// AnalysisParameters indexes the dialog edits: the mode, the four options
// (1 to 4, shown by chkAnalysisParams(0 to 3)) and the version slot.
namespace vbap {
constexpr int Auto = 0, FirstOption = 1, NumOptions = 4, Version = 7;
}
// optAuto(index).
namespace vbapmode {
constexpr int Automatic = 0, Manual = 1;
}

class frmVBAnalysisParams : public DialogBase {
 public:
  // The load: builds the controls; with a project loaded fills the version and
  // binary-file lists, otherwise hides them and their labels; restores window
  // slot 25.
  explicit frmVBAnalysisParams(QWidget* parent = nullptr);

  // Enables the four options for Manual, disables them for Automatic.
  void optAuto_Click(int index);
  // Shows the binary-file list only for version 3 of a project with binary files.
  void cmbVBVersion_Click();

 private:
  QRadioButton* optAuto_[2] = {};
  QCheckBox* options_[vbap::NumOptions] = {};
  QComboBox* version_ = nullptr;
  QComboBox* binary_ = nullptr;
  QLabel* binaryLabel_ = nullptr;
};

// Moves the analysis parameters (and, with a project loaded, the version slot
// and the application's BinaryFiles setting) into the dialog (action 0) or out
// of it (action 1); any other action does nothing. A version or binary choice
// that no list entry stands for is kept when the user chooses none; a set
// option left ticked keeps its stored value. A failing step goes to the error
// routine as "GetPut_VBAPToForm".
void GetPut_VBAPToForm(int32_t action, DialogBase& dialog, std::array<int32_t, 65>& parameters);

// Shows the dialog over the parameters; true on OK with them read back, false
// on Cancel with them (and the settings) unchanged.
bool ShowCodeAnalysisDialog(std::array<int32_t, 65>& parameters);
// Makes the analysis confirm its parameters through this dialog.
void InstallCodeAnalysisDialog();

}  // namespace kelm
