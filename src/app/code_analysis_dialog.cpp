/*
 * Builds and runs the Code Analysis Mode dialog. The constructor places the two mode buttons, the
 * four option boxes in a frame, the version and binary-file lists and the three commands. Its load
 * step fills the lists only when a project is loaded; otherwise it hides the version list and
 * shrinks the window. GetPut_VBAPToForm copies the parameter array into the controls or back, one
 * step per control. ShowCodeAnalysisDialog runs that copy around the modal run and reads back only
 * on OK.
 */
#include "app/code_analysis_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "analysis/passes.h"
#include "app/need_control.h"
#include "core/errhandl.h"
#include "core/settings.h"
#include "core/shell.h"
#include "template/records.h"
#include "editors/form_controls.h"

namespace kelm {

namespace {

const char* const kVersionPrefix = "Visual Basic Version ";
// cmbVBVersion_Click compares the choice with kVersions[0], so the version 3 entry must stay
// first.
const char* const kVersions[] = {"3", "4 (16 bit)", "4 (32 bit)", "5", "6"};
const char* const kBinaryChoices[] = {"Create Temp ASCII Copies", "Convert & Restore", "Convert & Leave"};

using formctl::MoveIndex;
}  // namespace

frmVBAnalysisParams::frmVBAnalysisParams(QWidget* parent)
    : DialogBase(parent, "frmVBAnalysisParams", slot::CodeAnalysis, kCodeAnalysisHelp) {
  setWindowTitle("Code Analysis Mode");
  UseFixedBorder();
  setFixedSize(430, 300);
  const char* const modes[2] = {"&Automatic (as required by Doc layout)", "&Manual"};
  for (int i = 0; i < 2; ++i) {
    optAuto_[i] = new QRadioButton(modes[i], this);
    optAuto_[i]->setObjectName(ControlName("optAuto", i));
    optAuto_[i]->setGeometry(12, 10 + 24 * i, 296, 22);
    // toggled fires for the button turned off as well as the one turned on; the guard makes
    // optAuto_Click run once per change.
    connect(optAuto_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) optAuto_Click(i);
    });
  }
  auto* frame = new QGroupBox(this);
  frame->setGeometry(12, 62, 296, 118);
  const char* const options[vbap::NumOptions] = {"&Thorough scan (supports XRef)", "Scan comments for &user fields",
                                                 "Retrieve &Comments", "Generate required &bitmaps"};
  for (int i = 0; i < vbap::NumOptions; ++i) {
    options_[i] = new QCheckBox(options[i], frame);
    options_[i]->setObjectName(ControlName("chkAnalysisParams", i));
    options_[i]->setGeometry(12, 10 + 25 * i, 276, 22);
  }
  auto* versionLabel = new QLabel("&VB Version", this);
  versionLabel->setObjectName("lblVBVersion");
  versionLabel->setGeometry(12, 188, 296, 18);
  version_ = new QComboBox(this);
  version_->setObjectName("cmbVBVersion");
  version_->setGeometry(12, 207, 296, 24);
  versionLabel->setBuddy(version_);
  binaryLabel_ = new QLabel("VB&3 binary file handling", this);
  binaryLabel_->setObjectName("lblBinary");
  binaryLabel_->setGeometry(12, 238, 296, 18);
  binary_ = new QComboBox(this);
  binary_->setObjectName("cmbBinary");
  binary_->setGeometry(12, 257, 296, 24);
  binaryLabel_->setBuddy(binary_);
  binaryLabel_->hide();
  binary_->hide();
  const char* const commands[3] = {"OK", "Cancel", "Help"};
  for (int i = 0; i < 3; ++i) AddCommand(i, commands[i])->setGeometry(324, 10 + 36 * i, 94, 28);

  RunStep("frmVBAnalysisParams.Form_Load", [&] {
    if (LoadState == loadstate::kProject) {
      for (const char* v : kVersions) version_->addItem(QString(kVersionPrefix) + v);
      for (const char* b : kBinaryChoices) binary_->addItem(b);
    } else {
      versionLabel->hide();
      version_->hide();
      // 192 pixels keeps the mode buttons, the option frame and the commands.
      setFixedSize(width(), 192);  // no room kept for the hidden lists
    }
    RestoreWindowSlot();
  });
  // Connected only after the load, so filling the empty list (which moves its current index to 0)
  // does not run cmbVBVersion_Click.
  connect(version_, &QComboBox::currentIndexChanged, this, [this] { cmbVBVersion_Click(); });
}

