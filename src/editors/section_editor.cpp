/*
 * Edits one document section of the current layout in a tabbed dialog: a definition tab (name,
 * jump code, page layout, enumeration, hypertext RTF file) and two topic tabs (title, title style,
 * content items). The section edited is the one CurrentCTI.Section names, and CurrentCTI.Topic and
 * Item are kept in step with the shown tab and content row. GetPut_DocSectionToForm fills the
 * controls from a DocSection (action 0) and reads them back (action 1), finding them by object
 * name. Content items are different: their commands write straight into the section's topic
 * contents while the dialog is open. Sub-editors (enumeration, inclusion criteria, alias
 * insertion) are reached through the hooks of SectionDialogs, each of which may be unset and is
 * checked before use.
 */
#include "editors/section_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/need_control.h"
#include "app/utility_styles.h"
#include "core/errhandl.h"
#include "core/msgbox.h"
#include "core/plain_names.h"
#include "core/settings.h"
#include "core/shell.h"
#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "editors/format_refs.h"
#include "editors/form_values.h"
#include "editors/layout_refs.h"
#include "generate/generate_run.h"
#include "generate/generation_setup.h"
#include "generate/genstate.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/vbrt.h"
#include "template/converters.h"
#include "template/defaults.h"
#include "template/vocabulary.h"
#include "editors/form_controls.h"

namespace kelm {

namespace {

using formctl::kBoxHeight;
using formctl::kListHeight;
using formctl::kKeyReturn;
using formctl::kKeyI;

// Topic t sits on tab sectiontab::FirstTopic + t; its controls are arrays indexed by t.
constexpr int kTopics = 2;
constexpr int kNo = 0, kYes = 1;  // optSubtopics(index)
// Caption of the Yes option while no enumeration kind is shown; once a kind is chosen the caption
// becomes the kind's name, and optSubtopics_Click compares against this text to decide whether to
// open the enumeration editor.
constexpr const char* kYesCaption = "&Yes";
// Tab stops of the content lists, in dialog units.
const std::vector<int> kContentTabStops = {38, 96, 144, 192};
constexpr int kButtonHeight = 26;

// Captions are indexed by command within a topic; the buttons themselves are numbered PerTopic * t
// + k across both topics.
const char* const kContentCaptions[contentcmd::PerTopic] = {"&New", "Mod&ify", "De&lete", "Move &Up", "Move Do&wn"};
const char* const kFileCaptions[3] = {"&Add", "&Edit", "De&lete"};

using cp1252::Q;
using cp1252::S;

using formctl::NewLabel;
// The object name is what NeedControl looks up in GetPut_DocSectionToForm, so a control renamed
// here is no longer found there.
template <class T>
T* Named(T* control, const QString& name, const QRect& geometry) {
  control->setObjectName(name);
  control->setGeometry(geometry);
  return control;
}

// Re-orders a filled list by its text without regard to case; each entry keeps its data.
void SortByText(QComboBox* list) {
  // A stable sort, so entries whose text differs only in case keep their fill order.
  std::vector<std::pair<QString, QVariant>> entries;
  for (int i = 0; i < list->count(); ++i) entries.emplace_back(list->itemText(i), list->itemData(i));
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
  list->clear();
  for (const auto& entry : entries) list->addItem(entry.first, entry.second);
}

// A reference in a sorted list: nothing chosen keeps the stored reference.
void MoveListValue(int32_t action, int32_t& value, QComboBox* list) {
  // Reading back (action 1) with nothing chosen returns early, so the stored reference is left
  // unchanged rather than cleared.
  if (action == 1 && list->currentIndex() < 0) return;
  GetPut_ListValue(action, value, list);
}

// A flag as a check box (or option): a set flag left on keeps its stored value.
void MoveFlag(int32_t action, int32_t& flag, bool& on) {
  // Fill (0) copies flag != 0 into on; read back writes 0 for off and 1 for on only when the flag
  // was 0. Example: flag 5, box left checked, flag stays 5; box cleared, flag becomes 0.
  if (action == 0)
    on = flag != 0;
  else if (!on || flag == 0)
    flag = on ? 1 : 0;
}

// Clamped to 0 through the array's upper bound, so loops from 1 to this count never index past
// Sections.
int32_t EditedSectionCount() {
  return std::clamp(CurrentData.Layout.NumSections, 0, UpperBound(CurrentData.Layout.Sections));
}

// No bounds check: callers pass a number from 1 to EditedSectionCount().
DocSection& EditedSection(int32_t s) { return CurrentData.Layout.Sections[static_cast<size_t>(s)]; }

}  // namespace

// One shared set of hooks for the whole program; any member may be empty and every caller checks
// it before calling.
SectionSubDialogs& SectionDialogs() {
  static SectionSubDialogs dialogs;
  return dialogs;
}

namespace {

// The file of the list (but entry skip) or the file the Generate command writes
// beside the project's help project that name also names, as Windows takes
// names where the help is compiled (SameFileOnWindows); "" when none.
std::string FileNamedAlready(const QComboBox* list, int skip, const std::string& name) {
  // Names are compared in their on-disk form with Windows case rules, so two spellings of one file
  // count as the same name.
  const std::string disk = TemplateNameOnDisk(name);
  for (int i = 0; i < list->count(); ++i) {
    const std::string other = S(list->itemText(i));
    if (i != skip && SameFileOnWindows(TemplateNameOnDisk(other), disk)) return other;
  }
  if (CurrentData.Project.Project.File.BaseName.empty()) return {};
  // The help run's own files are checked only when the project has a base name.
  for (const std::string& own : HelpRunOwnFiles(GenerateOutputFiles()[kHypertext]))
    if (SameFileOnWindows(own, disk)) return cp1252::FromUtf8(own);
  return {};
}

}  // namespace

// Examples: "notes" gives "notes.rtf", "notes.RTF" is kept as it is, "notes.txt" gives
// "notes.rtf", and "notes." gives "notes.rtf".
std::string FixRTFExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name + ".rtf";
  if (cp1252::EqualsNoCase(name.substr(dot + 1), "rtf")) return name;
  return name.substr(0, dot + 1) + "rtf";
}

