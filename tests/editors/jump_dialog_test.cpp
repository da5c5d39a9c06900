// The jump dialog: the section list, the destination each enumeration kind
// offers, the displayed text following the chosen section until edited, and a
// jump written through the dialog and read back from its bracketed code.
#include "editors/jump_dialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>

#include "editors_testing.h"
#include "platform/cp1252.h"
#include "template/jumps.h"
#include "template/records.h"
#include "template/vocabulary.h"

namespace kelm {
namespace {

// Values of Subtopics.Kind: 0 means no enumeration, and 4 is the kind whose item choice reads
// "&Current Procedure".
constexpr int32_t kNoEnumeration = 0, kProcedureKind = 4;

class JumpDialogTest : public testing::EditorsFixture {
 protected:
  void SetUp() override {
    EditorsFixture::SetUp();
    // At least three sections are needed, because SetUp names three and the tests use rows 0 to 2.
    // Section 3's kind is left for each test to set.
    ASSERT_GE(CurrentData.Layout.NumSections, 3);
    const char* const codes[] = {"Overview", "Procs", "Files"};
    for (int32_t s = 1; s <= 3; ++s) Section(s).JumpCode = codes[s - 1];
    Section(1).Subtopics.Kind = kNoEnumeration;
    Section(2).Subtopics.Kind = kProcedureKind;
  }
  static DocSection& Section(int32_t s) { return CurrentData.Layout.Sections[static_cast<size_t>(s)]; }
  void Load() {
    // Each Load builds a new dialog owned here; reset destroys the previous one, so no state
    // passes from one Load to the next.
    dialog.reset(LoadJump(nullptr));
    dialog->show();
  }
  QListWidget* Topics() const { return ctl<QListWidget>(dialog.get(), "lstTopics"); }
  QRadioButton* Dest(int i) const { return ctl<QRadioButton>(dialog.get(), "optDest", i); }
  QRadioButton* Style(int i) const { return ctl<QRadioButton>(dialog.get(), "optStyle", i); }
  QLineEdit* Display() const { return ctl<QLineEdit>(dialog.get(), "txtDisplay"); }
  static std::string Text(const QString& s) { return cp1252::FromQString(s); }

