// The enumeration editor: the kind list, the criterion values of the chosen kind
// (the built-in labels, or the known values of a user field of the project) and
// the transfer of an Enumeration record.
#include "editors/enumeration_editor.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <string>

#include "core/errhandl.h"
#include "platform/cp1252.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

// Lets a person choose which kind of item an enumeration repeats for and which criterion values it
// keeps, and moves an Enumeration record into and out of that dialog. Choosing a kind runs
// lstEnumerate_Click. It refills the value list from the kind's built-in value table, or, for a
// user-field kind, refills the field drop-down and hands on to dlstUserField_Click for that
// field's known values. GetPut_EnumerationToForm drives the same two handlers in order, kind then
// field, with signals blocked, and then marks the stored selections. Reading back writes the kind,
// the field and the whole value list.
constexpr int kFirstKind = 1;
// The kind list holds name-table entries 1 through this index, one row per kind, so row r is kind
// r + 1 and entry 0 never appears.
constexpr int kLastKind = static_cast<int>(EnumerationKindNames.size()) - 1;
// EnumerationKind of the procedure-level user field; the other user-field kind
// uses the file level.
constexpr int32_t kProcUserFieldKind = 8;
// Indexes into CurrentData.UserFields: the procedure-level fields sit at 1, the file-level ones at
// 0.
constexpr int kFileLevel = 0, kProcLevel = 1;
constexpr const char* kUserFieldWord = "User Field";
constexpr const char* kNoFieldValues = "Field values not available";
constexpr const char* kAllValues = "All Values";
// A selected criterion value as the record stores it.
constexpr int32_t kEnumFlagOn = -1;

using cp1252::Q;
using cp1252::S;
// User-field handling is decided by the kind's shown name, not its number: any name containing the
// words, in any case, counts.
bool IsUserFieldKind(const QString& kindName) { return kindName.contains(kUserFieldWord, Qt::CaseInsensitive); }
// The criterion label of a kind: "&Where" and the name from its first blank on
// and " equals:" ("File Type": "&Where Type equals:"), or "&Where:".
QString KindCriteria(const QString& kindName) {
  const int blank = kindName.indexOf(' ');
  // A name with no blank, including the empty name used when no kind is chosen, gets the plain
  // "&Where:".
  return blank >= 0 ? "&Where" + kindName.mid(blank) + " equals:" : QString("&Where:");
}

class frmEditEnumerate : public DialogBase {
 public:
  explicit frmEditEnumerate(QWidget* parent);

  // The chosen kind (1..16), 0 when none is chosen.
  int Kind() const;
  void lstEnumerate_Click();
  void dlstUserField_Click();

 protected:
  void lblSetup_Change() override;

 private:
  QListWidget* lstEnumerate_ = nullptr;
  // Multi-select criterion values; entry 0 is the "All" heading, or the lone placeholder when a
  // user field has no values.
  QListWidget* lstValue_ = nullptr;
  // Names of the user fields at the level of the chosen kind; enabled only while a user-field kind
  // is chosen.
  QComboBox* dlstUserField_ = nullptr;
  QLabel* lblEnumerate_ = nullptr;
  QLabel* lblCriteria_ = nullptr;
  QLabel* lblUserField_ = nullptr;
};