// Builds every tab before the load step runs; loaded_ holds the step's result, and
// LoadEditDocSection deletes the dialog when it is false.
frmEditDocSection::frmEditDocSection(QWidget* parent)
    : DialogBase(parent, form::EditDocSection, slot::EditDocSection, kEditDocSectionHelp) {
  setWindowTitle("Edit Document Section");
  UseFixedBorder();
  BuildDefinition(AddTabFrame(sectiontab::Definition));
  for (int t = 0; t < kTopics; ++t) BuildTopic(AddTabFrame(sectiontab::FirstTopic + t), t);
  AddOKCancelHelp();
  LayOutTabbedDialog(QSize(470, 262));
  loaded_ = RunStep("frmEditDocSection.Form_Load", [&] {
    // Page layouts are numbered from 1, and each entry keeps its number as item data, so sorting
    // by name still yields the right reference.
    const int32_t layouts = std::clamp(CurrentData.Counts[cat::PageLayouts], 0, UpperBound(CurrentData.PageLayouts));
    for (int32_t i = 1; i <= layouts; ++i)
      dlstPageLayout_->addItem(Q(CurrentData.PageLayouts[static_cast<size_t>(i)].Name), i);
    SortByText(dlstPageLayout_);
    // Nothing is chosen until the section is moved into the form, so a section without a layout
    // shows an empty list.
    dlstPageLayout_->setCurrentIndex(-1);
    // Each output file keeps its origin as item data; entry 0 is the main file, which
    // dlstFile_Click and cmdFile_Click refuse to edit or delete.
    for (const OutputFileEntry& file : OutputFileList(CurrentData.Layout))
      dlstFile_->addItem(Q(file.FileName), file.Origin);
    dlstFile_->setCurrentIndex(-1);
    for (int t = 0; t < kTopics; ++t) {
      FillStyleList(kParagraphStyles, dlstStyle_[t]);
      SortByText(dlstStyle_[t]);
      dlstStyle_[t]->setCurrentIndex(-1);
      SetTabStopsDialogUnits(lstContent_[t], kContentTabStops);
    }
    // Sets the Edit and Delete buttons for the still empty selection.
    dlstFile_Click();
    RestoreWindowSlot();
    SetUpTabs(kSectionTabsEnumerated);
    SetCTI();
  });
}