  std::unique_ptr<DialogBase> dialog;
};

TEST_F(JumpDialogTest, ListsTheSectionsWithTheirJumpCodes) {
  Load();
  EXPECT_EQ(dialog->windowTitle(), "Edit Jump");
  EXPECT_EQ(dialog->Slot(), 18);
  ASSERT_EQ(Topics()->count(), CurrentData.Layout.NumSections);
  for (int32_t s = 1; s <= CurrentData.Layout.NumSections; ++s)
    EXPECT_EQ(Text(Topics()->item(s - 1)->text()), Section(s).Name + " (" + Section(s).JumpCode + ")");
  // OK stays disabled until a section is chosen. The defaults are style 1 and destination 0, and
  // the current-item choice is hidden.
  EXPECT_FALSE(dialog->Command(cmdidx::OK)->isEnabled());
  EXPECT_TRUE(Style(1)->isChecked());
  EXPECT_TRUE(Dest(0)->isChecked());
  EXPECT_FALSE(Dest(1)->isVisible());
}

TEST_F(JumpDialogTest, EachEnumerationKindOffersItsCurrentItem) {
  // Kinds beyond the vocabulary (a hand-edited record) offer the main topic only.
  for (int32_t kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, -1, 1000}) {
    Section(3).Subtopics.Kind = kind;
    Load();
    Topics()->setCurrentRow(2);
    // Only kinds 1 to 16 enumerate; 0, 17, -1 and 1000 do not. Where the choice is offered it is
    // checked by default, and its label comes from EnumerationKindNames at that kind.
    const bool enumerates = kind > 0 && kind <= 16;
    EXPECT_EQ(Dest(1)->isVisible(), enumerates) << kind;
    EXPECT_EQ(Dest(1)->isChecked(), enumerates) << kind;
    EXPECT_EQ(Dest(0)->isChecked(), !enumerates) << kind;
    if (enumerates) {
      EXPECT_EQ(Text(Dest(1)->text()), "&Current " + std::string(EnumerationKindNames[static_cast<size_t>(kind)]));
    }
    EXPECT_TRUE(dialog->Command(cmdidx::OK)->isEnabled());
  }
  // Going back to a section without enumeration takes the choice away again.
  Topics()->setCurrentRow(1);
  // Row 1 is section 2, which SetUp gave kind 4.
  EXPECT_EQ(Text(Dest(1)->text()), "&Current Procedure");
  Topics()->setCurrentRow(0);
  EXPECT_FALSE(Dest(1)->isVisible());
  EXPECT_TRUE(Dest(0)->isChecked());
}

TEST_F(JumpDialogTest, DisplayedTextFollowsTheTopicUntilEdited) {
  Load();
  Topics()->setCurrentRow(0);
  EXPECT_EQ(Display()->text(), Topics()->item(0)->text());
  Topics()->setCurrentRow(1);
  EXPECT_EQ(Display()->text(), Topics()->item(1)->text());
  Display()->setFocus();
  Display()->selectAll();
  // Typed over the selected text, this counts as an edit, so later topic changes stop overwriting
  // the box.
  QTest::keyClicks(Display(), "See the procedures");
  Topics()->setCurrentRow(2);
  EXPECT_EQ(Display()->text(), "See the procedures");
  // Emptied, it follows again.
  Display()->clear();
  Topics()->setCurrentRow(0);
  EXPECT_EQ(Display()->text(), Topics()->item(0)->text());
}

TEST_F(JumpDialogTest, AJumpBuiltInTheDialogIsWrittenAndReadBack) {
  struct Case {
    int row;
    bool popup;
    bool currentItem;
    std::string display;
  };
  const Case cases[] = {
      {0, false, false, "Overview"},
      {1, true, true, "This procedure"},
      {1, false, false, "All procedures"},
      {2, true, false, "Files [list]"},
  };
  for (const Case& c : cases) {
    Load();
    Topics()->setCurrentRow(c.row);
    // Style 2 makes a popup; the default style 1 is a jump.
    if (c.popup) Style(2)->click();
    if (!c.currentItem) Dest(0)->click();
    Display()->setText(cp1252::ToQString(c.display));
    dialog->PressCommand(cmdidx::OK);
    // OK leaves the tag "0"; Cancel leaves "1" (CloseKeepsTheTagOfCancel).
    EXPECT_EQ(dialog->Tag(), "0");
    Jump jump;
    GetPut_JumpToForm(1, jump, dialog.get());
    EXPECT_EQ(jump.Section, c.row + 1);
    EXPECT_EQ(jump.Style, c.popup ? 2 : 1);
    EXPECT_EQ(jump.Destination, c.currentItem ? 1 : 0);
    std::string code;
    ASSERT_EQ(GetPut_JumpToString(0, code, jump), -1);
    // The written code loses the closing bracket of the display text, so "Files [list]" reads back
    // as "Files [list".
    const std::string displayed = c.display == "Files [list]" ? "Files [list" : c.display;
    // For example, row 1 as a popup on the current item gives "[JMP P Procs This procedure]", and
    // row 1 as a jump to the main topic gives "[JMP J Procs_Main All procedures]".
    EXPECT_EQ(code, std::string("[JMP ") + (c.popup ? "P " : "J ") + Section(c.row + 1).JumpCode +
                        (c.currentItem ? "" : "_Main") + " " + displayed + "]");
    Jump back;
    ASSERT_EQ(GetPut_JumpToString(1, code, back), -1) << code;
    EXPECT_EQ(back.Section, jump.Section);
    EXPECT_EQ(back.Style, jump.Style);
    EXPECT_EQ(back.Destination, jump.Destination);
    EXPECT_EQ(back.DisplayText, displayed);

    // The record put into a fresh dialog comes out unchanged, its own values winning.
    Load();
    // The record's display text must survive the topic being chosen from its section, which would
    // otherwise fill the box with the row's text.
    GetPut_JumpToForm(0, back, dialog.get());
    EXPECT_EQ(Text(Display()->text()), displayed);
    Jump again;
    GetPut_JumpToForm(1, again, dialog.get());
    EXPECT_EQ(again.Section, back.Section);
    EXPECT_EQ(again.Style, back.Style);
    EXPECT_EQ(again.Destination, back.Destination);
    EXPECT_EQ(again.DisplayText, back.DisplayText);
  }
}

TEST_F(JumpDialogTest, CloseKeepsTheTagOfCancel) {
  Load();
  Topics()->setCurrentRow(0);
  dialog->PressCommand(cmdidx::Cancel);
  EXPECT_EQ(dialog->Tag(), "1");
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(JumpDialogTest, HandEditedCountsAndCodesAreBorne) {
  // The count claims five more sections than are held; the list stops at the held records, leaving
  // out the unused index 0.
  CurrentData.Layout.NumSections = static_cast<int32_t>(CurrentData.Layout.Sections.size()) + 5;
  Load();
  EXPECT_EQ(Topics()->count(), static_cast<int>(CurrentData.Layout.Sections.size()) - 1);
  // Every number in this record lies beyond its list. No row is selected and OK stays disabled,
  // but the display text is still shown.
  Jump far{99, 3, 7, "Far"};
  GetPut_JumpToForm(0, far, dialog.get());
  EXPECT_EQ(Topics()->currentRow(), -1);
  EXPECT_FALSE(dialog->Command(cmdidx::OK)->isEnabled());
  EXPECT_EQ(Display()->text(), "Far");
}

}  // namespace
}  // namespace kelm