// Places controls at fixed pixels; the value list starts 54 pixels lower than the kind list and is
// 54 shorter, so both end at 292.
frmEditEnumerate::frmEditEnumerate(QWidget* parent)
    : DialogBase(parent, "frmEditEnumerate", kEditEnumerateSlot, kEditEnumerateHelp) {
  setWindowTitle("Edit Enumeration");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  constexpr int kLeft = 10, kRight = 210, kTop = 10, kListWidth = 190, kValueWidth = 230, kListHeight = 262;

  lblEnumerate_ = new QLabel("One for each:", this);
  lblEnumerate_->setObjectName("lblEnumerate");
  lblEnumerate_->setGeometry(kLeft, kTop, kListWidth, 18);
  lstEnumerate_ = new QListWidget(this);
  lstEnumerate_->setObjectName("lstEnumerate");
  lstEnumerate_->setGeometry(kLeft, kTop + 20, kListWidth, kListHeight);
  lstEnumerate_->setSelectionMode(QAbstractItemView::SingleSelection);
  lblEnumerate_->setBuddy(lstEnumerate_);

  lblUserField_ = new QLabel("&User Field", this);
  lblUserField_->setObjectName(ControlName("lbl", 1));
  lblUserField_->setGeometry(kRight, kTop, kValueWidth, 18);
  dlstUserField_ = new QComboBox(this);
  dlstUserField_->setObjectName("dlstUserField");
  dlstUserField_->setGeometry(kRight, kTop + 20, kValueWidth, 24);
  lblUserField_->setBuddy(dlstUserField_);

  lblCriteria_ = new QLabel("&Where:", this);
  lblCriteria_->setObjectName("lblCriteria");
  lblCriteria_->setGeometry(kRight, kTop + 54, kValueWidth, 18);
  lstValue_ = new QListWidget(this);
  lstValue_->setObjectName("lstValue");
  lstValue_->setGeometry(kRight, kTop + 74, kValueWidth, kListHeight - 54);
  lstValue_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lblCriteria_->setBuddy(lstValue_);

  const char* const captions[3] = {"OK", "Cancel", "Help"};
  const int buttonTop = kTop + 20 + kListHeight + 12;
  // The three buttons are 88 wide on a 96 step and right-aligned to the value column: the first
  // starts at 210 + 230 - 264 - 16 = 160, and the last ends at 352 + 88 = 440, the column's right
  // edge.
  for (int c = 0; c < 3; ++c)
    AddCommand(c, captions[c])->setGeometry(kRight + kValueWidth - 3 * 88 - 2 * 8 + c * 96, buttonTop, 88, 28);
  // Width is the value column's right edge plus a 10 pixel margin (450); height ends 10 pixels
  // under the buttons (304 + 28 + 10 = 342).
  setFixedSize(kRight + kValueWidth + kLeft, buttonTop + 28 + 10);

  for (int k = kFirstKind; k <= kLastKind; ++k) lstEnumerate_->addItem(Q(EnumerationKindNames[static_cast<size_t>(k)]));
  lblUserField_->setEnabled(false);
  dlstUserField_->setEnabled(false);
  lstValue_->setEnabled(false);
  // Every selection change, including one made by code, reruns the kind handler unless signals are
  // blocked, as GetPut_EnumerationToForm does.
  QObject::connect(lstEnumerate_, &QListWidget::itemSelectionChanged, this, [this] { lstEnumerate_Click(); });
  QObject::connect(dlstUserField_, &QComboBox::currentIndexChanged, this, [this] { dlstUserField_Click(); });
  RestoreWindowSlot();
}

int frmEditEnumerate::Kind() const {
  const QList<QListWidgetItem*> chosen = lstEnumerate_->selectedItems();
  return chosen.isEmpty() ? 0 : lstEnumerate_->row(chosen.front()) + 1;
}

// With the noun the caller set, e.g. "Row", the label reads "One Row for each:"; the setup value
// is then emptied.
void frmEditEnumerate::lblSetup_Change() {
  lblEnumerate_->setText("One " + Q(Setup()) + " for each:");
  SetSetup("");
}