void frmEditDocSection::BuildDefinition(QWidget* frame) {
  txtName_ = Named(new QLineEdit(frame), "txtName", QRect(10, 27, 250, kBoxHeight));
  NewLabel("Na&me", frame, QRect(10, 8, 200, 18), txtName_);
  txtJumpCode_ = Named(new QLineEdit(frame), "txtJumpCode", QRect(280, 27, 180, kBoxHeight));
  NewLabel("&Jump Code", frame, QRect(280, 8, 160, 18), txtJumpCode_);
  dlstPageLayout_ = Named(new QComboBox(frame), "dlstPageLayout", QRect(10, 81, 210, kListHeight));
  NewLabel("Pa&ge Layout", frame, QRect(10, 62, 200, 18), dlstPageLayout_);
  SelectAllOnFocus(txtName_);
  SelectAllOnFocus(txtJumpCode_);
  // The jump code is checked each time the box loses the focus; OK checks it again.
  OnFocusChange(txtJumpCode_, {}, [this] { JumpCodeUnique(); });

  auto* enumeration = new QGroupBox("Enumeration", frame);
  enumeration->setGeometry(10, 114, 210, 144);
  const char* const options[2] = {"N&o", kYesCaption};
  for (int i = kNo; i <= kYes; ++i) {
    optSubtopics_[i] = Named(new QRadioButton(options[i], enumeration), ControlName("optSubtopics", i),
                             QRect(12, 24 + 26 * i, 190, 22));
    // toggled fires on the option being cleared as well as the one being set; only the set one
    // acts.
    connect(optSubtopics_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) optSubtopics_Click(i);
    });
  }
  cmdSubtopics_ =
      Named(new QPushButton("Define E&numeration", enumeration), "cmdSubtopics", QRect(12, 78, 186, kButtonHeight));
  connect(cmdSubtopics_, &QPushButton::clicked, this, [this] { cmdSubtopics_Click(); });
  chkDefaultTarget_ =
      Named(new QCheckBox("Default jum&p target", enumeration), "chkDefaultTarget", QRect(12, 112, 190, 22));
  connect(chkDefaultTarget_, &QCheckBox::clicked, this, [this] { chkDefaultTarget_Click(); });

  auto* output = new QGroupBox("Output", frame);
  output->setGeometry(236, 62, 224, 196);
  dlstFile_ = Named(new QComboBox(output), "dlstFile", QRect(12, 43, 200, kListHeight));
  NewLabel("Hypertext RTF &File", output, QRect(12, 22, 200, 18), dlstFile_);
  connect(dlstFile_, &QComboBox::currentIndexChanged, this, [this] { dlstFile_Click(); });
  for (int i = filecmd::Add; i <= filecmd::Delete; ++i) {
    cmdFile_[i] = Named(new QPushButton(kFileCaptions[i], output), ControlName("cmdFile", i),
                        QRect(12 + 68 * i, 76, 64, kButtonHeight));
    connect(cmdFile_[i], &QPushButton::clicked, this, [this, i] { cmdFile_Click(i); });
  }
  auto* include = Named(new QPushButton("Define &Inclusion Criteria", output), "cmdInclude",
                        QRect(12, 150, 200, kButtonHeight));
  // The inclusion editor works directly on the section's Include data, not through the form.
  connect(include, &QPushButton::clicked, this, [this] {
    DocSection* section = Section();
    if (section && SectionDialogs().include) SectionDialogs().include(this, section->Include, "Section");
  });
}

void frmEditDocSection::BuildTopic(QWidget* frame, int t) {
  txtTitle_[t] = Named(new QLineEdit(frame), ControlName("txtTitle", t), QRect(10, 27, 270, kBoxHeight));
  NewLabel("Title Te&xt", frame, QRect(10, 8, 200, 18), txtTitle_[t]);
  SelectAllOnFocus(txtTitle_[t]);
  dlstStyle_[t] = Named(new QComboBox(frame), ControlName("dlstStyle", t), QRect(296, 27, 164, kListHeight));
  NewLabel("Title &Style", frame, QRect(296, 8, 160, 18), dlstStyle_[t]);
  lstContent_[t] = Named(new QListWidget(frame), ControlName("lstContent", t), QRect(10, 81, 350, 176));
  NewLabel("&Content", frame, QRect(10, 62, 200, 18), lstContent_[t]);
  connect(lstContent_[t], &QListWidget::currentRowChanged, this, [this, t] { lstContent_Click(t); });
  connect(lstContent_[t], &QListWidget::itemDoubleClicked, this, [this, t] {
    if (cmdContent_[contentcmd::PerTopic * t + contentcmd::Modify]->isEnabled())
      cmdContent_Click(contentcmd::PerTopic * t + contentcmd::Modify);
  });
  // Enter in a content list modifies the item; it does not close the dialog.
  OnFocusChange(
      lstContent_[t], [this] { Command(cmdidx::OK)->setDefault(false); },
      [this] { Command(cmdidx::OK)->setDefault(true); });
  for (int k = 0; k < contentcmd::PerTopic; ++k) {
    const int index = contentcmd::PerTopic * t + k;
    cmdContent_[index] = Named(new QPushButton(kContentCaptions[k], frame), ControlName("cmdContent", index),
                               QRect(370, 81 + 34 * k, 90, kButtonHeight));
    connect(cmdContent_[index], &QPushButton::clicked, this, [this, index] { cmdContent_Click(index); });
  }
  // Sets the button states for the empty list; CurrentCTI is not touched, as no topic tab is
  // current yet.
  lstContent_Click(t);
}

