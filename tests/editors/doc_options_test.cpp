// The document and hypertext options dialog: the tabs, caption, help and hidden
// controls of each mode, OK without edits and Cancel after edits, every option
// stored, the help-project texts with and without a loaded project, the section
// to insert before clamped to the sections there are, options holding codes no
// control stands for, and the Options menu's changed flag.
#include "editors/doc_options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

#include "app/main_menus.h"
#include "app/mainwindow.h"
#include "app/option_commands.h"
#include "core/shell.h"
#include "editors_testing.h"
#include "generate/genstate.h"
#include "platform/cp1252.h"
#include "template/compare.h"

namespace kelm {
namespace {

// Converts an int index to size_t for the std::array subscripts below.
size_t At(int i) { return static_cast<size_t>(i); }

class DocOptionsTest : public testing::EditorsFixture {
 protected:
  // LoadState 1 is the state in which chkHPJ(2) stays hidden, so no project counts as loaded. The
  // help-project test sets 2, and TearDown returns it to 0.
  void SetUp() override {
    EditorsFixture::SetUp();
    CurrentData.Changed.fill(0);
    LoadState = 1;
  }
  void TearDown() override {
    LoadState = 0;
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    EXPECT_TRUE(dialogs.queue.empty()) << "the dialog was not shown";
    EditorsFixture::TearDown();
  }
  // Opens the options of a mode; script runs, then command closes the dialog.
  void Show(int32_t mode, const std::function<void(DialogBase&)>& script, int command = cmdidx::OK) {
    dialogs.Expect(form::Options, [&](DialogBase& d) {
      script(d);
      d.PressCommand(command);
    });
    ShowDocHypOptions(mode);
  }
  static OutputOptions& Output() { return CurrentSettings().Output; }

  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
};

// For each mode, selecting a tab shows only that tab's frame among fraTab 0 to opttab::Contents,
// and sets the help context listed for it. Selecting one past the last tab fails. The
// document-only controls are hidden in hypertext mode, and dlstInsertBefore is moved into that
// mode's frame.
TEST_F(DocOptionsTest, EachModeShowsItsTabsAndControls) {
  const struct {
    int32_t mode;
    const char* caption;
    int tabs;
    std::vector<int32_t> help;
    bool documentOnly;  // dlstStyle(7), its label, chkOpt(2), chkOpt(5), chkContents(0), lblInsertBefore(0)
    const char* insertBeforeFrame;
  } cases[] = {
      {kDocument, "Document Options", 2, {21100, 21300}, true, "fraTab(0)"},
      {kHypertext, "Hypertext Options", 5, {21600, 21800, 21900, 22000, 22100}, false, "fraTab(4)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Show(c.mode, [&](DialogBase& d) {
      EXPECT_EQ(d.windowTitle(), c.caption);
      EXPECT_EQ(d.Tabs().TabCount, c.tabs);
      std::vector<int32_t> help;
      for (int tab = 0; tab < c.tabs; ++tab) {
        EXPECT_TRUE(d.SelectTab(tab));
        help.push_back(d.HelpContext());
        for (int f = 0; f <= opttab::Contents; ++f)
          EXPECT_EQ(ctl<QWidget>(&d, "fraTab", f)->isVisible(), f == tab) << "frame " << f;
      }
      EXPECT_EQ(help, c.help);
      EXPECT_FALSE(d.SelectTab(c.tabs));
      const std::pair<const char*, int> documentOnly[] = {{"dlstStyle", 7}, {"lblStyle", 7},    {"chkOpt", 2},
                                                          {"chkOpt", 5},    {"chkContents", 0}, {"lblInsertBefore", 0}};
      for (const auto& [name, index] : documentOnly)
        EXPECT_EQ(ctl<QWidget>(&d, name, index)->isHidden(), !c.documentOnly) << name << index;
      EXPECT_TRUE(ctl<QWidget>(&d, "chkHPJ", 2)->isHidden());  // no project loaded
      EXPECT_EQ(ctl<QWidget>(&d, "dlstInsertBefore")->parentWidget()->objectName(), c.insertBeforeFrame);
    });
  }
}

TEST_F(DocOptionsTest, OKWithoutEditsAndCancelAfterEditsKeepTheOptions) {
  // Flags stored as -1 stay -1.
  Output().Processing[At(mproc::Comments * 2 + kDocument)] = -1;
  Output().HPJFlags[At(hpj::FTS)] = -1;
  Output().Contents[At(cnt::InsertBefore)] = 1;
  for (int32_t mode : {kDocument, kHypertext}) {
    SCOPED_TRACE(mode);
    const Settings before = CurrentSettings();
    Show(mode, [](DialogBase&) {});
    EXPECT_TRUE(CurrentSettings().Output == before.Output);
    EXPECT_EQ(OptionsDiffer(before, CurrentSettings()), 0);
    // Every box is toggled, every list is set to its last entry, and every text and two radios are
    // changed. Cancel must still leave the options and the Configuration flag unchanged.
    Show(
        mode,
        [](DialogBase& d) {
          for (QCheckBox* box : d.findChildren<QCheckBox*>()) box->toggle();
          for (QComboBox* list : d.findChildren<QComboBox*>()) list->setCurrentIndex(list->count() - 1);
          for (QLineEdit* box : d.findChildren<QLineEdit*>()) box->setText("changed");
          ctl<QRadioButton>(&d, "optAutoJump", 8)->setChecked(true);
          ctl<QRadioButton>(&d, "optContents", 2)->setChecked(true);
        },
        cmdidx::Cancel);
    EXPECT_TRUE(CurrentSettings().Output == before.Output);
  }
  EXPECT_EQ(CurrentData.Changed[cat::Configuration], 0);
}

// One option edited in a mode and where it is stored.
struct StoreCase {
  const char* name;
  int32_t mode;
  std::function<void(DialogBase&)> edit;
  std::function<bool(const OutputOptions&)> stored;
};

// All options start at values no control shows as set, so each single edit can be seen in the
// stored record. Each case restores the options it changed.
TEST_F(DocOptionsTest, EveryOptionIsStoredInItsMode) {
  // Every option starts where no control shows it set.
  Output().Processing.fill(0);
  Output().Defaults.fill(0);
  Output().AutoJumps = {-1, -1, -1};
  Output().HPJFlags.fill(0);
  Output().Contents.fill(0);
  Output().Contents[cnt::ContentsTopic] = -1;
  // With index < 0, the list is looked up as a single control rather than by index.
  const auto pick = [](const char* name, int index, int entry) {
    return [=](DialogBase& d) {
      (index < 0 ? ctl<QComboBox>(&d, name) : ctl<QComboBox>(&d, name, index))->setCurrentIndex(entry);
    };
  };
  const auto tick = [](const char* name, int index) {
    return [=](DialogBase& d) { ctl<QCheckBox>(&d, name, index)->setChecked(true); };
  };
  std::vector<StoreCase> cases;
  for (int32_t mode : {kDocument, kHypertext})
    for (int i = 0; i < 6; ++i) {
      // In hypertext mode, the Jumps and PageBreaks boxes and the JumpStyle list are skipped.
      if (mode == kHypertext && (i == mproc::Jumps || i == mproc::PageBreaks)) continue;
      cases.push_back({"chkOpt", mode, tick("chkOpt", i),
                       [=](const OutputOptions& o) { return o.Processing[At(i * 2 + mode)] == 1; }});
    }
  for (int32_t mode : {kDocument, kHypertext})
    for (int k = 0; k < 10; ++k) {
      if (mode == kHypertext && k == mdef::JumpStyle) continue;
      cases.push_back({"dlstStyle", mode, pick("dlstStyle", k, 0),
                       [=](const OutputOptions& o) { return o.Defaults[At(k * 2 + mode)] >= 1; }});
    }
  // The nine radio buttons form three groups of three. Button 3k + v stores v in AutoJumps[k]; for
  // example, optAutoJump(5) sets AutoJumps[1] to 2.
  for (int k = 0; k < 3; ++k)
    for (int v = 0; v < 3; ++v)
      cases.push_back({"optAutoJump", kHypertext,
                       [=](DialogBase& d) { ctl<QRadioButton>(&d, "optAutoJump", 3 * k + v)->setChecked(true); },
                       [=](const OutputOptions& o) { return o.AutoJumps[At(k)] == v; }});
  cases.push_back({"Instructions", kDocument, tick("chkContents", 0),
                   [](const OutputOptions& o) { return o.Contents[cnt::Instructions] == 1; }});
  // The stored section is one above the list row: row 1 stores 2.
  cases.push_back({"InsertBefore", kDocument, pick("dlstInsertBefore", -1, 1),
                   [](const OutputOptions& o) { return o.Contents[cnt::InsertBefore] == 2; }});
  cases.push_back({"ContentsFile", kHypertext, tick("chkContents", 1),
                   [](const OutputOptions& o) { return o.Contents[cnt::ContentsFile] == 1; }});
  for (int i = 0; i < 3; ++i) {
    cases.push_back({"chkHPJ", kHypertext, tick("chkHPJ", i),
                     [=](const OutputOptions& o) { return o.HPJFlags[At(i)] == 1; }});
    cases.push_back({"txtHPJ", kHypertext,
                     [=](DialogBase& d) { ctl<QLineEdit>(&d, "txtHPJ", i)->setText(cp1252::ToQString("T\xE9xt")); },
                     [=](const OutputOptions& o) { return o.HPJText[At(i)] == "T\xE9xt"; }});
    cases.push_back({"optContents", kHypertext,
                     [=](DialogBase& d) { ctl<QRadioButton>(&d, "optContents", i)->setChecked(true); },
                     [=](const OutputOptions& o) { return o.Contents[cnt::ContentsTopic] == i; }});
    cases.push_back({"txtTOCBitmap", kHypertext,
                     [=](DialogBase& d) { ctl<QLineEdit>(&d, "txtTOCBitmap", i)->setText("C:\\b.bmp"); },
                     [=](const OutputOptions& o) { return o.ContentsBMP[At(i)] == "C:\\b.bmp"; }});
  }
  for (int i = 0; i < 2; ++i)
    cases.push_back({"dlstContentStyle", kHypertext, pick("dlstContentStyle", i, 0),
                     [=](const OutputOptions& o) { return o.Contents[At(cnt::Level1Style + i)] >= 1; }});
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(c.mode));
    const OutputOptions before = Output();
    Show(c.mode, c.edit);
    EXPECT_TRUE(c.stored(Output()));
    Output() = before;
  }
}

