// The template summary dialog opened from the tree: the field each node focuses,
// OK without edits, a case-only change, Cancel after edits, the other run mode,
// and a summary holding a run mode the list has no entry for.
#include "editors/summary_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "editors/tree.h"
#include "editors_testing.h"
#include "platform/cp1252.h"
#include "template/vocabulary.h"

namespace kelm {
namespace {

// Drives the template summary dialog the same way: each test queues one script for the
// EditTemplateInfo form that edits fields and then presses a command. It starts
// EditTemplateInfoFromTV with a summary-node address and checks CurrentData.Info and
// Changed[cat::DocumentLayout]. SetUp gives the six Info strings and RunMode 0 known values, and
// kAuthor is the author's index among them.
constexpr int kAuthor = 2;

class SummaryDialogTest : public testing::EditorsFixture {
 protected:
  void SetUp() override {
    EditorsFixture::SetUp();
    // Clearing the registry before installing keeps dialogs from an earlier setup out of this
    // test.
    Editors() = EditorDialogs{};
    InstallEditorDialogs();
    CurrentData.Changed.fill(0);
    CurrentData.Info.Info = {"Kelm Demo", "A template", "Ann Author", "Org", "1.0", "Nonstop"};
    CurrentData.Info.RunMode = 0;
  }
  void TearDown() override {
    Editors() = EditorDialogs{};
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    EXPECT_TRUE(dialogs.queue.empty()) << "the dialog was not shown";
    EditorsFixture::TearDown();
  }
  // Opens the dialog from the node of field item; script runs, then command closes it.
  bool Edit(int32_t item, const std::function<void(DialogBase&)>& script, int command = cmdidx::OK) {
    // The lambda holds script and command by reference, which relies on the dialog being shown
    // within the call below.
    dialogs.Expect(form::EditTemplateInfo, [&](DialogBase& d) {
      script(d);
      d.PressCommand(command);
    });
    return EditTemplateInfoFromTV(0, CTI{node::Summary, -1, -1, item});
  }
  // The info boxes form one control array addressed by index.
  static QLineEdit* Box(DialogBase& d, int i) { return ctl<QLineEdit>(&d, "txtInfo", i); }

  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
};

TEST_F(SummaryDialogTest, EachNodeFocusesItsField) {
  // item -1 is the summary group node.
  const struct {
    int32_t item;
    const char* focused;
  } cases[] = {{-1, "txtInfo(0)"}, {0, "txtInfo(0)"}, {1, "txtInfo(1)"}, {2, "txtInfo(2)"},
               {3, "txtInfo(3)"},  {4, "txtInfo(4)"}, {5, "cmbInfo"},    {9, "cmbInfo"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    QString focused, caption;
    bool selectedAll = false;
    Edit(c.item, [&](DialogBase& d) {
      // Pending events run first so focus has settled before it is read.
      QApplication::processEvents();
      focused = d.focusWidget() ? d.focusWidget()->objectName() : QString();
      caption = d.windowTitle();
      // A focused text box must have all its text selected; the combo has nothing to select and
      // counts as passing.
      if (auto* box = qobject_cast<QLineEdit*>(d.focusWidget())) selectedAll = box->selectedText() == box->text();
      else selectedAll = true;
    });
    EXPECT_EQ(focused, c.focused);
    EXPECT_TRUE(selectedAll);
    EXPECT_EQ(caption, "Edit Template Summary");
  }
}

TEST_F(SummaryDialogTest, AnEmptyTagFocusesTheName) {
  // Loaded by hand with an empty tag, the dialog focuses the name box. Cancel makes ShowModal
  // false, and the test must unload and delete it itself.
  auto* dialog = static_cast<frmEditTemplateInfo*>(LoadEditTemplateInfo(nullptr));
  ASSERT_NE(dialog, nullptr);
  dialogs.Expect(form::EditTemplateInfo, [](DialogBase& d) {
    QApplication::processEvents();
    EXPECT_EQ(d.focusWidget()->objectName(), "txtInfo(0)");
    d.PressCommand(cmdidx::Cancel);
  });
  dialog->SetTag("");
  EXPECT_FALSE(dialog->ShowModal());
  dialog->Unload();
  delete dialog;
}

TEST_F(SummaryDialogTest, OKWithoutEditsChangesNothing) {
  const TemplateData before = CurrentData;
  EXPECT_TRUE(Edit(0, [](DialogBase&) {}));
  EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
  EXPECT_EQ(CurrentData.Changed[cat::DocumentLayout], 0);
}

TEST_F(SummaryDialogTest, ACaseOnlyChangeIsAChange) {
  // "Ann Author" to "Ann author" differs only in case, yet it is stored and flagged.
  EXPECT_TRUE(Edit(kAuthor, [](DialogBase& d) { Box(d, kAuthor)->setText("Ann author"); }));
  EXPECT_EQ(CurrentData.Info.Info[kAuthor], "Ann author");
  EXPECT_NE(CurrentData.Changed[cat::DocumentLayout], 0);
}

TEST_F(SummaryDialogTest, CancelAfterEditingEveryFieldKeepsTheSummary) {
  const TemplateData before = CurrentData;
  EXPECT_FALSE(Edit(
      0,
      [](DialogBase& d) {
        for (int i = 0; i < kNumInfoBoxes; ++i) Box(d, i)->setText(cp1252::ToQString("x\xE9"));
        // Changing the run mode too means Cancel must discard both kinds of edit.
        ctl<QComboBox>(&d, "cmbInfo")->setCurrentIndex(1);
      },
      cmdidx::Cancel));
  EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
  EXPECT_EQ(CurrentData.Info.Info, before.Info.Info);
  EXPECT_EQ(CurrentData.Changed[cat::DocumentLayout], 0);
}

TEST_F(SummaryDialogTest, EveryFieldIsStoredAndTheRunModeNameIsLeft) {
  EXPECT_TRUE(Edit(5, [](DialogBase& d) {
    for (int i = 0; i < kNumInfoBoxes; ++i) Box(d, i)->setText(cp1252::ToQString("F\xE9ld " + std::to_string(i)));
    ctl<QComboBox>(&d, "cmbInfo")->setCurrentIndex(1);
  }));
  for (int i = 0; i < kNumInfoBoxes; ++i)
    EXPECT_EQ(CurrentData.Info.Info[static_cast<size_t>(i)], "F\xE9ld " + std::to_string(i));
  EXPECT_EQ(CurrentData.Info.RunMode, 1);
  // The run-mode name in Info[5] is not rewritten from the combo; only RunMode takes the new
  // index.
  EXPECT_EQ(CurrentData.Info.Info[5], "Nonstop");
  EXPECT_NE(CurrentData.Changed[cat::DocumentLayout], 0);
}

TEST_F(SummaryDialogTest, AFarRunModeIsKeptWhenNothingIsChosen) {
  // With RunMode 300 the combo has no matching entry and shows -1, so OK keeps 300 and raises no
  // flag.
  CurrentData.Info.RunMode = 300;
  int shown = 0;
  EXPECT_TRUE(Edit(5, [&](DialogBase& d) { shown = ctl<QComboBox>(&d, "cmbInfo")->currentIndex(); }));
  EXPECT_EQ(shown, -1);
  EXPECT_EQ(CurrentData.Info.RunMode, 300);
  EXPECT_EQ(CurrentData.Changed[cat::DocumentLayout], 0);
}

}  // namespace
}  // namespace kelm
