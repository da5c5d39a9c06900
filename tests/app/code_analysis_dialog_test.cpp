// The Code Analysis dialog, alone and as the analysis confirms its parameters
// through it: the parameters OK stores (the version and binary-file choices only
// with a project loaded), OK without edits, Cancel, the lists shown by load
// state and version, and the options locked in automatic mode.
#include "app/code_analysis_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <functional>
#include <string>

#include "analysis/passes.h"
#include "app/analyze.h"
#include "core/settings.h"
#include "core/shell.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

// The load state that means a project is loaded.
constexpr int kProject = 2;
// Version codes stored in parameter 7, and also the indexes of the version list.
constexpr int32_t kVB3 = 0, kVB5 = 3, kVB6 = 4;
// Used both as the binary-files list index and as the value stored in the BinaryFiles setting.
constexpr int32_t kConvertAndLeave = 2;

using Parameters = std::array<int32_t, 65>;

class CodeAnalysisDialogTest : public testing::ProgramFixture {
 protected:
  // Every scripted dialog must have been shown and nothing unexpected opened. The installed dialog
  // and the load state are reset for the next test.
  void TearDown() override {
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    EXPECT_TRUE(dialogs.queue.empty()) << "the dialog was not shown";
    SetCodeAnalysisDialog(nullptr);
    LoadState = 0;
    ProgramFixture::TearDown();
  }
  // Shows the dialog over the parameters with the script, then presses the command.
  bool Run(Parameters& p, const std::function<void(DialogBase&)>& script, int command = cmdidx::OK) {
    dialogs.Expect("frmVBAnalysisParams", [&](DialogBase& d) {
      script(d);
      d.PressCommand(command);
    });
    return ShowCodeAnalysisDialog(p);
  }
  // Parameter 0 at -1 is automatic mode, and clicking the second optAuto button stores 0. Option i
  // is kept in parameter i+1, and parameter 7 holds the version.
  static Parameters Stored() {
    Parameters p{};
    p[0] = -1;
    p[1] = -1;
    p[3] = 1;
    p[7] = kVB5;
    p[32] = -1;
    return p;
  }
  static int32_t& BinaryFiles() { return CurrentSettings().General[gen::BinaryFiles]; }

  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
};

void Choose(DialogBase& d, const char* list, int index) { ctl<QComboBox>(&d, list)->setCurrentIndex(index); }
void Tick(DialogBase& d, int option, bool on) { ctl<QCheckBox>(&d, "chkAnalysisParams", option)->setChecked(on); }

TEST_F(CodeAnalysisDialogTest, OKStoresTheParametersAndTheVersionOnlyWithAProject) {
  struct Case {
    const char* what;
    int loadState;
    std::function<void(DialogBase&)> edit;
    Parameters expected;
    int32_t binaryFiles;
  };
  const auto manual = [](DialogBase& d) { ctl<QRadioButton>(&d, "optAuto", 1)->click(); };
  // Unticking option 0 stores 0 in parameter 1, and ticking options 1 and 3 stores 1 in parameters
  // 2 and 4. Parameter 3 was already 1 and stays so.
  Parameters manualTicked = Stored();
  manualTicked[0] = 0;
  manualTicked[1] = 0;
  manualTicked[2] = 1;
  manualTicked[4] = 1;
  Parameters vb6 = Stored();
  vb6[7] = kVB6;
  const std::vector<Case> cases = {
      {"no edits", kProject, [](DialogBase&) {}, Stored(), 1},
      {"manual with options", 0,
       [&](DialogBase& d) {
         manual(d);
         Tick(d, 0, false);
         Tick(d, 1, true);
         Tick(d, 3, true);
       },
       manualTicked, 1},
      {"version and binary files", kProject,
       [](DialogBase& d) {
         Choose(d, "cmbVBVersion", kVB6);
         Choose(d, "cmbBinary", kConvertAndLeave);
       },
       vb6, kConvertAndLeave},
      {"no project: the lists are not read", 0,
       [](DialogBase& d) {
         Choose(d, "cmbVBVersion", kVB6);
         Choose(d, "cmbBinary", kConvertAndLeave);
       },
       Stored(), 1},
  };
  // Each case starts from the same parameters and BinaryFiles 1, so the last case proves that list
  // choices made without a project change neither the version nor the setting.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadState = c.loadState;
    BinaryFiles() = 1;
    Parameters p = Stored();
    EXPECT_TRUE(Run(p, c.edit));
    EXPECT_EQ(p, c.expected);
    EXPECT_EQ(BinaryFiles(), c.binaryFiles);
  }
}

// Cancel must leave both the parameters and the BinaryFiles setting as they were, whatever was
// edited.
TEST_F(CodeAnalysisDialogTest, CancelAfterEditsChangesNothing) {
  LoadState = kProject;
  BinaryFiles() = 0;
  Parameters p = Stored();
  EXPECT_FALSE(Run(
      p,
      [](DialogBase& d) {
        ctl<QRadioButton>(&d, "optAuto", 1)->click();
        Tick(d, 0, false);
        Choose(d, "cmbVBVersion", kVB3);
        Choose(d, "cmbBinary", kConvertAndLeave);
      },
      cmdidx::Cancel));
  EXPECT_EQ(p, Stored());
  EXPECT_EQ(BinaryFiles(), 0);
}