// Null when CurrentCTI.Section is outside 1 through the section count; every caller returns early
// on null.
DocSection* frmEditDocSection::Section() const {
  const int32_t s = CurrentCTI.Section;
  return s >= 1 && s <= EditedSectionCount() ? &EditedSection(s) : nullptr;
}

// Only on a topic tab: Topic becomes tab - 1 and Item the row + 1, so no selected row gives Item
// 0. The definition tab and tabs past the topics leave CurrentCTI as it is.
void frmEditDocSection::SetCTI() {
  const int tab = CurrentTab();
  if (tab == sectiontab::Definition || tab > kTopics) return;
  CurrentCTI.Topic = tab - 1;
  CurrentCTI.Item = lstContent_[tab - 1]->currentRow() + 1;
}

// Rebuilds the tab strip with new captions while keeping its position and size; when the new strip
// has no enumerated-topic tab, that tab's frame is hidden so it does not stay on screen.
void frmEditDocSection::SetUpStrip(const char* captions) {
  // A new strip of the same geometry.
  TabStruct& tabs = Tabs();
  TabStruct fresh;
  fresh.TabLeft = tabs.TabLeft;
  fresh.TabTop = tabs.TabTop;
  fresh.TabHeight = tabs.TabHeight;
  fresh.StripWidth = tabs.StripWidth;
  fresh.BoxHeight = tabs.BoxHeight;
  tabs = fresh;
  SetUpTabs(captions);
  if (Tabs().TabCount <= sectiontab::EnumeratedTopic)
    if (QWidget* frame = ctl<QWidget>(this, "fraTab", sectiontab::EnumeratedTopic)) frame->hide();
  update();
}

// Yes switches a two-tab strip to the enumerated one and No switches back. The enumeration editor
// opens only while the dialog is visible and the Yes caption is still the default, so filling the
// form before it is shown opens nothing.
void frmEditDocSection::optSubtopics_Click(int index) {
  const int tabs = Tabs().TabCount;
  if (index == kYes && tabs == 2) SetUpStrip(kSectionTabsEnumerated);
  if (index == kNo && tabs == 3) SetUpStrip(kSectionTabsPlain);
  cmdSubtopics_->setEnabled(index == kYes);
  chkDefaultTarget_->setVisible(index == kYes);
  if (index == kYes && isVisible() && optSubtopics_[kYes]->text() == kYesCaption) cmdSubtopics_Click();
  SetCTI();
}

void frmEditDocSection::cmdSubtopics_Click() {
  DocSection* section = Section();
  const SectionSubDialogs& sub = SectionDialogs();
  // Without a section or one of the two required hooks there is nothing to edit.
  if (!section || !sub.loadEnumerate || !sub.enumerationToForm) return;
  LoadedDialog editor(sub.loadEnumerate);
  if (!editor) return;
  editor->SetSetup("Topic");
  // The enumeration moves into the editor with action 0 and is read back with action 1 only when
  // accepted.
  sub.enumerationToForm(0, section->Subtopics, *editor);
  const bool ok = editor.Show();
  // An accepted editor counts only when a kind was chosen, or when no chooser hook is set.
  // Otherwise, if the section still has no kind, the choice goes back to No with the default
  // caption.
  if (ok && (!sub.enumerationKindChosen || sub.enumerationKindChosen(*editor))) {
    sub.enumerationToForm(1, section->Subtopics, *editor);
    optSubtopics_[kYes]->setText(Q(NameAt(EnumerationKindNames, section->Subtopics.Kind)));
  } else if (section->Subtopics.Kind == 0) {
    optSubtopics_[kNo]->setChecked(true);
    optSubtopics_[kYes]->setText(kYesCaption);
  }
}