// The stored value is the chosen entry's item data, not its row. After sorting, the last row
// carries record NumTableDefs().
TEST_F(DocOptionsTest, TheListsStoreTheRecordOfTheChosenEntry) {
  // A sorted style list stores the item data of the chosen entry.
  Show(kDocument, [](DialogBase& d) {
    auto* list = ctl<QComboBox>(&d, "dlstStyle", mdef::TableDef);
    list->setCurrentIndex(list->count() - 1);
  });
  EXPECT_EQ(Output().Defaults[At(mdef::TableDef * 2 + kDocument)], NumTableDefs());
}

// With a project loaded (LoadState 2), chkHPJ(2) is shown. An edited help-project text is stored
// only while that box is checked; otherwise "Title" stays. The untouched text at index 1 stays in
// both cases.
TEST_F(DocOptionsTest, HelpProjectTextsOfALoadedProjectNeedPreserveChanges) {
  Output().HPJText = {"Title", "Copy", "Cite"};
  LoadState = 2;
  const struct {
    bool preserve;
    const char* stored;
  } cases[] = {{false, "Title"}, {true, "New title"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preserve);
    bool preserveShown = false;
    Show(kHypertext, [&](DialogBase& d) {
      preserveShown = !ctl<QWidget>(&d, "chkHPJ", 2)->isHidden();
      ctl<QLineEdit>(&d, "txtHPJ", 0)->setText("New title");
      ctl<QCheckBox>(&d, "chkHPJ", 2)->setChecked(c.preserve);
    });
    EXPECT_TRUE(preserveShown);
    EXPECT_EQ(Output().HPJText[0], c.stored);
    EXPECT_EQ(Output().HPJText[1], "Copy");
    Output().HPJText[0] = "Title";
  }
}

