// The document section editor (frmEditDocSection, "Edit Document Section"): one
// section's name, jump code, page layout, output file, enumeration, default-jump-
// target flag and inclusion criteria on the Definition tab, and the title, title
// style and content items of its first topic and, when the section is enumerated,
// of its enumerated topic on a tab each.
//
// The content buttons, the enumeration and the inclusion criteria change the
// section's record in CurrentData (section CurrentCTI.Section) while the dialog is
// open; the caller restores the record when the dialog is cancelled. The output
// files are edited in the list dlstFile only (each entry's data is the index the
// file had when the list was filled, 0 for a file added since); the caller takes
// the list over on OK.
//
// Failures of the output-file and content commands go to the error routine under
// "frmEditDocSection.cmdFile_Click" and "frmEditDocSection.cmdContent_Click"; Abort
// sets CancelFlag and ends the command.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "app/dialog_base.h"
#include "template/records.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kelm {

constexpr int32_t kEditDocSectionHelp = 1600;
constexpr const char* kSectionTabsEnumerated = "Definition|Intro Topic|Enum Topics";
constexpr const char* kSectionTabsPlain = "Definition|Topic";
namespace sectiontab {
constexpr int Definition = 0, FirstTopic = 1, EnumeratedTopic = 2;
}
// The buttons of a topic's content list: cmdContent(5 * topic + button).
namespace contentcmd {
constexpr int New = 0, Modify = 1, Delete = 2, MoveUp = 3, MoveDown = 4, PerTopic = 5;
}
// cmdFile(index).
namespace filecmd {
constexpr int Add = 0, Edit = 1, Delete = 2;
}

// The dialogs the section editor opens that other modules own. While one is not
// set, the command that needs it does nothing.
struct SectionSubDialogs {
  // The enumeration editor: its loader, its transfer, and whether a kind is chosen in it.
  std::function<DialogBase*(QWidget* parent)> loadEnumerate;
  std::function<void(int32_t action, Enumeration& enumeration, DialogBase& dialog)> enumerationToForm;
  std::function<bool(const DialogBase& dialog)> enumerationKindChosen;
  // Runs the inclusion dialog on a record with a noun.
  std::function<void(QWidget* caller, Include& include, const std::string& noun)> include;
  // Ctrl+I in a title box.
  std::function<bool(QWidget* textBox)> insertAlias;
};
SectionSubDialogs& SectionDialogs();

// The name of an output file with the extension "rtf": appended when the name has
// no full stop, put in place of the text after the last one otherwise (unless that
// is "rtf" in any case).
std::string FixRTFExtension(const std::string& name);

class frmEditDocSection : public DialogBase {
 public:
  // The load: fills the page-layout, file and style lists, sets the content
  // lists' tab stops, restores window slot 2 and sets the tab strip up.
  explicit frmEditDocSection(QWidget* parent);
  bool Loaded() const { return loaded_; }

 protected:
  void cmd_Click(int index) override;
  void KeyDown(int& keyCode, int shift) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void BuildDefinition(QWidget* frame);
  void BuildTopic(QWidget* frame, int topic);
  DocSection* Section() const;
  void SetCTI();
  void SetUpStrip(const char* captions);

  void optSubtopics_Click(int index);
  void cmdSubtopics_Click();
  void chkDefaultTarget_Click();
  bool JumpCodeUnique();
  void dlstFile_Click();
  void cmdFile_Click(int index);
  void cmdContent_Click(int index);
  void lstContent_Click(int topic);
  bool ModifyItem(int topic, int32_t item);
  void UpdateNewButtons();

  QLineEdit* txtName_ = nullptr;
  QLineEdit* txtJumpCode_ = nullptr;
  QComboBox* dlstPageLayout_ = nullptr;
  QRadioButton* optSubtopics_[2] = {};
  QPushButton* cmdSubtopics_ = nullptr;
  QCheckBox* chkDefaultTarget_ = nullptr;
  QComboBox* dlstFile_ = nullptr;
  QPushButton* cmdFile_[3] = {};
  QLineEdit* txtTitle_[2] = {};
  QComboBox* dlstStyle_[2] = {};
  QListWidget* lstContent_[2] = {};
  QPushButton* cmdContent_[2 * contentcmd::PerTopic] = {};
  bool loaded_ = false;
};

// Creates the dialog, loaded (nullptr when its load was aborted).
DialogBase* LoadEditDocSection(QWidget* parent);

// Moves a section into the dialog's controls (action 0, which also appends ": "
// and the name to the caption) or back (action 1); other actions do nothing. Each
// field is one step reported as "GetPut_DocSectionToForm"; Abort ends the routine
// with the fields moved so far. A reference or file no entry stands for is kept
// when nothing is chosen; a set flag left on keeps its stored value; a content
// count beyond 17 shows 17 items.
void GetPut_DocSectionToForm(int32_t action, DocSection& section, DialogBase& dialog);

}  // namespace kelm