// One section per enumeration kind may be the default jump target. Each other section of the same
// kind that holds the mark is asked about in turn: Yes takes the mark from it, No clears this box
// and stops.
void frmEditDocSection::chkDefaultTarget_Click() {
  DocSection* section = Section();
  if (!section || !chkDefaultTarget_->isChecked()) return;
  const int32_t kind = section->Subtopics.Kind;
  for (int32_t s = 1; s <= EditedSectionCount(); ++s) {
    DocSection& other = EditedSection(s);
    if (s == CurrentCTI.Section || other.Subtopics.Kind != kind || other.DefaultTarget == 0) continue;
    const std::string question = "The \"" + other.Name + "\" section is currently marked as the default jump " +
                                 "target for the " + NameAt(EnumerationKindNames, kind) +
                                 " enumeration. Replace with current section?";
    if (platform::MsgBox(question, platform::mb::kYesNo | platform::mb::kQuestion, kProductTitle) ==
        platform::mb::kYes) {
      other.DefaultTarget = 0;
    } else {
      chkDefaultTarget_->setChecked(false);
      return;
    }
  }
}

// FindDuplicateJumpCode returns 0 when no other section uses the code, otherwise that section's
// number.
bool frmEditDocSection::JumpCodeUnique() {
  const std::string code = S(txtJumpCode_->text());
  const int32_t other = FindDuplicateJumpCode(CurrentData.Layout, CurrentCTI.Section, code);
  if (other == 0) return true;
  platform::MsgBox("The \"" + EditedSection(other).Name + "\" section also has \"" + code +
                       "\" as its jumpcode.  Jumpcodes must be unique across document sections.",
                   platform::mb::kCritical, kProductTitle);
  txtJumpCode_->setFocus();
  return false;
}

void frmEditDocSection::cmd_Click(int index) {
  // Enter closes the dialog by its default button without the box losing the
  // focus, so OK checks the code again.
  if (index == cmdidx::OK && !JumpCodeUnique()) return;
  DialogBase::cmd_Click(index);
}

void frmEditDocSection::KeyDown(int& keyCode, int shift) {
  for (int t = 0; t < kTopics; ++t) {
    if (keyCode == kKeyI && shift == kCtrlMask && txtTitle_[t]->hasFocus()) {
      keyCode = 0;
      if (SectionDialogs().insertAlias) SectionDialogs().insertAlias(txtTitle_[t]);
      return;
    }
    if (keyCode == kKeyReturn && lstContent_[t]->hasFocus()) {
      const int modify = contentcmd::PerTopic * t + contentcmd::Modify;
      if (!cmdContent_[modify]->isEnabled()) return;
      keyCode = 0;
      cmdContent_Click(modify);
      return;
    }
  }
  DialogBase::KeyDown(keyCode, shift);
  SetCTI();
}

// A right-click leaves CurrentCTI as it was.
void frmEditDocSection::mouseReleaseEvent(QMouseEvent* event) {
  DialogBase::mouseReleaseEvent(event);
  if (event->button() != Qt::RightButton) SetCTI();
}

// ---------------------------------------------------------------- output files

void frmEditDocSection::dlstFile_Click() {
  // Index 0 is the main file and -1 is no choice; only later entries may be edited or deleted.
  const bool later = dlstFile_->currentIndex() > 0;
  cmdFile_[filecmd::Edit]->setEnabled(later);
  cmdFile_[filecmd::Delete]->setEnabled(later);
}