void frmVBAnalysisParams::optAuto_Click(int index) {
  // Manual is index 1, so the options can be ticked only in manual mode and are greyed in
  // automatic mode.
  for (QCheckBox* option : options_) option->setEnabled(index == vbapmode::Manual);
}

void frmVBAnalysisParams::cmbVBVersion_Click() {
  // A case-insensitive match with "Visual Basic Version 3" is needed, and the project must hold at
  // least one binary file.
  const bool show =
      version_->currentText().compare(QString(kVersionPrefix) + kVersions[0], Qt::CaseInsensitive) == 0 &&
      CurrentData.Project.Project.BinaryFileCount > 0;
  binaryLabel_->setVisible(show);
  binary_->setVisible(show);
}

void GetPut_VBAPToForm(int32_t action, DialogBase& dialog, std::array<int32_t, 65>& parameters) {
  // Any other action returns before a step runs, so no control is looked up.
  if (action != 0 && action != 1) return;
  Steps steps("GetPut_VBAPToForm");
  steps.Run([&] {
    auto* automatic = NeedControl<QRadioButton>(dialog, "optAuto", vbapmode::Automatic);
    auto* manual = NeedControl<QRadioButton>(dialog, "optAuto", vbapmode::Manual);
    // Any nonzero mode means automatic, which is button 0.
    int32_t& mode = parameters[vbap::Auto];
    if (action == 0) {
      (mode != 0 ? automatic : manual)->setChecked(true);
      // The rule of the buttons holds for a button already set, too.
      if (auto* form = dynamic_cast<frmVBAnalysisParams*>(&dialog))
        form->optAuto_Click(mode != 0 ? vbapmode::Automatic : vbapmode::Manual);
    } else if (!automatic->isChecked() || mode == 0) {
      // With a nonzero mode and Automatic still set, the stored value stays as it is (2 stays 2).
      // Otherwise it becomes 1 for Automatic and 0 for Manual.
      mode = automatic->isChecked() ? 1 : 0;
    }
  });
  for (int i = 0; i < vbap::NumOptions; ++i)
    steps.Run([&] {
      auto* box = NeedControl<QCheckBox>(dialog, "chkAnalysisParams", i);
      // Box i maps to slot 1 + i, so chkAnalysisParams(3) is parameters[4].
      int32_t& flag = parameters[static_cast<size_t>(vbap::FirstOption + i)];
      if (action == 0)
        box->setChecked(flag != 0);
      else if (!box->isChecked() || flag == 0)
        flag = box->isChecked() ? 1 : 0;
    });
  // Without a project these lists are hidden and empty, so the version slot and the BinaryFiles
  // setting are left as they are.
  if (LoadState != loadstate::kProject) return;
  steps.Run([&] {
    MoveIndex(action, parameters[vbap::Version], NeedControl<QComboBox>(dialog, "cmbVBVersion"));
    // The binary-file list follows a version set here as it follows a choice.
    if (auto* form = dynamic_cast<frmVBAnalysisParams*>(&dialog); form && action == 0) form->cmbVBVersion_Click();
  });
  steps.Run([&] {
    // The binary choice is kept in the application's general settings, not in the parameter array.
    MoveIndex(action, CurrentSettings().General[gen::BinaryFiles], NeedControl<QComboBox>(dialog, "cmbBinary"));
  });
}

bool ShowCodeAnalysisDialog(std::array<int32_t, 65>& parameters) {
  frmVBAnalysisParams dialog;
  GetPut_VBAPToForm(0, dialog, parameters);
  const bool ok = dialog.ShowModal();
  // On Cancel the read-back is skipped, so the parameters keep their values.
  if (ok) GetPut_VBAPToForm(1, dialog, parameters);
  // Unloading here saves the window slot now instead of in the destructor.
  dialog.Unload();
  return ok;
}

void InstallCodeAnalysisDialog() { SetCodeAnalysisDialog(ShowCodeAnalysisDialog); }

}  // namespace kelm
