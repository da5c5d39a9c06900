/*
 * Edits the template's summary in CurrentData.Info: one text box per info field plus a run-mode
 * list. The constructor builds the controls and loads the stored values through
 * GetPut_TemplateInfoToForm(0). OK reads them back with action 1, which builds the new record
 * apart and stores it only when no step aborted, and marks the document layout changed when a
 * value differs. Showing the dialog puts focus on the field whose number the Tag holds.
 */
#include "editors/summary_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <charconv>

#include "core/errhandl.h"
#include "editors/editor_dialogs.h"
#include "platform/cp1252.h"
#include "template/records.h"
#include "template/vocabulary.h"
#include "editors/form_controls.h"

namespace kelm {

namespace {

using formctl::kBoxHeight;

const char* const kInfoCaptions[kNumInfoBoxes] = {"&Name", "&Description", "&Author", "&Organization", "&Version"};
constexpr const char* kSummaryProc = "EditTemplateInfo.GetPut_TemplateInfoToForm";
constexpr int kSummaryLabelWidth = 90, kSummaryBoxWidth = 380, kSummaryRowHeight = 30, kSummaryMargin = 12;
constexpr int kSummaryButtonWidth = 84, kSummaryButtonHeight = 26;

// The field a Tag names: its leading number (none: 0).
int FocusField(const std::string& tag) {
  // from_chars leaves field at 0 when the Tag has no leading digits or the number overflows an
  // int. So "3" gives 3, while "" and "x" give 0.
  int field = 0;
  std::from_chars(tag.data(), tag.data() + tag.size(), field);
  return field;
}

}  // namespace

frmEditTemplateInfo::frmEditTemplateInfo(QWidget* parent)
    : DialogBase(parent, form::EditTemplateInfo, slot::EditTemplateInfo, kEditTemplateInfoHelp) {
  setWindowTitle("Edit Template Summary");
  UseFixedBorder();
  const int boxLeft = kSummaryMargin + kSummaryLabelWidth;
  // One row more than there are boxes; the last row holds the run-mode list.
  for (int i = 0; i <= kNumInfoBoxes; ++i) {
    const int y = kSummaryMargin + kSummaryRowHeight * i;
    auto* label = new QLabel(i < kNumInfoBoxes ? kInfoCaptions[i] : "&Run Mode", this);
    label->setGeometry(kSummaryMargin, y, kSummaryLabelWidth, kBoxHeight);
    QWidget* control = nullptr;
    if (i < kNumInfoBoxes) {
      txtInfo_[i] = new QLineEdit(this);
      txtInfo_[i]->setObjectName(ControlName("txtInfo", i));
      SelectAllOnFocus(txtInfo_[i]);
      control = txtInfo_[i];
    } else {
      cmbInfo_ = new QComboBox(this);
      cmbInfo_->setObjectName("cmbInfo");
      control = cmbInfo_;
    }
    control->setGeometry(boxLeft, y, kSummaryBoxWidth, kBoxHeight);
    label->setBuddy(control);
  }
  const int buttonTop = kSummaryMargin + kSummaryRowHeight * (kNumInfoBoxes + 1) + 8;
  const char* const buttons[] = {"OK", "Cancel", "Help"};
  for (int i = cmdidx::OK; i <= cmdidx::Help; ++i) {
    QPushButton* button = AddCommand(i, buttons[i]);
    // The buttons are right-aligned in steps of 92 pixels: the one with i = 2 starts at boxLeft +
    // 380 - 92 + 8 and ends exactly at the boxes' right edge.
    button->setGeometry(boxLeft + kSummaryBoxWidth - (3 - i) * (kSummaryButtonWidth + 8) + 8, buttonTop, kSummaryButtonWidth,
                        kSummaryButtonHeight);
  }
  setFixedSize(boxLeft + kSummaryBoxWidth + kSummaryMargin, buttonTop + kSummaryButtonHeight + kSummaryMargin);
  // loaded_ stays false when a load step aborts; LoadEditTemplateInfo then deletes the dialog.
  loaded_ = RunStep("frmEditTemplateInfo.Form_Load", [&] {
    RestoreWindowSlot();
    for (const Names name : RunModeNames) cmbInfo_->addItem(cp1252::ToQString(std::string(name)));
    GetPut_TemplateInfoToForm(0);
  });
}

bool frmEditTemplateInfo::GetPut_TemplateInfoToForm(int32_t action) {
  Steps steps(kSummaryProc);
  TemplateInfo& stored = CurrentData.Info;
  if (action == 0) {
    for (int i = 0; i < kNumInfoBoxes; ++i)
      steps.Run([&] { txtInfo_[i]->setText(cp1252::ToQString(stored.Info[static_cast<size_t>(i)])); });
    // A stored run mode that has no entry in the list shows with nothing chosen.
    steps.Run([&] { cmbInfo_->setCurrentIndex(stored.RunMode >= 0 && stored.RunMode < cmbInfo_->count() ? stored.RunMode : -1); });
    // The return value matters only for action 1, which cmd_Click uses.
    return false;
  }
  // The new summary is built whole and stored at once, so an aborted step leaves
  // the record as it was.
  TemplateInfo info = stored;
  bool changed = false;
  for (int i = 0; i < kNumInfoBoxes; ++i)
    steps.Run([&] {
      std::string& field = info.Info[static_cast<size_t>(i)];
      const std::string text = cp1252::FromQString(txtInfo_[i]->text());
      if (text != field) changed = true;
      field = text;
    });
  steps.Run([&] {
    // Nothing chosen keeps a run mode the list has no entry for.
    const int index = cmbInfo_->currentIndex();
    // A stored mode and an unchanged choice both leave changed as it is.
    if (index < 0 || index == info.RunMode) return;
    changed = true;
    info.RunMode = static_cast<int16_t>(index);
  });
  // Nothing is stored after an abort, and cmd_Click then keeps the dialog open.
  if (steps.Aborted()) return false;
  stored = info;
  // Only a real difference marks the document layout changed, so OK without edits leaves the flag
  // as it is.
  if (changed) CurrentData.Changed[cat::DocumentLayout] = -1;
  return true;
}

void frmEditTemplateInfo::cmd_Click(int index) {
  // Only OK depends on the transfer; Cancel and Help go straight to the base handler.
  if (index == cmdidx::OK && !GetPut_TemplateInfoToForm(1)) return;
  DialogBase::cmd_Click(index);
}

void frmEditTemplateInfo::showEvent(QShowEvent* event) {
  DialogBase::showEvent(event);
  const int field = FocusField(Tag());
  // A field past the last box focuses the run-mode list, and a negative one focuses the first box.
  // For example, if there are five boxes, Tag "5" goes to the list and "-2" to box 0.
  if (field > kNumInfoBoxes - 1)
    cmbInfo_->setFocus(Qt::OtherFocusReason);
  else
    txtInfo_[field < 0 ? 0 : field]->setFocus(Qt::OtherFocusReason);
  setWindowTitle(QStringLiteral("Edit Template ") + "Summary");
}

DialogBase* LoadEditTemplateInfo(QWidget* parent) {
  auto* dialog = new frmEditTemplateInfo(parent);
  if (dialog->Loaded()) return dialog;
  delete dialog;
  return nullptr;
}

}  // namespace kelm