void frmEditDocSection::cmdFile_Click(int index) {
  RunStep("frmEditDocSection.cmdFile_Click", [&] {
    const int selected = dlstFile_->currentIndex();
    // Asks for a name; empty when there is none to take. A name another file
    // of the list (but entry skip) or of the run already takes is refused.
    auto askName = [&](const std::string& prompt, const std::string& start, int skip) -> std::string {
      const std::string answer = platform::InputBox(prompt, kProductTitle, start);
      if (answer.empty()) return answer;
      const auto refuse = [](const std::string& problem) {
        platform::MsgBox("The RTF file " + problem + ".", platform::mb::kExclamation, kProductTitle);
        return std::string();
      };
      // Checks run in order: no name at all, a folder part, the length on disk, the general
      // output-name rule, then a clash with another file.
      if (HoldsNoFileName(answer)) return refuse(kHoldsNoFileName);
      if (!IsPlainFileName(answer)) {
        platform::MsgBox("The name of an RTF file cannot contain a folder (\"/\", \"\\\" or \"..\").",
                         platform::mb::kExclamation, kProductTitle);
        return {};
      }
      const std::string name = FixRTFExtension(answer);
      // Measured after the extension is added and in the on-disk form, as that is what the file
      // takes.
      if (TemplateNameOnDisk(name).size() > kMaxOutputNameBytes) {
        platform::MsgBox("The name of an RTF file can take at most " + std::to_string(kMaxOutputNameBytes) +
                             " bytes on the disk.",
                         platform::mb::kExclamation, kProductTitle);
        return {};
      }
      // The rule every output name follows, as the template reader and the run apply it.
      if (const std::string problem = OutputFileNameProblem(name); !problem.empty()) return refuse(problem);
      if (const std::string other = FileNamedAlready(dlstFile_, skip, name); !other.empty()) {
        platform::MsgBox("\"" + name + "\" names the same file as \"" + other +
                             "\", already an output file of the run. Each output file needs a name of its own.",
                         platform::mb::kExclamation, kProductTitle);
        return {};
      }
      return name;
    };
    switch (index) {
      case filecmd::Add: {
        const std::string name = askName(
            "Enter the name of the RTF file you wish to add (an RTF extension will be supplied if not included):", {},
            -1);
        if (name.empty()) return;
        // A new file has origin 0, so the in-use check on deletion finds no section writing to it.
        dlstFile_->addItem(Q(name), 0);
        dlstFile_->setCurrentIndex(dlstFile_->count() - 1);
        break;
      }
      case filecmd::Edit: {
        if (selected < 0) return;
        if (selected == 0) {
          platform::MsgBox("The \"main\" filename cannot be edited.", platform::mb::kInformation, kProductTitle);
          return;
        }
        const std::string name =
            askName("Edit the name of the RTF file as desired (an RTF extension will be supplied if not included):",
                    S(dlstFile_->itemText(selected)), selected);
        if (name.empty()) return;
        dlstFile_->setItemText(selected, Q(name));
        break;
      }
      case filecmd::Delete: {
        if (selected < 0) return;
        if (selected == 0) {
          platform::MsgBox("The \"main\" file cannot be deleted.", platform::mb::kInformation, kProductTitle);
          return;
        }
        // Another section writing to the file keeps it.
        const int32_t origin = dlstFile_->itemData(selected).toInt();
        std::string users;
        for (int32_t s = 1; s <= EditedSectionCount() && origin >= 1; ++s)
          if (s != CurrentCTI.Section && EditedSection(s).RTFFile == origin) users += "\r\n" + EditedSection(s).Name;
        if (!users.empty()) {
          platform::MsgBox(std::string(kItemInUseHeading) + "\r\n\r\n" + users, platform::mb::kInformation,
                           kProductTitle);
          return;
        }
        const std::string name = S(dlstFile_->itemText(selected));
        if (platform::MsgBox("Please confirm: you want to delete " + name + "?",
                             platform::mb::kYesNo | platform::mb::kQuestion,
                             kProductTitle) != platform::mb::kYes)
          return;
        dlstFile_->removeItem(selected);
        // After a deletion the main file becomes the chosen entry.
        dlstFile_->setCurrentIndex(0);
        break;
      }
      default:
        break;
    }
  });
}

// ---------------------------------------------------------------- content items

void frmEditDocSection::lstContent_Click(int t) {
  // CurrentCTI.Item follows the row only when this topic's tab is shown, as BuildTopic calls this
  // for both topics during construction. Example: 3 items with row 2 chosen enable Move Up but not
  // Move Down.
  QListWidget* list = lstContent_[t];
  const int row = list->currentRow();
  if (CurrentTab() == sectiontab::FirstTopic + t) CurrentCTI.Item = row + 1;
  const int base = contentcmd::PerTopic * t;
  cmdContent_[base + contentcmd::Modify]->setEnabled(row >= 0);
  cmdContent_[base + contentcmd::Delete]->setEnabled(row >= 0);
  cmdContent_[base + contentcmd::MoveUp]->setEnabled(row > 0);
  cmdContent_[base + contentcmd::MoveDown]->setEnabled(row >= 0 && row < list->count() - 1);
}

