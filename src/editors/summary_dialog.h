// The template summary dialog (frmEditTemplateInfo, "Edit Template Summary"): the
// template's name, description, author, organization and version, and its run
// mode. The caller sets the Tag to the number of the field to focus (0 to 4 a
// text box, above 4 the run-mode list, empty the name) and shows it; on OK the
// dialog stores the summary itself and sets the Document Layout changed flag
// when anything differs; Cancel stores nothing.
//
// Failures of the transfer go to the error routine under
// "EditTemplateInfo.GetPut_TemplateInfoToForm"; Abort sets CancelFlag, stores
// nothing and keeps the dialog open.
#pragma once
#include <cstdint>

#include "app/dialog_base.h"

class QComboBox;
class QLineEdit;

namespace kelm {

namespace slot {
constexpr int EditTemplateInfo = 9;
}
constexpr int32_t kEditTemplateInfoHelp = 25600;
// TemplateInfo.Info(0..4), the fields the text boxes edit; the run mode is field 5.
constexpr int kNumInfoBoxes = 5;
constexpr int kRunModeField = 5;

class frmEditTemplateInfo : public DialogBase {
 public:
  // The load: fills the run-mode list, restores window slot 9 and shows the summary.
  explicit frmEditTemplateInfo(QWidget* parent);
  bool Loaded() const { return loaded_; }

  // Action 0 shows CurrentData's summary in the controls and returns false.
  // Action 1 builds the summary from the controls (Info(5) kept), stores it at
  // once, sets Changed(6) when a text differs (case counts) or the run mode
  // does, and returns true; false when a failure was aborted (nothing stored).
  bool GetPut_TemplateInfoToForm(int32_t action);

 protected:
  void cmd_Click(int index) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* txtInfo_[kNumInfoBoxes] = {};
  QComboBox* cmbInfo_ = nullptr;
  bool loaded_ = false;
};

// Creates the dialog, loaded (nullptr when its load was aborted).
DialogBase* LoadEditTemplateInfo(QWidget* parent);

}  // namespace kelm