void frmEditEnumerate::lstEnumerate_Click() {
  // Runs as one named step, so a failure anywhere in the refill is reported under this name.
  RunStep("frmEditEnumerate.lstEnumerate_Click", [this] {
    const int kind = Kind();
    const QString name = kind ? lstEnumerate_->item(kind - 1)->text() : QString();
    lblCriteria_->setText(KindCriteria(name));
    // The refills of the user-field list run no handler; its choice is handled below.
    const QSignalBlocker quiet(dlstUserField_);
    lstValue_->clear();
    if (!IsUserFieldKind(name)) {
      lblUserField_->setEnabled(false);
      dlstUserField_->setEnabled(false);
      dlstUserField_->clear();
      if (kind == 0) {
        lstValue_->setEnabled(false);
        return;
      }
      lstValue_->setEnabled(true);
      // The heading is the kind name plus "s", e.g. "File Type" gives "All File Types".
      lstValue_->addItem("All " + name + "s");
      // Reads the kind's built-in values from index 1 until the table returns an empty label.
      for (int n = 1; !EnumerationValueTable(n, kind).empty(); ++n) lstValue_->addItem(Q(EnumerationValueTable(n, kind)));
      // A newly chosen kind starts with only the heading selected.
      lstValue_->item(0)->setSelected(true);
      return;
    }
    // Read before the clear below resets it, so switching between the two user-field kinds keeps
    // the same position when the other level has that many fields; coming from any other kind it
    // is -1.
    const int remembered = dlstUserField_->currentIndex();
    lblUserField_->setEnabled(true);
    dlstUserField_->setEnabled(true);
    lstValue_->setEnabled(true);
    dlstUserField_->clear();
    const UserField& fields = CurrentData.UserFields[kind == kProcUserFieldKind ? kProcLevel : kFileLevel];
    // Names is indexed from 1, so at most size - 1 names are shown even if Count claims more; e.g.
    // Count 5 with 4 slots shows 3.
    const int count = std::min<int>(fields.Count, static_cast<int>(fields.Names.size()) - 1);
    for (int f = 1; f <= count; ++f) dlstUserField_->addItem(Q(fields.Names[static_cast<size_t>(f)]));
    const int n = dlstUserField_->count();
    // The remembered position is kept while in range, otherwise the first field is taken, or none
    // when the level has no fields; e.g. remembered 3 with 2 fields picks 0.
    dlstUserField_->setCurrentIndex(remembered >= 0 && remembered < n ? remembered : (n > 0 ? 0 : -1));
    // Called by hand because the blocker above swallowed the index change.
    dlstUserField_Click();
  });
}

// Runs on a drop-down change and on the explicit calls in this file.
void frmEditEnumerate::dlstUserField_Click() {
  const UserField& fields = CurrentData.UserFields[Kind() == kProcUserFieldKind ? kProcLevel : kFileLevel];
  lstValue_->clear();
  // The drop-down counts from 0 and the field arrays from 1; no choice (-1) gives f = 0, which the
  // first check rejects.
  const size_t f = static_cast<size_t>(dlstUserField_->currentIndex() + 1);
  if (f >= 1 && f < fields.Names.size() && static_cast<int>(f) <= fields.Count && f < fields.NUV.size() &&
      fields.NUV[f] > 0) {
    lblCriteria_->setText("&Where " + Q(fields.Names[f]) + " equals:");
    lstValue_->addItem(kAllValues);
    const std::vector<std::string> none;
    const std::vector<std::string>& values = f < fields.Values.size() ? fields.Values[f] : none;
    // Shows at most NUV[f] values, fewer when the stored row is shorter; e.g. NUV 3 with a Values
    // row of size 3 shows entries 1 and 2.
    for (size_t i = 1; i <= static_cast<size_t>(fields.NUV[f]) && i < values.size(); ++i) lstValue_->addItem(Q(values[i]));
  }
  // Any field that passed the checks has at least the "All Values" heading, so going on means no
  // field was chosen or it has no values.
  if (lstValue_->count() > 0) return;
  // The label names no field whose values are not shown.
  const int kind = Kind();
  lblCriteria_->setText(KindCriteria(kind ? lstEnumerate_->item(kind - 1)->text() : QString()));
  // The placeholder is an ordinary entry; reading back stores it as a label like any other.
  lstValue_->addItem(kNoFieldValues);
}

}  // namespace

DialogBase* LoadEditEnumerate(QWidget* parent) { return new frmEditEnumerate(parent); }

// Looks the list up by object name, so a dialog without it counts as having no kind chosen.
bool EnumerationKindChosen(const DialogBase& dialog) {
  auto* kinds = ctl<QListWidget>(&dialog, "lstEnumerate");
  return kinds && !kinds->selectedItems().isEmpty();
}