// New stays enabled while a topic has fewer than kMaxContentItems items.
void frmEditDocSection::UpdateNewButtons() {
  for (int t = 0; t < kTopics; ++t)
    cmdContent_[contentcmd::PerTopic * t + contentcmd::New]->setEnabled(lstContent_[t]->count() < kMaxContentItems);
}

// Items are numbered from 1. The editor works on the item in place; when it is cancelled the copy
// taken before is put back.
bool frmEditDocSection::ModifyItem(int t, int32_t n) {
  DocSection* section = Section();
  if (!section || n < 1 || n > kMaxContentItems) return false;
  TopicContent& item = section->Topics[static_cast<size_t>(t)].Contents[static_cast<size_t>(n)];
  const TopicContent before = item;
  if (RunTopicContentEditor(item)) return true;
  item = before;
  return false;
}

void frmEditDocSection::cmdContent_Click(int index) {
  // The button index is PerTopic * t + command, so division gives the topic and the remainder the
  // command.
  const int t = index / contentcmd::PerTopic;
  if (t < 0 || t >= kTopics) return;
  RunStep("frmEditDocSection.cmdContent_Click", [&] {
    DocSection* section = Section();
    if (!section) return;
    TopicTemplate& topic = section->Topics[static_cast<size_t>(t)];
    QListWidget* list = lstContent_[t];
    const int j = list->currentRow();
    const int count = list->count();
    auto slotAt = [&](int32_t n) -> TopicContent& { return topic.Contents[static_cast<size_t>(n)]; };
    CurrentCTI.Topic = t;
    switch (index % contentcmd::PerTopic) {
      case contentcmd::New: {
        if (count >= kMaxContentItems || !Editors().editTopicContent || !Editors().topicContentToForm) return;
        // A negative kind means no kind was chosen.
        const int32_t kind = ChooseContentKind();
        if (kind < 0) return;
        // The new item takes slot count + 1, and CurrentCTI.Item points at it before the editor
        // runs; on cancel both the slot and Item are restored.
        const int32_t n = CurrentCTI.Item = count + 1;
        const TopicContent before = slotAt(n);
        slotAt(n) = TopicContent{};
        InitTopicContent(slotAt(n), kind);
        if (!ModifyItem(t, n)) {
          slotAt(n) = before;
          CurrentCTI.Item = j + 1;
          return;
        }
        list->addItem(Q(TopicContentDisplayString(slotAt(n))));
        topic.ContentCount = n;
        list->setCurrentRow(n - 1);
        break;
      }
      case contentcmd::Modify:
        if (j < 0) return;
        CurrentCTI.Item = j + 1;
        if (ModifyItem(t, j + 1)) list->item(j)->setText(Q(TopicContentDisplayString(slotAt(j + 1))));
        break;
      case contentcmd::Delete: {
        if (j < 0) return;
        if (MyMsgBox("Please confirm: you want to delete this content item.",
                     platform::mb::kYesNo | platform::mb::kQuestion, 1,
                     CurrentSettings().MsgState[msgstate::DeleteContentItem], platform::mb::kYes,
                     "Confirm Deletion") != platform::mb::kYes)
          return;
        // Slots after the deleted one move down by one; the last slot, kMaxTopicContents, has no
        // successor and is cleared.
        std::move(topic.Contents.begin() + j + 2, topic.Contents.end(), topic.Contents.begin() + j + 1);
        topic.Contents[kMaxTopicContents] = TopicContent{};
        delete list->takeItem(j);
        topic.ContentCount = list->count();
        // The selection stays on the same row, or on the new last row when the last one was
        // deleted, or none when the list is empty.
        list->setCurrentRow(list->count() == 0 ? -1 : std::min(j, list->count() - 1));
        lstContent_Click(t);
        break;
      }
      case contentcmd::MoveUp:
      case contentcmd::MoveDown: {
        // Up targets row j - 1 and Down row j + 1; both the content slots and the list texts are
        // swapped so data and display stay in step.
        const int to = index % contentcmd::PerTopic == contentcmd::MoveUp ? j - 1 : j + 1;
        if (j < 0 || to < 0 || to >= count) return;
        std::swap(slotAt(j + 1), slotAt(to + 1));
        const QString line = list->item(j)->text();
        list->item(j)->setText(list->item(to)->text());
        list->item(to)->setText(line);
        list->setCurrentRow(to);
        break;
      }
      default:
        break;
    }
  });
  // Runs after every command, including refused or cancelled ones.
  UpdateNewButtons();
}

