#include "editors/include_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "app/winpos.h"
#include "core/errhandl.h"
#include "editors/insert_alias.h"
#include "platform/cp1252.h"
#include "editors/form_controls.h"

namespace kelm {

namespace {

using formctl::kKeyI;

constexpr int kOutputOptions = 3;
constexpr int kInsertCommand = 3;
const std::array<const char*, kOutputOptions> kOutputCaptions = {
    "Include this % in &All Output", "Include this % in &Document Output", "Include this % in &Hypertext Output"};

class frmInclude : public DialogBase {
 public:
  explicit frmInclude(QWidget* parent) : DialogBase(parent, "frmInclude", -1, kIncludeHelp) {
    setWindowTitle("Inclusion Criteria");
    UseFixedBorder();
    setFixedSize(420, 250);
    auto* output = new QGroupBox("Inclusion by Type of Output", this);
    output->setGeometry(12, 8, 290, 110);
    for (int i = 0; i < kOutputOptions; ++i) {
      auto* option = new QRadioButton(kOutputCaptions[static_cast<size_t>(i)], output);
      option->setObjectName(ControlName("optOutput", i));
      option->setGeometry(12, 24 + 26 * i, 270, 22);
    }
    auto* test = new QGroupBox("Inclusion by &Project Property Test", this);
    test->setGeometry(12, 126, 396, 112);
    auto* box = new QLineEdit("[Project Property Test]", test);
    box->setObjectName("txtTest");
    box->setGeometry(12, 26, 372, 24);
    auto* active = new QCheckBox("Project Property Test A&ctive", test);
    active->setObjectName("chkTestActive");
    active->setGeometry(12, 60, 260, 22);
    const char* const captions[4] = {"OK", "Cancel", "Help", "&Insert..."};
    for (int i = cmdidx::OK; i <= cmdidx::Help; ++i) AddCommand(i, captions[i])->setGeometry(318, 14 + 34 * i, 90, 28);
    AddCommand(kInsertCommand, captions[kInsertCommand])->setParent(test);
    Command(kInsertCommand)->setGeometry(294, 58, 90, 28);
    Command(kInsertCommand)->show();
  }

 protected:
  void cmd_Click(int index) override {
    if (index == kInsertCommand) {
      RunInsertAlias(ctl<QLineEdit>(this, "txtTest"));
      return;
    }
    DialogBase::cmd_Click(index);
  }
  void KeyDown(int& keyCode, int shift) override {
    if (keyCode == kKeyI && (shift & 2)) {
      keyCode = 0;
      PressCommand(kInsertCommand);
      return;
    }
    DialogBase::KeyDown(keyCode, shift);
  }
};

}  // namespace

DialogBase* LoadInclude(QWidget* parent) { return new frmInclude(parent); }

void GetPut_IncludeToForm(int32_t action, DialogBase& dialog, Include& include) {
  if (action != 0 && action != 1) return;
  Steps steps("GetPut_IncludeToForm");
  steps.Run([&] {
    if (action == 0) {
      if (auto* option = ctl<QRadioButton>(&dialog, "optOutput", include.Output)) option->setChecked(true);
      return;
    }
    for (int i = 0; i < kOutputOptions; ++i)
      if (auto* option = ctl<QRadioButton>(&dialog, "optOutput", i); option && option->isChecked()) include.Output = i;
  });
  steps.Run([&] {
    auto* test = ctl<QLineEdit>(&dialog, "txtTest");
    if (!test) return;
    if (action == 0)
      test->setText(cp1252::ToQString(include.Test));
    else
      include.Test = cp1252::FromQString(test->text());
  });
  steps.Run([&] {
    auto* active = ctl<QCheckBox>(&dialog, "chkTestActive");
    if (!active) return;
    // A stored flag of -1 stays as it is unless the box is changed.
    const bool stored = include.TestActive != 0;
    if (action == 0)
      active->setChecked(stored);
    else if (active->isChecked() != stored)
      include.TestActive = active->isChecked() ? 1 : 0;
  });
}

void GetPut_Include(QWidget* caller, Include& include, const std::string& noun) {
  std::unique_ptr<DialogBase> dialog;
  Steps steps("GetPut_Include");
  steps.Run([&] { dialog.reset(LoadInclude(caller)); });
  if (!dialog) return;
  steps.Run([&] {
    for (int i = 0; i < kOutputOptions; ++i) {
      auto* option = ctl<QRadioButton>(dialog.get(), "optOutput", i);
      QString caption = kOutputCaptions[static_cast<size_t>(i)];
      const qsizetype at = caption.indexOf('%');
      if (option && at >= 0) option->setText(caption.replace(at, 1, cp1252::ToQString(noun)));
    }
  });
  steps.Run([&] { GetPut_IncludeToForm(0, *dialog, include); });
  steps.Run([&] {
    if (caller) CenterFormOverForm(dialog.get(), caller->window());
    if (dialog->ShowModal()) GetPut_IncludeToForm(1, *dialog, include);
  });
  dialog->Unload();
}

}  // namespace kelm
