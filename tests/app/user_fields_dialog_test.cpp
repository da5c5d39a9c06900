// The User Fields dialog run from its command: the options OK stores (with the
// changed flags), OK without edits and Cancel, the count columns shown only when
// the lists carry counts, the Read and Add buttons by load state, adding and
// deleting fields, the search from the dialog kept on OK and undone on Cancel,
// the help context of each tab, and field lists whose counts run past their names.
#include "app/user_fields_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

#include "app/main_menus.h"
#include "app/mainwindow.h"
#include "core/settings.h"
#include "core/shell.h"
#include "editors/tree.h"
#include "editors/tree_nodes.h"
#include "main_window_testing.h"
#include "platform/cp1252.h"
#include "template/compare.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

constexpr int kFieldsProject = 2;

// A level's fields given by name, with Freq and NUV.
UserField Fields(const std::vector<std::string>& names, int32_t freq = 0, int32_t nuv = 0) {
  UserField uf;
  uf.Count = static_cast<int32_t>(names.size());
  uf.Names.assign(1, std::string());
  uf.Names.insert(uf.Names.end(), names.begin(), names.end());
  uf.Freq.assign(names.size() + 1, freq);
  uf.NUV.assign(names.size() + 1, nuv);
  uf.Values.assign(names.size() + 1, std::vector<std::string>(static_cast<size_t>(nuv) + 1, "v"));
  return uf;
}

std::vector<std::string> Lines(DialogBase& d, int list) {
  std::vector<std::string> lines;
  auto* lst = ctl<QListWidget>(&d, "lstUserFields", list);
  for (int i = 0; i < lst->count(); ++i) lines.push_back(cp1252::FromQString(lst->item(i)->text()));
  return lines;
}

bool CountsShown(DialogBase& d) {
  for (int i = 0; i < kNumCountLabels; ++i)
    if (ctl<QLabel>(&d, "lblFV", i)->isHidden()) return false;
  return true;
}

class UserFieldsDialogTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    UserFieldOptions& o = Options();
    o.SearchMode = ufsearch::Fields;
    o.FieldEnd = {-1, 0, 1, 0};
    o.LookIn = {1, 0, 0, -1};
    o.FieldNameDelimiters = ":";
    o.SkipPrefixes = "---";
  }
  void TearDown() override {
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    EXPECT_TRUE(dialogs.queue.empty()) << "the dialog was not shown";
    LoadState = 0;
    ProgramFixture::TearDown();
  }
  static UserFieldOptions& Options() { return CurrentData.Settings.UserFieldOpts; }
  // Runs the dialog with the script, then presses the command.
  void Run(const std::function<void(DialogBase&)>& script, int command = cmdidx::OK) {
    dialogs.Expect("frmUserFields", [&](DialogBase& d) {
      script(d);
      d.PressCommand(command);
    });
    ManageUserFields(kUserFieldsSetup);
  }

  // A project of one module whose header comments give Purpose and Author,
  // as its analysis leaves it: the search runs over it from the dialog.
  void LoadModuleProject() {
    const std::string head = "Attribute VB_Name = \"M\"\r\n";
    folder.Write("M.bas", head + "' Purpose: Keeps the settings\r\n' Author: Anne\r\nOption Explicit\r\n");
    ProjectState& st = CurrentData.Project;
    st.Project.FileCount = st.Project.CodeFileCount = 1;
    st.Files.resize(2);
    st.Files[1].File.FullPath = folder.File("M.bas");
    st.Files[1].File.NameExt = "M.bas";
    st.Files[1].HeaderEndOffset = static_cast<int32_t>(head.size()) + 1;
    LoadState = kFieldsProject;
  }

  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
  testing::TempDir folder;
};

