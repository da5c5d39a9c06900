/*
 * The User Fields dialog builds both tabs in code and names every control by ControlName so that
 * GetPut_UFToForm can find it by name and index. That function moves the options and the two field
 * lists between the template and the controls: action 0 fills the dialog, action 1 reads it back.
 * The field lists are 1-based vectors (Names, Freq, NUV, with slot 0 unused), and each list line
 * shows one field as "name", or as "name<tab>Freq<tab>NUV" while the count headings are shown.
 * ManageUserFields copies the template's state, fills and shows the dialog, then reads it back on
 * OK or restores the copies on Cancel. The Read button reads the dialog out, runs FindUserFields
 * and fills the dialog again.
 */
#include "app/user_fields_dialog.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/need_control.h"
#include "app/utility_styles.h"
#include "core/errhandl.h"
#include "core/progress.h"
#include "core/shell.h"
#include "editors/form_values.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/vbrt.h"
#include "template/compare.h"
#include "editors/form_controls.h"

namespace kelm {

namespace {

using formctl::kBoxHeight;

// Each count bounds both the captions array in BuildConfigure and the control-index loops in
// GetPut_UFToForm, so a new caption needs a new count.
constexpr int kNumSearchModes = 4, kNumFieldEnds = 4, kNumLookIn = 4;
constexpr int kNumLevels = 2;  // lstUserFields(0) file fields, (1) procedure fields
// The list tab stops (dialog units): Freq and NUV.
const std::vector<int> kListTabStops = {72, 100};

using cp1252::Q;
using cp1252::S;

// The hourglass while a step runs.
class BusyPointer {
 public:
  // Qt keeps override cursors on a stack, so each BusyPointer pushes one and pops exactly that
  // one, even when a step ends early.
  BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

// The object name is set only when one is given, so an unnamed label cannot be found by a name
// lookup.
QLabel* NewFieldLabel(const QString& caption, QWidget* parent, const QRect& geometry, const QString& name = {}) {
  auto* label = new QLabel(caption, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  label->setGeometry(geometry);
  return label;
}

// The name becomes ControlName(name, index), which is the key NeedControl uses in GetPut_UFToForm;
// e.g. "chkEOF" with index 3 is the Symbol check.
QCheckBox* NewFieldCheck(const char* caption, const std::string& name, int index, QWidget* parent, const QRect& geometry) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(ControlName(name, index));
  box->setGeometry(geometry);
  return box;
}

// When a label is given, it becomes the box's buddy, so its & mnemonic moves focus to the box.
QLineEdit* NewText(const QString& name, QWidget* parent, const QRect& geometry, QLabel* label = nullptr) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  box->setGeometry(geometry);
  if (label) label->setBuddy(box);
  SelectAllOnFocus(box);
  return box;
}

using formctl::MoveFlag;
using formctl::MoveText;
// Element j of a 1-based list, or nullptr past its end.
template <class T>
const T* FieldSlot(const std::vector<T>& items, int32_t j) {
  // Slot 0 is never returned because every list is 1-based. For example, with size 3, j = 1 and j
  // = 2 give elements and j = 3 gives nullptr.
  return j >= 1 && static_cast<size_t>(j) < items.size() ? &items[static_cast<size_t>(j)] : nullptr;
}

// The number of fields a level really holds: its Count, cut to its names.
int32_t FieldsHeld(const UserField& level) {
  // For example, Count 5 with Names of size 3 gives 2, and Count -1 gives 0. With empty Names, the
  // max keeps the upper bound at 0 instead of letting the size_t subtraction wrap.
  return std::clamp<int32_t>(level.Count, 0, static_cast<int32_t>(std::max<size_t>(level.Names.size(), 1) - 1));
}

// Only the first field of each level is checked. Counts are shown when either level holds a field
// whose Freq[1] is nonzero, and then they are shown on both lists.
bool CarriesCounts(const std::array<UserField, kNumUserFieldLevels>& levels) {
  for (int i = 0; i < kNumLevels; ++i) {
    const UserField& level = levels[static_cast<size_t>(i)];
    const int32_t* freq = FieldSlot(level.Freq, 1);
    if (FieldsHeld(level) > 0 && freq && *freq != 0) return true;
  }
  return false;
}

// The list line of field j: its name, or with counts "name<tab>Freq<tab>NUV".
std::string FieldLine(const UserField& level, int32_t j, bool counts) {
  // The name is dereferenced without a check: callers pass only j up to FieldsHeld, so the slot
  // exists. A Freq or NUV that is missing or too short shows as 0; e.g. "Author", 12, 3 gives
  // "Author\t12\t3".
  std::string line = *FieldSlot(level.Names, j);
  if (!counts) return line;
  const int32_t* freq = FieldSlot(level.Freq, j);
  const int32_t* nuv = FieldSlot(level.NUV, j);
  return line + "\t" + std::to_string(freq ? *freq : 0) + "\t" + std::to_string(nuv ? *nuv : 0);
}

// Reads a list line into field j: the name before the first tab and, with
// counts, Freq between the first and the last tab (or after the only one) and
// NUV after the last of two or more.
void ReadFieldLine(const std::string& line, bool counts, UserField& level, int32_t j) {
  // The caller must have sized Names, Freq and NUV past j. For example, "Author\t12\t3" gives
  // first 6 and last 9, so Freq is Val("12") and NUV is Val("3"). With one tab, NUV is left as it
  // is.
  const size_t J = static_cast<size_t>(j);
  const size_t first = line.find('\t');
  level.Names[J] = line.substr(0, first);
  if (!counts || first == std::string::npos) return;
  const size_t last = line.rfind('\t');
  if (last == first) {
    level.Freq[J] = vb::CLngSat(vb::Val(line.substr(first + 1)));
  } else {
    level.Freq[J] = vb::CLngSat(vb::Val(line.substr(first + 1, last - first - 1)));
    level.NUV[J] = vb::CLngSat(vb::Val(line.substr(last + 1)));
  }
}

}  // namespace

// The tabs are built before the OK, Cancel and Help buttons are added and before the layout runs.
// The load work runs as a step, so a failure there is reported under "frmUserFields.Form_Load".
frmUserFields::frmUserFields(QWidget* parent)
    : DialogBase(parent, "frmUserFields", slot::UserFields, kUserFieldsHelp) {
  setWindowTitle("User Fields & Comments");
  UseFixedBorder();
  BuildConfigure(AddTabFrame(uftab::Configure));
  BuildEdit(AddTabFrame(uftab::Edit));
  AddOKCancelHelp();
  LayOutTabbedDialog(QSize(520, 330));
  RunStep("frmUserFields.Form_Load", [&] {
    for (QListWidget* list : lists_) SetTabStopsDialogUnits(list, kListTabStops);
    const bool project = LoadState == loadstate::kProject;
    auto* read = ctl<QPushButton>(this, "cmdReadWrite", 0);
    read->setVisible(project);
    // The Read button works only with a project loaded and AnalysisParameters[32] equal to 0.
    // Without a project it is hidden.
    read->setEnabled(project && CurrentSettings().Output.AnalysisParameters[32] == 0);
    if (!project) {
      // The Read button's place goes to the Miscellany frame.
      auto* misc = ctl<QGroupBox>(this, "fraMisc");
      // The Read button and the Miscellany frame share the tab frame as parent, so this stretches
      // fraMisc down to the hidden button's bottom edge.
      misc->resize(misc->width(), read->geometry().bottom() - misc->y());
    }
    // With a project loaded, the lists come from the search, so fields cannot be added by hand.
    edit_[ufedit::AddFile]->setEnabled(!project);
    edit_[ufedit::AddProc]->setEnabled(!project);
    RestoreWindowSlot();
  });
}

// Creates optSearchMode(0..3), chkEOF(0..3), txtEOFSymbol, chkLookIn(0..3), txtSkipPrefixes,
// chkPatterns, txtFNDelimiters and txtFMinFreq, which are the names GetPut_UFToForm looks up.
void frmUserFields::BuildConfigure(QWidget* frame) {
  auto* mode = new QGroupBox("Search Mode", frame);
  mode->setGeometry(10, 6, 240, 124);
  const char* const modes[kNumSearchModes] = {"None (don'&t search)", "Find &fields only",
                                              "F&ind values for current fields", "Find fields and &values"};
  for (int i = 0; i < kNumSearchModes; ++i) {
    auto* option = new QRadioButton(modes[i], mode);
    option->setObjectName(ControlName("optSearchMode", i));
    option->setGeometry(12, 22 + 24 * i, 220, 22);
  }

  auto* ends = new QGroupBox("End-of-Field Markers", frame);
  ends->setGeometry(10, 138, 240, 124);
  const char* const endCaptions[kNumFieldEnds] = {"&New line", "B&lank line", "Blan&k comment", "&Symbol(s):"};
  for (int i = 0; i < kNumFieldEnds; ++i)
    NewFieldCheck(endCaptions[i], "chkEOF", i, ends, QRect(12, 22 + 24 * i, i == fieldend::Symbol ? 100 : 220, 22));
  NewText("txtEOFSymbol", ends, QRect(116, 22 + 24 * fieldend::Symbol, 110, kBoxHeight));

  auto* lookIn = new QGroupBox("Search for comments", frame);
  lookIn->setGeometry(262, 6, 248, 186);
  const char* const lookCaptions[kNumLookIn] = {"Immediately &before declaration", "Immediately &after declaration",
                                                "&Up to 1st statement", "T&o end"};
  for (int i = 0; i < kNumLookIn; ++i) NewFieldCheck(lookCaptions[i], "chkLookIn", i, lookIn, QRect(12, 20 + 22 * i, 228, 22));
  QLabel* skip = NewFieldLabel("Skip prefi&xes && patterns", lookIn, QRect(12, 110, 228, 18));
  NewText("txtSkipPrefixes", lookIn, QRect(12, 129, 224, kBoxHeight), skip);
  auto* patterns = new QCheckBox("Use pattern mat&ching", lookIn);
  patterns->setObjectName("chkPatterns");
  patterns->setGeometry(12, 156, 228, 22);

  auto* misc = new QGroupBox("Miscellany", frame);
  misc->setObjectName("fraMisc");
  misc->setGeometry(262, 198, 248, 72);
  QLabel* delimiters = NewFieldLabel("Field Name &Delimiters:", misc, QRect(12, 20, 150, kBoxHeight));
  // The ":" shown here is replaced by options.FieldNameDelimiters whenever GetPut_UFToForm fills
  // the dialog.
  NewText("txtFNDelimiters", misc, QRect(170, 20, 66, kBoxHeight), delimiters)->setText(":");
  QLabel* minimum = NewFieldLabel("&Minimum Frequency", misc, QRect(12, 44, 150, kBoxHeight));
  NewText("txtFMinFreq", misc, QRect(170, 44, 66, kBoxHeight), minimum);

  auto* read = new QPushButton("&Read Project Now", frame);
  read->setObjectName(ControlName("cmdReadWrite", 0));
  read->setGeometry(320, 278, 150, 28);
  connect(read, &QPushButton::clicked, this, [this] { cmdReadWrite_Click(); });
  // The label is named "Action" so it can be found by name, and it starts empty.
  auto* action = NewFieldLabel({}, frame, QRect(10, 308, 500, 20), "Action");
  action->setAlignment(Qt::AlignCenter);
}

// List i owns buttons 2i (Add) and 2i+1 (Del), which matches the ufedit values.
void frmUserFields::BuildEdit(QWidget* frame) {
  const char* const captions[kNumLevels] = {"F&ile Fields", "P&rocedure Fields"};
  const char* const editCaptions[4] = {"Add &File Field", "&Del File Field", "Add &Proc Field", "De&l Proc Field"};
  const int listWidth = 245, listTop = 44, listHeight = 186;
  for (int i = 0; i < kNumLevels; ++i) {
    const int x = 10 + (listWidth + 10) * i;
    QLabel* caption = NewFieldLabel(captions[i], frame, QRect(x, 6, listWidth, 18));
    lists_[i] = new QListWidget(frame);
    lists_[i]->setObjectName(ControlName("lstUserFields", i));
    lists_[i]->setGeometry(x, listTop, listWidth, listHeight);
    caption->setBuddy(lists_[i]);
    connect(lists_[i], &QListWidget::itemSelectionChanged, this, [this, i] { lstUserFields_Click(i); });
    // The count headings above the tab stops of the list.
    const double unitWidth = lists_[i]->fontMetrics().averageCharWidth() / 4.0;
    const char* const headings[2] = {"Freq*", "NUV*"};
    for (int h = 0; h < 2; ++h) {
      const int stop = static_cast<int>(kListTabStops[static_cast<size_t>(h)] * unitWidth);
      // Headings lblFV(0,1) belong to the file list and lblFV(2,3) to the procedure list. They
      // stay hidden until GetPut_UFToForm finds counts.
      NewFieldLabel(headings[h], frame, QRect(x + 4 + stop, 26, 44, 18), ControlName("lblFV", 2 * i + h))->hide();
    }
    for (int b = 0; b < 2; ++b) {
      const int index = 2 * i + b;
      edit_[index] = new QPushButton(editCaptions[index], frame);
      edit_[index]->setObjectName(ControlName("cmdEdit", index));
      // The two buttons each take about half the list width and sit side by side under the list.
      edit_[index]->setGeometry(x + (listWidth / 2 + 2) * b, listTop + listHeight + 8, listWidth / 2 - 2, 28);
      connect(edit_[index], &QPushButton::clicked, this, [this, index] { cmdEdit_Click(index); });
    }
  }
  // The Delete buttons stay disabled until lstUserFields_Click sees a selection.
  edit_[ufedit::DelFile]->setEnabled(false);
  edit_[ufedit::DelProc]->setEnabled(false);
  NewFieldLabel("*Freq = Number of occurences in project", frame, QRect(10, 280, 500, 18), ControlName("lblFV", 4))->hide();
  NewFieldLabel("*NUV = Number of unique values", frame, QRect(10, 298, 500, 18), ControlName("lblFV", 5))->hide();
}

// The visibility of lblFV(0), set by GetPut_UFToForm action 0, is the only record of whether the
// lines hold counts. isHidden is used because it reflects an explicit hide even before the dialog
// is shown.
bool frmUserFields::ListsCarryCounts() const {
  auto* heading = ctl<QLabel>(this, "lblFV", 0);
  return heading && !heading->isHidden();
}

// The tab strip is always Configure|Edit, whatever setup value was given.
void frmUserFields::lblSetup_Change() {
  // Every caller opens the dialog with Configure and Edit only.
  SetUpTabs(kUserFieldsTabs);
  SetSetup({});
}

// Both a current row and a selected item are required, because a list can keep a current row after
// its selection is cleared.
void frmUserFields::lstUserFields_Click(int list) {
  edit_[list == 0 ? ufedit::DelFile : ufedit::DelProc]->setEnabled(lists_[list]->currentRow() >= 0 &&
                                                                    !lists_[list]->selectedItems().isEmpty());
}

void frmUserFields::cmdEdit_Click(int index) {
  RunStep("frmUserFields.cmdEdit_Click", [&] {
    // Indexes 0 and 1 act on the file list, and 2 and 3 on the procedure list.
    const int list = index < ufedit::AddProc ? 0 : 1;
    QListWidget* lst = lists_[list];
    if (index == ufedit::AddFile || index == ufedit::AddProc) {
      const std::string name = platform::InputBox("Enter new field name", "User Fields", {});
      // An empty name adds nothing.
      if (name.empty()) return;
      const int selected = lst->selectedItems().isEmpty() ? -1 : lst->currentRow();
      // The new field goes after the selected row, or at the end when nothing is selected. For
      // example, with row 2 selected it is inserted at row 3. Added names carry no counts, so
      // reading them back gives Freq and NUV 0.
      const int row = selected < 0 ? lst->count() : selected + 1;
      lst->insertItem(row, Q(name));
      listsEdited_ = true;
      return;
    }
    const int row = lst->currentRow();
    if (row < 0 || lst->selectedItems().isEmpty()) return;
    // takeItem hands over the item, so it is deleted here.
    delete lst->takeItem(row);
    listsEdited_ = true;
    // Here index is a Del button. It is disabled once the list is empty; otherwise the row at the
    // same position, or the new last row, becomes current.
    if (lst->count() == 0) {
      edit_[index]->setEnabled(false);
    } else {
      lst->setCurrentRow(std::min(row, lst->count() - 1));
    }
  });
}

void frmUserFields::cmdReadWrite_Click() {
  // The BusyPointer is created outside the step, so the cursor comes back even when the step
  // fails.
  BusyPointer busy;
  RunStep("frmUserFields.cmdReadWrite_Click", [&] {
    QPushButton* ok = Command(cmdidx::OK);
    ProgBarInfo.Left = 10;
    ProgBarInfo.Top = ok->y();
    // The bar runs from x 10 to 10 px left of OK, at OK's height. For example, OK at x 300 gives a
    // width of 280.
    ProgBarInfo.Width = ok->x() - 20;
    ProgBarInfo.Height = ok->height();
    ProgBar(progbar::kCreate, this, 0, 0);
    TemplateData& t = CurrentData;
    const int32_t flags =
        uftransfer::Options | (listsEdited_ ? uftransfer::Lists : 0) | (ListsCarryCounts() ? uftransfer::Counts : 0);
    GetPut_UFToForm(1, flags, *this, t.Settings.UserFieldOpts, t.UserFields);
    FindUserFields(this, ufcaller::Dialog);
    GetPut_UFToForm(0, 0, *this, t.Settings.UserFieldOpts, t.UserFields);
    ProgBar(progbar::kDestroy, this, 0, 0);
    // projectRead_ tells ManageUserFields that a Cancel must also restore the lists, the value
    // index and the comments the search replaced.
    projectRead_ = true;
    // The lists now match the template again, so they are not marked as edited.
    listsEdited_ = false;
  });
}

// The bar is destroyed here too, for the case where a failed Read step never reached its own
// destroy call.
void frmUserFields::FormUnload() { ProgBar(progbar::kDestroy, this, 0, 0); }

void GetPut_UFToForm(int32_t action, int32_t flags, DialogBase& dialog, UserFieldOptions& options,
                     std::array<UserField, kNumUserFieldLevels>& levels) {
  if (action != 0 && action != 1) return;
  Steps steps("GetPut_UFToForm");
  if (action == 0) {
    bool counts = false;
    steps.Run([&] {
      // Counts are decided once from the levels. They set all six lblFV labels and the shape of
      // every list line, which ListsCarryCounts reads back later.
      counts = CarriesCounts(levels);
      for (int i = 0; i < kNumCountLabels; ++i) NeedControl<QLabel>(dialog, "lblFV", i)->setVisible(counts);
    });
    steps.Run([&] {
      // A SearchMode outside 0..3 leaves the radio buttons as they were.
      if (options.SearchMode >= 0 && options.SearchMode < kNumSearchModes)
        NeedControl<QRadioButton>(dialog, "optSearchMode", options.SearchMode)->setChecked(true);
    });
    for (int i = 0; i < kNumLevels; ++i)
      steps.Run([&] {
        QListWidget* list = NeedControl<QListWidget>(dialog, "lstUserFields", i);
        const UserField& level = levels[static_cast<size_t>(i)];
        list->clear();
        for (int32_t j = 1; j <= FieldsHeld(level); ++j) list->addItem(Q(FieldLine(level, j, counts)));
      });
  }
  // On fill the options always move; on read they move only with the Options flag.
  if (action == 0 || (flags & uftransfer::Options)) {
    steps.Run([&] {
      // The radio button was already set during the fill. On read, when no button is checked,
      // SearchMode keeps its value.
      if (action == 1)
        for (int i = 0; i < kNumSearchModes; ++i)
          if (NeedControl<QRadioButton>(dialog, "optSearchMode", i)->isChecked()) options.SearchMode = i;
    });
    for (int i = 0; i < kNumLookIn; ++i)
      steps.Run([&] {
        MoveFlag(action, options.LookIn[static_cast<size_t>(i)], NeedControl<QCheckBox>(dialog, "chkLookIn", i));
      });
    for (int i = 0; i < kNumFieldEnds; ++i)
      steps.Run([&] {
        MoveFlag(action, options.FieldEnd[static_cast<size_t>(i)], NeedControl<QCheckBox>(dialog, "chkEOF", i));
      });
    steps.Run([&] { MoveText(action, options.FieldEndSymbol, NeedControl<QLineEdit>(dialog, "txtEOFSymbol")); });
    steps.Run(
        [&] { MoveText(action, options.FieldNameDelimiters, NeedControl<QLineEdit>(dialog, "txtFNDelimiters")); });
    steps.Run([&] {
      auto* box = NeedControl<QLineEdit>(dialog, "txtFMinFreq");
      if (action == 0)
        box->setText(QString::number(options.MinFrequency));
      else
        options.MinFrequency = vb::CLngSat(vb::Val(S(box->text())));
    });
    // The search parses the prefixes again whenever their text differs from the
    // one it parsed.
    steps.Run([&] { MoveText(action, options.SkipPrefixes, NeedControl<QLineEdit>(dialog, "txtSkipPrefixes")); });
    steps.Run([&] { MoveFlag(action, options.PatternMatching, NeedControl<QCheckBox>(dialog, "chkPatterns")); });
  }
  // Without the Lists flag the template's lists are kept as they are, including any counts the
  // search stored.
  if (action == 1 && (flags & uftransfer::Lists)) {
    const bool counts = (flags & uftransfer::Counts) != 0;
    for (int i = 0; i < kNumLevels; ++i)
      steps.Run([&] {
        QListWidget* list = NeedControl<QListWidget>(dialog, "lstUserFields", i);
        UserField& level = levels[static_cast<size_t>(i)];
        // Each level is rebuilt 1-based with Count + 1 slots and Freq and NUV zeroed, so counts
        // survive only when Counts is set. For example, 3 rows give size 4, and rows 0..2 fill
        // slots 1..3.
        level.Count = list->count();
        const size_t size = static_cast<size_t>(level.Count) + 1;
        level.Names.assign(size, std::string());
        level.Freq.assign(size, 0);
        level.NUV.assign(size, 0);
        for (int32_t j = 1; j <= level.Count; ++j) ReadFieldLine(S(list->item(j - 1)->text()), counts, level, j);
      });
  }
}

void ManageUserFields(int32_t setup) {
  Steps steps("ManageUserFields");
  TemplateData& t = CurrentData;
  ProjectState& state = t.Project;
  // These copies are what Cancel restores and what OK compares against to mark changes.
  const UserFieldOptions options = t.Settings.UserFieldOpts;
  const std::array<UserField, kNumUserFieldLevels> fields = t.UserFields;
  const LongArray3 valueIndex = state.UserFieldValueIndex;
  const std::vector<std::string> fileComments = state.FileComments, procComments = state.ProcComments;
  // The busy pointer covers the build and the fill. It is dropped while the modal dialog runs and
  // taken again afterwards.
  std::optional<BusyPointer> busy(std::in_place);
  frmUserFields dialog;
  bool ok = false;
  steps.Run([&] {
    dialog.SetSetup(std::to_string(setup));
    GetPut_UFToForm(0, 0, dialog, t.Settings.UserFieldOpts, t.UserFields);
  }) && steps.Run([&] {
    busy.reset();
    ok = dialog.ShowModal();
    busy.emplace();
  });
  steps.Run([&] {
    if (ok) {
      // Lists are read only when edited since the last fill. Otherwise the template keeps the
      // lists it had, or the ones a Read wrote.
      const int32_t flags = uftransfer::Options | (dialog.ListsEdited() ? uftransfer::Lists : 0) |
                            (dialog.ListsCarryCounts() ? uftransfer::Counts : 0);
      GetPut_UFToForm(1, flags, dialog, t.Settings.UserFieldOpts, t.UserFields);
      for (int i = 0; i < kNumLevels; ++i)
        if (UserFieldListDiffers(t.UserFields[static_cast<size_t>(i)], fields[static_cast<size_t>(i)]) != 0)
          t.Changed[cat::UserFields] = 1;
      if (UserFieldOptionsDiffer(t.Settings.UserFieldOpts, options) != 0) t.Changed[cat::Configuration] = 1;
    } else {
      // The options are restored on every Cancel, because a Read writes the dialog's options into
      // the template. Lists, the value index and the comments change only through a Read.
      t.Settings.UserFieldOpts = options;
      if (dialog.ProjectRead()) {
        t.UserFields = fields;
        state.UserFieldValueIndex = valueIndex;
        state.FileComments = fileComments;
        state.ProcComments = procComments;
      }
    }
  });
  dialog.Unload();
}

}  // namespace kelm