void GetPut_EnumerationToForm(int32_t action, Enumeration& enumeration, DialogBase& dialog) {
  if (action != 0 && action != 1) return;
  auto* form = dynamic_cast<frmEditEnumerate*>(&dialog);
  auto* kinds = ctl<QListWidget>(&dialog, "lstEnumerate");
  auto* values = ctl<QListWidget>(&dialog, "lstValue");
  auto* userField = ctl<QComboBox>(&dialog, "dlstUserField");
  // A dialog of another class or a missing control leaves both the record and the dialog
  // untouched.
  if (!form || !kinds || !values || !userField) return;
  Steps steps("GetPut_EnumerationToForm");
  if (action == 0) {
    steps.Run([&] {
      const int32_t kind = enumeration.Kind;
      {
        // Blocking keeps clearSelection and setCurrentRow from each firing the kind handler; it
        // runs once below, after the selection is final.
        const QSignalBlocker quiet(kinds);
        kinds->clearSelection();
        // An out-of-range stored kind leaves nothing selected, so the handler sees kind 0 and
        // disables the value list.
        if (kind >= kFirstKind && kind <= kLastKind) kinds->setCurrentRow(kind - 1, QItemSelectionModel::ClearAndSelect);
      }
      form->lstEnumerate_Click();
    });
    steps.Run([&] {
      // Keyed on the stored kind name; the drop-down is enabled only if the kind just selected is
      // a user-field kind.
      if (!IsUserFieldKind(Q(enumeration.KindName)) || !userField->isEnabled()) return;
      // The record counts fields from 1; e.g. UserFieldIndex 2 selects entry 1, while 0 or a
      // number past the list selects none.
      const int index = enumeration.UserFieldIndex - 1;
      // A field the project no longer has is chosen by nobody: the record keeps it.
      {
        const QSignalBlocker quiet(userField);
        userField->setCurrentIndex(index >= 0 && index < userField->count() ? index : -1);
      }
      // Refills the values for the field just set, replacing those the kind step filled for the
      // remembered field.
      form->dlstUserField_Click();
    });
    steps.Run([&] {
      // Only positions present in the record, the list and the label slots are visited; e.g. Count
      // 10, 6 entries and 9 label slots give n = 6.
      const auto n = static_cast<int32_t>(std::min<int64_t>(
          {enumeration.Count, values->count(), static_cast<int64_t>(enumeration.Labels.size()) - 1}));
      for (int32_t i = 1; i <= n; ++i) {
        QListWidgetItem* entry = values->item(i - 1);
        // An entry takes its flag only if its text equals the stored label at the same position,
        // ignoring case; unmatched entries and those past n keep what the refill gave them.
        if (entry->text().compare(Q(enumeration.Labels[static_cast<size_t>(i)]), Qt::CaseInsensitive) != 0) continue;
        const size_t at = static_cast<size_t>(i);
        // A flag of 0 also deselects a matched entry, which can clear the heading the refill had
        // selected.
        entry->setSelected(at < enumeration.Selected.size() && enumeration.Selected[at] != 0);
      }
    });
    return;
  }
  // Nothing chosen: only the switch goes off, the kind and its criteria stay.
  if (!EnumerationKindChosen(dialog)) {
    steps.Run([&] { enumeration.Enabled = 0; });
    return;
  }
  // The check above ensures a selected item, so front() has one to return.
  const int row = kinds->row(kinds->selectedItems().front());
  bool keepCriteria = false;
  steps.Run([&] {
    // A switch stored on (-1 or 1) stays as stored.
    if (enumeration.Enabled == 0) enumeration.Enabled = 1;
    enumeration.Kind = row + 1;
    enumeration.KindName = S(kinds->item(row)->text());
  });
  steps.Run([&] {
    if (!IsUserFieldKind(Q(enumeration.KindName))) {
      enumeration.UserFieldIndex = -1;
      enumeration.UserFieldName.clear();
    } else if (userField->currentIndex() >= 0) {
      enumeration.UserFieldIndex = userField->currentIndex() + 1;
      enumeration.UserFieldName = S(userField->currentText());
    } else {
      // No field chosen: the stored field and all criteria stay, and the value step below is
      // skipped.
      keepCriteria = true;
    }
  });
  if (keepCriteria) return;
  steps.Run([&] {
    // The record is rebuilt from the whole shown list, heading included; slot 0 of Labels and
    // Selected stays empty and 0, so entry i sits at index i.
    const int n = values->count();
    enumeration.Count = n;
    enumeration.Labels.assign(static_cast<size_t>(n) + 1, std::string());
    enumeration.Selected.assign(static_cast<size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
      QListWidgetItem* entry = values->item(i - 1);
      enumeration.Labels[static_cast<size_t>(i)] = S(entry->text());
      // Filling back treats any nonzero flag as selected, so this -1 reads back as selected.
      enumeration.Selected[static_cast<size_t>(i)] = entry->isSelected() ? kEnumFlagOn : 0;
    }
  });
}

}  // namespace kelm