TEST_F(UserFieldsDialogTest, OKStoresEachOptionAndMarksConfigurationChanged) {
  struct Case {
    const char* what;
    std::function<void(DialogBase&)> edit;
    std::function<bool(const UserFieldOptions&)> stored;
  };
  const auto text = [](const char* name, const char* value) {
    return [=](DialogBase& d) { ctl<QLineEdit>(&d, name)->setText(value); };
  };
  const std::vector<Case> cases = {
      {"mode none", [](DialogBase& d) { ctl<QRadioButton>(&d, "optSearchMode", 0)->click(); },
       [](const UserFieldOptions& o) { return o.SearchMode == ufsearch::None; }},
      {"mode values", [](DialogBase& d) { ctl<QRadioButton>(&d, "optSearchMode", 2)->click(); },
       [](const UserFieldOptions& o) { return o.SearchMode == ufsearch::Values; }},
      {"mode both", [](DialogBase& d) { ctl<QRadioButton>(&d, "optSearchMode", 3)->click(); },
       [](const UserFieldOptions& o) { return o.SearchMode == ufsearch::FieldsAndValues; }},
      {"new line off", [](DialogBase& d) { ctl<QCheckBox>(&d, "chkEOF", 0)->setChecked(false); },
       [](const UserFieldOptions& o) { return o.FieldEnd[fieldend::NewLine] == 0; }},
      {"symbol on", [](DialogBase& d) { ctl<QCheckBox>(&d, "chkEOF", 3)->setChecked(true); },
       [](const UserFieldOptions& o) { return o.FieldEnd[fieldend::Symbol] == 1; }},
      {"look after", [](DialogBase& d) { ctl<QCheckBox>(&d, "chkLookIn", 1)->setChecked(true); },
       [](const UserFieldOptions& o) { return o.LookIn[1] == 1 && o.LookIn[3] == -1; }},
      {"symbol text", text("txtEOFSymbol", "##"), [](const UserFieldOptions& o) { return o.FieldEndSymbol == "##"; }},
      {"delimiters", text("txtFNDelimiters", ":="),
       [](const UserFieldOptions& o) { return o.FieldNameDelimiters == ":="; }},
      {"minimum", text("txtFMinFreq", "2.6 times"), [](const UserFieldOptions& o) { return o.MinFrequency == 3; }},
      {"prefixes", text("txtSkipPrefixes", "=== TODO[]"),
       [](const UserFieldOptions& o) { return o.SkipPrefixes == "=== TODO[]"; }},
      {"patterns", [](DialogBase& d) { ctl<QCheckBox>(&d, "chkPatterns")->setChecked(true); },
       [](const UserFieldOptions& o) { return o.PatternMatching == 1; }},
  };
  const UserFieldOptions stored = Options();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options() = stored;
    CurrentData.Changed.fill(0);
    Run(c.edit);
    EXPECT_TRUE(c.stored(Options()));
    EXPECT_EQ(CurrentData.Changed[cat::Configuration], 1);
    EXPECT_EQ(CurrentData.Changed[cat::UserFields], 0);
  }
}

TEST_F(UserFieldsDialogTest, OKWithoutEditsAndCancelAfterEditsChangeNothing) {
  CurrentData.UserFields[0] = Fields({"Purpose", "Author"}, 3, 2);
  CurrentData.UserFields[1] = Fields({"Returns"});
  const TemplateData before = CurrentData;
  for (int command : {cmdidx::OK, cmdidx::Cancel}) {
    SCOPED_TRACE(command);
    Run(
        [&](DialogBase& d) {
          if (command == cmdidx::OK) return;
          ctl<QRadioButton>(&d, "optSearchMode", 3)->click();
          ctl<QCheckBox>(&d, "chkLookIn", 3)->setChecked(false);
          ctl<QLineEdit>(&d, "txtFNDelimiters")->setText("=");
          ctl<QListWidget>(&d, "lstUserFields", 0)->setCurrentRow(0);
          ctl<QPushButton>(&d, "cmdEdit", ufedit::DelFile)->click();
        },
        command);
    EXPECT_EQ(Options(), before.Settings.UserFieldOpts);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(UserFieldListDiffers(CurrentData.UserFields[i], before.UserFields[i]), 0);
    EXPECT_EQ(CurrentData.Changed, before.Changed);
  }
}

