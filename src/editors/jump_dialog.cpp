// The jump dialog: the list of the template's document sections, the jump or
// pop-up style, the main topic or the current item of the section's
// enumeration, and the displayed text, which follows the chosen section until
// the user edits it.
#include "editors/jump_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "core/errhandl.h"
#include "platform/cp1252.h"
#include "template/records.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

// optStyle(1..2) and optDest(0..1), as the Jump record codes them.
namespace jumpstyle {
constexpr int Jump = 1, Popup = 2;
}
namespace jumpdest {
constexpr int MainTopic = 0, CurrentItem = 1;
}
constexpr int32_t kNoEnumeration = 0;
// The displayed text ends the bracketed jump code at its first "]".
constexpr char kCodeEnd = ']';

using cp1252::Q;

class frmJump : public DialogBase {
 public:
  explicit frmJump(QWidget* parent);

 protected:
  void cmd_Click(int index) override;

 private:
  void lstTopics_Click();

  QListWidget* lstTopics_ = nullptr;
  QRadioButton* optStyle_[3] = {};
  QRadioButton* optDest_[2] = {};
  QLineEdit* txtDisplay_ = nullptr;
  QString lastTopic_;  // the list text of the topic chosen last
};

frmJump::frmJump(QWidget* parent) : DialogBase(parent, "frmJump", kJumpSlot, kJumpHelp) {
  setWindowTitle("Edit Jump");
  UseFixedBorder();
  auto* topicsLabel = new QLabel("&Section Names && Jump codes", this);
  topicsLabel->setGeometry(10, 8, 300, 18);
  lstTopics_ = new QListWidget(this);
  lstTopics_->setObjectName("lstTopics");
  lstTopics_->setGeometry(10, 28, 300, 200);
  topicsLabel->setBuddy(lstTopics_);
  QObject::connect(lstTopics_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) lstTopics_Click();
  });

  auto* style = new QGroupBox("Style", this);
  style->setGeometry(322, 22, 214, 76);
  const char* const styleCaptions[2] = {"&Jump", "&Popup"};
  for (int i = jumpstyle::Jump; i <= jumpstyle::Popup; ++i) {
    optStyle_[i] = new QRadioButton(styleCaptions[i - 1], style);
    optStyle_[i]->setObjectName(ControlName("optStyle", i));
    optStyle_[i]->setGeometry(12, 22 + 24 * (i - 1), 190, 22);
  }
  optStyle_[jumpstyle::Jump]->setChecked(true);

  auto* dest = new QGroupBox("Destination", this);
  dest->setGeometry(322, 108, 214, 76);
  for (int i = jumpdest::MainTopic; i <= jumpdest::CurrentItem; ++i) {
    optDest_[i] = new QRadioButton(dest);
    optDest_[i]->setObjectName(ControlName("optDest", i));
    optDest_[i]->setGeometry(12, 22 + 24 * i, 196, 22);
  }
  optDest_[jumpdest::MainTopic]->setText("&Main Topic");
  optDest_[jumpdest::MainTopic]->setChecked(true);
  optDest_[jumpdest::CurrentItem]->hide();

  auto* displayLabel = new QLabel("&Displayed Text", this);
  displayLabel->setGeometry(10, 238, 300, 18);
  txtDisplay_ = new QLineEdit(this);
  txtDisplay_->setObjectName("txtDisplay");
  txtDisplay_->setGeometry(10, 258, 526, 24);
  displayLabel->setBuddy(txtDisplay_);
  SelectAllOnFocus(txtDisplay_);

  AddCommand(cmdidx::OK, "&Insert")->setEnabled(false);
  AddCommand(cmdidx::Cancel, "Close");
  AddCommand(cmdidx::Help, "&Help");
  for (int i = cmdidx::OK; i <= cmdidx::Help; ++i) Command(i)->setGeometry(254 + 96 * i, 296, 88, 28);
  setFixedSize(546, 334);

  RunStep("frmJump.Form_Load", [&] {
    const DocumentLayout& layout = CurrentData.Layout;
    const int32_t sections = std::min(layout.NumSections, static_cast<int32_t>(layout.Sections.size()) - 1);
    for (int32_t s = 1; s <= sections; ++s) {
      const DocSection& section = layout.Sections[static_cast<size_t>(s)];
      lstTopics_->addItem(Q(section.Name + " (" + section.JumpCode + ")"));
    }
    RestoreWindowSlot();
  });
}

void frmJump::lstTopics_Click() {
  RunStep("frmJump.lstTopics_Click", [&] {
    const int row = lstTopics_->currentRow();
    const DocumentLayout& layout = CurrentData.Layout;
    const int32_t kind = row + 1 < static_cast<int>(layout.Sections.size())
                             ? layout.Sections[static_cast<size_t>(row + 1)].Subtopics.Kind
                             : kNoEnumeration;
    // A kind the vocabulary does not name (a hand-edited record) enumerates nothing here.
    if (kind > kNoEnumeration && kind < static_cast<int32_t>(EnumerationKindNames.size())) {
      optDest_[jumpdest::CurrentItem]->setText(
          Q("&Current " + std::string(EnumerationKindNames[static_cast<size_t>(kind)])));
      optDest_[jumpdest::CurrentItem]->show();
      optDest_[jumpdest::CurrentItem]->setChecked(true);
    } else {
      optDest_[jumpdest::CurrentItem]->hide();
      optDest_[jumpdest::MainTopic]->setChecked(true);
    }
    Command(cmdidx::OK)->setEnabled(true);
    const QString topic = lstTopics_->item(row)->text();
    if (txtDisplay_->text().isEmpty() || txtDisplay_->text() == lastTopic_) txtDisplay_->setText(topic);
    lastTopic_ = topic;
  });
}

void frmJump::cmd_Click(int index) {
  // A "]" in the displayed text would end the jump code early.
  if (index == cmdidx::OK && txtDisplay_->text().contains(kCodeEnd))
    txtDisplay_->setText(txtDisplay_->text().remove(kCodeEnd));
  DialogBase::cmd_Click(index);
}

}  // namespace

DialogBase* LoadJump(QWidget* parent) { return new frmJump(parent); }

}  // namespace kelm