// The caller owns the returned dialog; null when its load step failed.
DialogBase* LoadEditDocSection(QWidget* parent) {
  auto* dialog = new frmEditDocSection(parent);
  if (dialog->Loaded()) return dialog;
  delete dialog;
  return nullptr;
}

// ---------------------------------------------------------------- transfer

void GetPut_DocSectionToForm(int32_t action, DocSection& section, DialogBase& dialog) {
  // Any action other than fill (0) or read back (1) does nothing; each field moves in its own
  // step.
  if (action != 0 && action != 1) return;
  Steps steps("GetPut_DocSectionToForm");
  steps.Run([&] {
    auto* name = NeedControl<QLineEdit>(dialog, "txtName");
    if (action == 0) {
      name->setText(Q(section.Name));
      // Filling also appends the section's name to the window title.
      dialog.setWindowTitle(dialog.windowTitle() + ": " + Q(section.Name));
    } else {
      section.Name = S(name->text());
    }
  });
  steps.Run([&] {
    auto* code = NeedControl<QLineEdit>(dialog, "txtJumpCode");
    if (action == 0)
      code->setText(Q(section.JumpCode));
    else
      section.JumpCode = S(code->text());
  });
  steps.Run([&] {
    auto* box = NeedControl<QCheckBox>(dialog, "chkDefaultTarget");
    bool on = box->isChecked();
    MoveFlag(action, section.DefaultTarget, on);
    if (action == 0) box->setChecked(on);
  });
  steps.Run([&] { MoveListValue(action, section.PageLayout, NeedControl<QComboBox>(dialog, "dlstPageLayout")); });
  steps.Run([&] {
    auto* list = NeedControl<QComboBox>(dialog, "dlstFile");
    // RTFFile is a 1-based position in the file list: 2 selects index 1, and an out-of-range value
    // selects nothing. Reading back with nothing chosen keeps the stored value.
    if (action == 0)
      list->setCurrentIndex(section.RTFFile >= 1 && section.RTFFile <= list->count() ? section.RTFFile - 1 : -1);
    else if (list->currentIndex() >= 0)
      section.RTFFile = list->currentIndex() + 1;
  });
  steps.Run([&] {
    // On fill, an enabled enumeration puts the kind's name on the Yes option, and checking an
    // option runs optSubtopics_Click through its toggled signal.
    QRadioButton* yes = NeedControl<QRadioButton>(dialog, "optSubtopics", kYes);
    QRadioButton* no = NeedControl<QRadioButton>(dialog, "optSubtopics", kNo);
    bool on = yes->isChecked();
    MoveFlag(action, section.Subtopics.Enabled, on);
    if (action != 0) return;
    if (on) yes->setText(Q(NameAt(EnumerationKindNames, section.Subtopics.Kind)));
    (on ? yes : no)->setChecked(true);
  });
  for (int t = 0; t < kTopics; ++t) {
    TopicTemplate& topic = section.Topics[static_cast<size_t>(t)];
    steps.Run([&] {
      auto* title = NeedControl<QLineEdit>(dialog, "txtTitle", t);
      if (action == 0)
        title->setText(Q(topic.Title));
      else
        topic.Title = S(title->text());
    });
    steps.Run([&] { MoveListValue(action, topic.TitleStyle, NeedControl<QComboBox>(dialog, "dlstStyle", t)); });
    steps.Run([&] {
      auto* list = NeedControl<QListWidget>(dialog, "lstContent", t);
      if (action == 1) {
        // Reading back stores only the count: the content commands have already written the items
        // into Contents.
        topic.ContentCount = list->count();
        return;
      }
      list->clear();
      // The stored count is clamped, so a bad value cannot index past Contents.
      const int32_t count = std::clamp(topic.ContentCount, 0, kMaxTopicContents);
      for (int32_t n = 1; n <= count; ++n)
        list->addItem(Q(TopicContentDisplayString(topic.Contents[static_cast<size_t>(n)])));
      // The first button of topic t's block is New; it is enabled only below kMaxContentItems.
      NeedControl<QPushButton>(dialog, "cmdContent", contentcmd::PerTopic * t)->setEnabled(count < kMaxContentItems);
    });
  }
}

}  // namespace kelm
