// The User Fields dialog (frmUserFields, "User Fields & Comments"): the options
// of the user-field search on its Configure tab (search mode, end-of-field
// markers, where to look for comments, skip prefixes, delimiters, minimum
// frequency and, with a project loaded, "Read Project Now" to run the search at
// once), and the file-level and procedure-level field lists on its Edit tab,
// with their counts when the search found them. Fields can be added by hand only
// while no project is loaded (with a project the lists come from the search).
//
// Failures of the Read and edit buttons go to the error routine under
// "frmUserFields.cmdReadWrite_Click" and "frmUserFields.cmdEdit_Click"; Abort
// sets CancelFlag and ends the handler.
#pragma once
#include <array>
#include <cstdint>

#include "analysis/user_fields.h"
#include "app/dialog_base.h"
#include "template/records.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kelm {

namespace slot {
constexpr int UserFields = 24;
}
constexpr int32_t kUserFieldsHelp = 26400;
// The setup value every caller passes.
constexpr int32_t kUserFieldsSetup = 2;
constexpr const char* kUserFieldsTabs = "Configure|Edit";
namespace uftab {
constexpr int Configure = 0, Edit = 1;
}
// cmdEdit(index): add and delete a field of each level.
namespace ufedit {
constexpr int AddFile = 0, DelFile = 1, AddProc = 2, DelProc = 3;
}
// Flags of GetPut_UFToForm when reading the dialog: the options, the field
// lists, and the counts the list lines carry.
namespace uftransfer {
constexpr int32_t Options = 1, Lists = 2, Counts = 4;
}
// lblFV(0..5): the column headings of both lists and the two notes.
constexpr int kNumCountLabels = 6;

class frmUserFields : public DialogBase {
 public:
  // The load: builds both tabs, sets the lists' tab stops, shows the Read
  // button and enables the Add buttons by the load state, restores window
  // slot 24. The tab strip is set up when the setup value is given.
  explicit frmUserFields(QWidget* parent = nullptr);

  // The flags of the dialog run: the project was searched from the dialog, and
  // the field lists were edited since they were last filled.
  bool ProjectRead() const { return projectRead_; }
  bool ListsEdited() const { return listsEdited_; }
  // Whether the lists carry counts (the count headings are shown).
  bool ListsCarryCounts() const;

 protected:
  void lblSetup_Change() override;
  void FormUnload() override;

 private:
  void BuildConfigure(QWidget* frame);
  void BuildEdit(QWidget* frame);
  void cmdReadWrite_Click();
  void cmdEdit_Click(int index);
  void lstUserFields_Click(int list);

  QListWidget* lists_[2] = {};
  QPushButton* edit_[4] = {};
  bool projectRead_ = false;
  bool listsEdited_ = false;
};

// Moves the user-field options and both levels' field lists (0 file, 1
// procedure) into the dialog (action 0) or, by flags (uftransfer values), out
// of it (action 1); any other action does nothing. A field list whose Count
// runs past its names shows only the names it holds. A failing step goes to
// the error routine as "GetPut_UFToForm".
void GetPut_UFToForm(int32_t action, int32_t flags, DialogBase& dialog, UserFieldOptions& options,
                     std::array<UserField, kNumUserFieldLevels>& levels);

// Runs the dialog over the current template's options and field lists. OK
// stores them, marking "User Fields" and "Configuration" changed where they
// differ; Cancel puts the options back and, after a search from the dialog, the
// field lists, the value index and the captured comments too. Failures go to
// the error routine as "ManageUserFields".
void ManageUserFields(int32_t setup);

}  // namespace kelm
