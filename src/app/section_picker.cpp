// The section picker dialog.
#include "app/section_picker.h"

#include <QListWidget>
#include <QPushButton>

#include "generate/generate_run.h"
#include "platform/cp1252.h"
#include "generate/topics.h"

namespace kelm {

frmSections::frmSections(QWidget* parent) : DialogBase(parent, "frmSections", -1, kSectionPickerHelp) {
  setWindowTitle("Select Sections to Include");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(420, 340);
  list_ = new QListWidget(this);
  list_->setObjectName("lstSections");
  list_->setGeometry(10, 10, 290, 320);
  const char* const captions[6] = {"OK", "Cancel", "Help", "Select &All", "Select &None", "&Defaults"};
  for (int i = 0; i < 6; ++i) AddCommand(i, captions[i])->setGeometry(310, 10 + 40 * i, 100, 28);
}

void frmSections::Fill(const std::vector<std::string>& names, const std::vector<bool>& ticked) {
  list_->clear();
  for (size_t i = 0; i < names.size(); ++i) {
    auto* line = new QListWidgetItem(cp1252::ToQString(names[i]), list_);
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    line->setCheckState(i < ticked.size() && ticked[i] ? Qt::Checked : Qt::Unchecked);
  }
}

std::vector<bool> frmSections::Ticked() const {
  std::vector<bool> ticked;
  for (int i = 0; i < list_->count(); ++i) ticked.push_back(list_->item(i)->checkState() == Qt::Checked);
  return ticked;
}

void frmSections::TickAll(bool on) {
  for (int i = 0; i < list_->count(); ++i) list_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void frmSections::cmd_Click(int index) {
  SetTag(std::to_string(index));
  switch (index) {
    case pickcmd::SelectAll:
      TickAll(true);
      break;
    case pickcmd::SelectNone:
      TickAll(false);
      break;
    case pickcmd::Defaults:
      for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(IsSectionIncluded(i + 1, false) ? Qt::Checked : Qt::Unchecked);
      break;
    default:
      DialogBase::cmd_Click(index);
  }
}

bool ShowSectionPicker(const std::vector<std::string>& names, std::vector<bool>& ticked) {
  frmSections picker;
  picker.Fill(names, ticked);
  const bool ok = picker.ShowModal();
  if (ok) ticked = picker.Ticked();
  picker.Unload();
  return ok;
}

void InstallSectionPicker() { SetSectionPicker(ShowSectionPicker); }

}  // namespace kelm
