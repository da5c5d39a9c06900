// The page layout editor (frmEditPageLayout, "Edit Page Layout"): one page layout
// with its page and newspaper columns on four tabs: name, paper size,
// orientation and default styles; the seven margins; section start, headers and
// footers, vertical alignment and columns; page and line numbering.
//
// The paper-size list, the page-size boxes and the orientation keep each other
// consistent: choosing a paper fills the boxes; typing a size selects the paper
// it matches (width to height in landscape) or "Custom Size"; choosing an
// orientation that contradicts the boxes swaps them.
//
// Failures of the load, the orientation step and the page-size step go to the
// error routine under "frmEditPageLayout.<handler>"; Abort sets CancelFlag and
// ends the step.
#pragma once
#include <cstdint>

#include "app/dialog_base.h"
#include "template/records.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kelm {

namespace slot {
constexpr int EditPageLayout = 5;
}
constexpr int32_t kEditPageLayoutHelp = 23800;
constexpr const char* kEditPageLayoutTabs = "Type/Name|Margins|Layout|Numbering";
namespace pagetab {
constexpr int TypeName = 0, Margins = 1, Layout = 2, Numbering = 3;
}

class frmEditPageLayout : public DialogBase {
 public:
  // The load: builds and fills the lists, sets the spin fields' unit parameters,
  // restores window slot 5 and sets the tab strip up.
  explicit frmEditPageLayout(QWidget* parent);
  // False when the load was aborted.
  bool Loaded() const { return loaded_; }

 protected:
  void FormPaint(QPainter& painter) override;

 private:
  void BuildTypeName(QWidget* frame);
  void BuildMargins(QWidget* frame);
  void BuildLayout(QWidget* frame);
  void BuildNumbering(QWidget* frame);
  void LayOut();

  void dlstFormType_Click();
  void txtPageSize_Change();
  void optOrient_Click(int index);

  QComboBox* dlstFormType_ = nullptr;
  QLineEdit* txtPageSize_[2] = {};
  QRadioButton* optOrient_[2] = {};
  // Set while the paper size and the page-size boxes update each other.
  bool syncingSize_ = false;
  bool loaded_ = false;
};

// Creates the dialog, loaded (nullptr when its load was aborted).
DialogBase* LoadEditPageLayout(QWidget* parent);

// Moves a page layout into the dialog's controls (action 0, which also appends
// ": " and the name to the caption) or back (action 1); other actions do
// nothing. Each field is one step reported as "GetPut_PageLayoutToForm"; Abort
// ends the routine with the fields moved so far. A code outside its list (an
// orientation, section start, alignment, position or restart kind no entry
// stands for) selects nothing and is kept when nothing is chosen; a set flag
// whose box stays ticked keeps its stored value.
void GetPut_PageLayoutToForm(int32_t action, PageLayout& layout, DialogBase& dialog);

}  // namespace kelm
