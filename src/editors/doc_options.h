// The document and hypertext options dialog (frmOptions): the template's output
// options of one mode, set by the setup value ("0" Document, "1" Hypertext). The
// Document mode shows the General and Styles tabs (the processing flags, the
// table-of-contents instructions with the section to insert them before, the
// default and assigned styles); the Hypertext mode adds Auto Jumps, HPJ File and
// Contents and hides the options that only a document has.
//
// On OK the dialog builds the new options from its controls and stores them at
// once; Cancel stores nothing. Both unload it. An untouched dialog stores the
// options as they were, except that the section to insert before is clamped to
// the sections there are.
//
// Failures of the setup and the transfer go to the error routine under
// "frmOptions.lblSetup_Change" and "frmOptions.GetPut_OptionsToForm"; Abort sets
// CancelFlag, ends the step, and on OK stores nothing and keeps the dialog open.
#pragma once
#include <cstdint>

#include "app/dialog_base.h"
#include "core/settings.h"

class QComboBox;

namespace kelm {

namespace slot {
constexpr int Options = 23;
}
namespace form {
inline constexpr const char* Options = "frmOptions";
}
constexpr int32_t kDocumentOptionsHelp = 21100;
constexpr int32_t kHypertextOptionsHelp = 21600;
constexpr const char* kDocumentOptionsTabs = "General|Styles";
constexpr const char* kHypertextOptionsTabs = "General|Styles|Auto Jumps|HPJ File|Contents";
namespace opttab {
constexpr int General = 0, Styles = 1, AutoJumps = 2, HPJFile = 3, Contents = 4;
}

class frmOptions : public DialogBase {
 public:
  // The load: fills the style, layout, table and section lists and restores
  // window slot 23. The setup value then shows the mode's options.
  explicit frmOptions(QWidget* parent);
  bool Loaded() const { return loaded_; }
  // The mode the setup value chose (-1 before it is set).
  int32_t Mode() const { return mode_; }

  // Moves the options of the dialog's mode into the controls (action 0) or from
  // them into options (action 1). False when a step was aborted.
  bool GetPut_OptionsToForm(int32_t action, OutputOptions& options);

 protected:
  void lblSetup_Change() override;
  void cmd_Click(int index) override;
  void KeyDown(int& keyCode, int shift) override;
  void FormPaint(QPainter& painter) override;

 private:
  void BuildGeneral(QWidget* frame);
  void BuildStyles(QWidget* frame);
  void BuildAutoJumps(QWidget* frame);
  void BuildHPJ(QWidget* frame);
  void BuildContents(QWidget* frame);
  void BrowseBitmap(int index);

  QComboBox* dlstInsertBefore_ = nullptr;
  int32_t mode_ = -1;
  bool loaded_ = false;
};

}  // namespace kelm