TEST_F(UserFieldsDialogTest, CountColumnsShownOnlyWhenTheListsCarryCounts) {
  struct Case {
    const char* what;
    UserField file, proc;
    bool counts;
    std::vector<std::string> fileLines, procLines;
  };
  const std::vector<Case> cases = {
      {"no fields", {}, {}, false, {}, {}},
      {"names without counts", Fields({"Purpose"}), Fields({"Returns"}), false, {"Purpose"}, {"Returns"}},
      {"file counts", Fields({"Purpose", "Author"}, 4, 2), {}, true, {"Purpose\t4\t2", "Author\t4\t2"}, {}},
      {"procedure counts only", {}, Fields({"Returns"}, 1, 1), true, {}, {"Returns\t1\t1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentData.UserFields[0] = c.file;
    CurrentData.UserFields[1] = c.proc;
    Run([&](DialogBase& d) {
      EXPECT_EQ(CountsShown(d), c.counts);
      if (!c.counts) {
        EXPECT_TRUE(ctl<QLabel>(&d, "lblFV", 5)->isHidden());
      }
      EXPECT_EQ(Lines(d, 0), c.fileLines);
      EXPECT_EQ(Lines(d, 1), c.procLines);
    });
  }
}

TEST_F(UserFieldsDialogTest, ReadAndAddButtonsFollowTheLoadState) {
  struct Case {
    const char* what;
    int loadState;
    int32_t changedSinceAnalysis;
    bool readShown, readEnabled, addEnabled;
  };
  const Case cases[] = {
      {"no project", 0, 0, false, false, true},
      {"template only", 1, 0, false, false, true},
      {"project unchanged", kFieldsProject, 0, true, true, false},
      {"project changed", kFieldsProject, -1, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadState = c.loadState;
    CurrentSettings().Output.AnalysisParameters[32] = c.changedSinceAnalysis;
    Run([&](DialogBase& d) {
      auto* read = ctl<QPushButton>(&d, "cmdReadWrite", 0);
      EXPECT_EQ(!read->isHidden(), c.readShown);
      EXPECT_EQ(read->isEnabled(), c.readEnabled);
      EXPECT_EQ(ctl<QPushButton>(&d, "cmdEdit", ufedit::AddFile)->isEnabled(), c.addEnabled);
      EXPECT_EQ(ctl<QPushButton>(&d, "cmdEdit", ufedit::AddProc)->isEnabled(), c.addEnabled);
      EXPECT_EQ(d.windowTitle(), "User Fields & Comments");
    });
  }
}

TEST_F(UserFieldsDialogTest, FieldsAddedAndDeletedByHandAreStoredOnOK) {
  CurrentData.UserFields[0] = Fields({"Purpose", "Author"});
  front.ExpectInput("Enter new field name", "Version");
  front.ExpectInput("Enter new field name", "");  // Cancel adds nothing
  front.ExpectInput("Enter new field name", "Returns");
  Run([&](DialogBase& d) {
    auto* files = ctl<QListWidget>(&d, "lstUserFields", 0);
    auto* del = ctl<QPushButton>(&d, "cmdEdit", ufedit::DelFile);
    EXPECT_FALSE(del->isEnabled());
    files->setCurrentRow(0);
    EXPECT_TRUE(del->isEnabled());
    ctl<QPushButton>(&d, "cmdEdit", ufedit::AddFile)->click();  // after the selected row
    EXPECT_EQ(Lines(d, 0), (std::vector<std::string>{"Purpose", "Version", "Author"}));
    ctl<QPushButton>(&d, "cmdEdit", ufedit::AddProc)->click();
    ctl<QPushButton>(&d, "cmdEdit", ufedit::AddProc)->click();  // none selected: appended
    EXPECT_EQ(Lines(d, 1), (std::vector<std::string>{"Returns"}));
    files->setCurrentRow(2);
    del->click();  // the last row: the new last row is selected
    EXPECT_EQ(files->currentRow(), 1);
    del->click();
    EXPECT_EQ(files->currentRow(), 0);
    del->click();
    EXPECT_EQ(files->count(), 0);
    EXPECT_FALSE(del->isEnabled());
  });
  EXPECT_EQ(CurrentData.UserFields[0].Count, 0);
  ASSERT_EQ(CurrentData.UserFields[1].Count, 1);
  EXPECT_EQ(CurrentData.UserFields[1].Names[1], "Returns");
  EXPECT_EQ(CurrentData.Changed[cat::UserFields], 1);
  EXPECT_EQ(CurrentData.Changed[cat::Configuration], 0);
}

TEST_F(UserFieldsDialogTest, SearchFromTheDialogIsKeptOnOKAndUndoneOnCancel) {
  LoadModuleProject();
  CurrentData.UserFields[0] = Fields({"Old"}, 1, 1);
  CurrentData.UserFields[0].Values[1] = {"", "kept"};
  ProjectState& st = CurrentData.Project;
  st.UserFieldValueIndex.UBound = {1, 1, 1};
  st.UserFieldValueIndex.Data.assign(8, 1);
  st.FileComments = {"", "old comment"};
  Options().CaptureComments = -1;
  const TemplateData before = CurrentData;
  for (int command : {cmdidx::Cancel, cmdidx::OK}) {
    SCOPED_TRACE(command);
    Run(
        [&](DialogBase& d) {
          ctl<QRadioButton>(&d, "optSearchMode", 3)->click();
          ctl<QPushButton>(&d, "cmdReadWrite", 0)->click();
          EXPECT_TRUE(CountsShown(d));
          EXPECT_EQ(Lines(d, 0), (std::vector<std::string>{"Purpose\t1\t1", "Author\t1\t1"}));
          EXPECT_TRUE(ctl<QLabel>(&d, "Action")->text().isEmpty());
        },
        command);
    if (command == cmdidx::Cancel) {
      EXPECT_EQ(Options(), before.Settings.UserFieldOpts);
      EXPECT_EQ(UserFieldListDiffers(CurrentData.UserFields[0], before.UserFields[0]), 0);
      EXPECT_EQ(st.UserFieldValueIndex.Data, before.Project.UserFieldValueIndex.Data);
      EXPECT_EQ(st.FileComments, before.Project.FileComments);
      EXPECT_EQ(CurrentData.Changed, before.Changed);
    } else {
      ASSERT_EQ(CurrentData.UserFields[0].Count, 2);
      EXPECT_EQ(CurrentData.UserFields[0].Values[2][1], "Anne");
      ASSERT_EQ(st.FileComments.size(), 2u);
      EXPECT_EQ(st.FileComments[1], "Purpose: Keeps the settings\r\nAuthor: Anne");
      EXPECT_EQ(Options().SearchMode, ufsearch::FieldsAndValues);
      EXPECT_EQ(CurrentData.Changed[cat::UserFields], 1);
      EXPECT_EQ(CurrentData.Changed[cat::Configuration], 1);
    }
  }
}

TEST_F(UserFieldsDialogTest, TabsOpenAsTheCallerAsksWithTheirHelpContexts) {
  CurrentSettings().General[gen::RetainLastTab] = 1;
  for (int32_t tab : {uftab::Configure, uftab::Edit}) {
    CurrentSettings().Windows[slot::UserFields].LastTab = tab;
    Run([&](DialogBase& d) {
      EXPECT_EQ(d.CurrentTab(), tab);
      EXPECT_EQ(d.HelpContext(), kUserFieldsHelp + 200 * tab);
      EXPECT_FALSE(d.SelectTab(2));  // no Write tab
    });
  }
}

TEST_F(UserFieldsDialogTest, OptionsMenuOpensConfigureAndTheTreeNodeOpensEdit) {
  testing::LoadDefaultTemplate();
  CurrentSettings().General[gen::RetainLastTab] = 1;
  MainWindow w;
  LoadTreeView(w.Tree(), -1);
  const auto expectTab = [&](int tab) {
    dialogs.Expect("frmUserFields", [tab](DialogBase& d) {
      EXPECT_EQ(d.CurrentTab(), tab);
      d.PressCommand(cmdidx::Cancel);
    });
  };
  expectTab(uftab::Configure);
  w.OptionsMenuClick(optionsmenu::UserFields);
  expectTab(uftab::Edit);
  ASSERT_TRUE(TVSelectKey(w.Tree(), "User Fields"));
  w.NodeClick(TreeNodes(w.Tree()).Item("User Fields"));
  w.TreeMenuClick(tvedit::Edit);
  EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"frmUserFields", "frmUserFields"}));
}

TEST_F(UserFieldsDialogTest, CountsPastTheNamesOfAHandEditedTemplate) {
  UserField far;
  far.Count = 2000000000;
  far.Names = {"", "Purpose", "Author"};
  far.Freq = {0};  // no counts held for the names
  CurrentData.UserFields[0] = far;
  CurrentData.UserFields[1].Count = -5;
  Options().SearchMode = 77;
  Options().MinFrequency = -2147483647 - 1;
  const UserFieldOptions options = Options();
  Run([&](DialogBase& d) {
    EXPECT_EQ(Lines(d, 0), (std::vector<std::string>{"Purpose", "Author"}));
    EXPECT_TRUE(Lines(d, 1).empty());
    EXPECT_FALSE(CountsShown(d));
  });
  EXPECT_EQ(Options(), options);  // a mode no button stands for is kept
  EXPECT_EQ(CurrentData.UserFields[0].Count, 2000000000);
  EXPECT_EQ(CurrentData.Changed[cat::Configuration], 0);
}

}  // namespace
}  // namespace kelm