// The list row is the stored value minus 1, clamped to 0 through sections-1. OK without edits
// stores that row plus 1. So 0 and -7 become 1, sections+40 becomes sections, and 2 stays 2.
TEST_F(DocOptionsTest, TheSectionToInsertBeforeIsClampedToTheSections) {
  const int32_t sections = CurrentData.Layout.NumSections;
  ASSERT_GT(sections, 1);
  const struct {
    int32_t stored, shown, kept;
  } cases[] = {{0, 0, 1}, {-7, 0, 1}, {sections + 40, sections - 1, sections}, {2, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    Output().Contents[cnt::InsertBefore] = c.stored;
    int shown = -2;
    Show(kHypertext, [&](DialogBase& d) { shown = ctl<QComboBox>(&d, "dlstInsertBefore")->currentIndex(); });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Output().Contents[cnt::InsertBefore], c.kept);
  }
}

// Codes far outside the lists show as no list choice, no checked radio and "Auto" for the window
// color. OK without edits must still keep every value exactly as it was.
TEST_F(DocOptionsTest, FarCodesAreShownAsNothingAndKept) {
  OutputOptions& o = Output();
  for (int32_t& d : o.Defaults) d = 9999;
  o.AutoJumps = {-3, 7, 100000};
  o.Contents[cnt::ContentsTopic] = 44;
  o.Contents[cnt::Level1Style] = -8;
  o.HPJFlags[hpj::BannerColor] = -5;
  o.HPJFlags[hpj::WindowColor] = 0x7FFFFFFF;
  o.Processing.fill(-32768);
  for (int32_t mode : {kDocument, kHypertext}) {
    // InsertBefore is set to 1 for each mode, since values outside the sections are clamped on OK.
    o.Contents[cnt::InsertBefore] = 1;
    const OutputOptions before = o;
    Show(mode, [mode](DialogBase& d) {
      EXPECT_EQ(ctl<QComboBox>(&d, "dlstStyle", 0)->currentIndex(), -1);
      EXPECT_FALSE(ctl<QRadioButton>(&d, "optAutoJump", 0)->isChecked());
      if (mode == kHypertext) {
        EXPECT_EQ(ctl<QLabel>(&d, "lblWinColor", 0)->text(), "Auto");
      }
    });
    EXPECT_TRUE(Output() == before) << mode;
  }
}

// Each menu item opens the dialog in its own mode. The Configuration flag is reset before each
// case and set only when a box was toggled before OK.
TEST_F(DocOptionsTest, TheOptionsMenuMarksTheConfigurationChangedOnlyForAChange) {
  MainWindow window;
  const struct {
    int item;
    bool edit;
    int32_t changed;
  } cases[] = {{optionsmenu::Document, false, 0}, {optionsmenu::Hypertext, false, 0},
               {optionsmenu::Hypertext, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    CurrentData.Changed[cat::Configuration] = 0;
    std::string caption;
    dialogs.Expect(form::Options, [&](DialogBase& d) {
      caption = cp1252::FromQString(d.windowTitle());
      if (c.edit) ctl<QCheckBox>(&d, "chkOpt", mproc::Keywords)->toggle();
      d.PressCommand(cmdidx::OK);
    });
    window.OptionsMenuClick(c.item);
    EXPECT_EQ(caption, c.item == optionsmenu::Document ? "Document Options" : "Hypertext Options");
    EXPECT_EQ(CurrentData.Changed[cat::Configuration], c.changed);
  }
}

}  // namespace
}  // namespace kelm