// The version list shows only with a project, and the binary-files list only for a VB3 project
// that has binary files.
TEST_F(CodeAnalysisDialogTest, ListsShownByLoadStateVersionAndBinaryFiles) {
  struct Case {
    const char* what;
    int loadState;
    int32_t binaryFileCount, version;
    bool versionShown, binaryShown;
  };
  const Case cases[] = {
      {"no project", 0, 3, kVB3, false, false},
      {"VB5 project", kProject, 0, kVB5, true, false},
      {"VB3 without binary files", kProject, 0, kVB3, true, false},
      {"VB3 with binary files", kProject, 2, kVB3, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadState = c.loadState;
    CurrentData.Project.Project.BinaryFileCount = c.binaryFileCount;
    Parameters p = Stored();
    p[7] = c.version;
    Run(p, [&](DialogBase& d) {
      EXPECT_EQ(!ctl<QComboBox>(&d, "cmbVBVersion")->isHidden(), c.versionShown);
      EXPECT_EQ(!ctl<QLabel>(&d, "lblVBVersion")->isHidden(), c.versionShown);
      EXPECT_EQ(!ctl<QComboBox>(&d, "cmbBinary")->isHidden(), c.binaryShown);
      EXPECT_EQ(!ctl<QLabel>(&d, "lblBinary")->isHidden(), c.binaryShown);
      // The binary list depends on the chosen version, so choosing VB6 hides it again.
      if (!c.binaryShown) return;
      Choose(d, "cmbVBVersion", kVB6);  // another version hides the list again
      EXPECT_TRUE(ctl<QComboBox>(&d, "cmbBinary")->isHidden());
    });
  }
}

// In automatic mode every option is disabled but keeps its value. Manual mode enables them, and
// automatic locks them again.
TEST_F(CodeAnalysisDialogTest, AutomaticModeLocksTheOptionsWithTheirValues) {
  Parameters p = Stored();
  Run(p, [](DialogBase& d) {
    for (int i = 0; i < vbap::NumOptions; ++i) EXPECT_FALSE(ctl<QCheckBox>(&d, "chkAnalysisParams", i)->isEnabled());
    EXPECT_TRUE(ctl<QCheckBox>(&d, "chkAnalysisParams", 0)->isChecked());
    ctl<QRadioButton>(&d, "optAuto", 1)->click();
    EXPECT_TRUE(ctl<QCheckBox>(&d, "chkAnalysisParams", 0)->isEnabled());
    ctl<QRadioButton>(&d, "optAuto", 0)->click();
    EXPECT_FALSE(ctl<QCheckBox>(&d, "chkAnalysisParams", 3)->isEnabled());
    EXPECT_EQ(d.HelpContext(), kCodeAnalysisHelp);
  });
  EXPECT_EQ(p, Stored());
}

// The installed dialog is the one the analysis uses. Cancel returns false and leaves the
// configuration unmarked. OK in manual mode stores 0 in parameter 0 and marks the configuration
// changed.
TEST_F(CodeAnalysisDialogTest, AnalysisConfirmsItsParametersThroughTheInstalledDialog) {
  InstallCodeAnalysisDialog();
  CurrentSettings().Output.AnalysisParameters = Stored();
  dialogs.Expect("frmVBAnalysisParams", [](DialogBase& d) { d.PressCommand(cmdidx::Cancel); });
  EXPECT_FALSE(CheckChangeAnalysisParams());
  EXPECT_EQ(CurrentData.Changed[cat::Configuration], 0);
  dialogs.Expect("frmVBAnalysisParams", [](DialogBase& d) {
    ctl<QRadioButton>(&d, "optAuto", 1)->click();
    d.PressCommand(cmdidx::OK);
  });
  EXPECT_TRUE(CheckChangeAnalysisParams());
  EXPECT_EQ(CurrentSettings().Output.AnalysisParameters[0], 0);
  EXPECT_EQ(CurrentData.Changed[cat::Configuration], 1);
}

// Out-of-range values are shown as best the dialog can, with no version chosen and a nonzero
// option ticked. OK without edits writes them back unchanged, not rewritten to 1 or a list index,
// and BinaryFiles 99 survives too.
TEST_F(CodeAnalysisDialogTest, FarCodesOfAHandEditedTemplateAreKept) {
  LoadState = kProject;
  BinaryFiles() = 99;
  Parameters p = Stored();
  p[7] = -1;  // a version the project did not tell
  p[2] = 2147483647;
  const Parameters stored = p;
  Run(p, [](DialogBase& d) {
    EXPECT_EQ(ctl<QComboBox>(&d, "cmbVBVersion")->currentIndex(), -1);
    EXPECT_TRUE(ctl<QCheckBox>(&d, "chkAnalysisParams", 1)->isChecked());
  });
  EXPECT_EQ(p, stored);
  EXPECT_EQ(BinaryFiles(), 99);
}

}  // namespace
}  // namespace kelm
