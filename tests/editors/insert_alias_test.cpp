// The insert-alias dialog: the six lists, every entry inserted with its syntax,
// Shift appending, type-ahead, the search for a selected token, and the insertion
// into a line box and a multi-line box.
#include "editors/insert_alias.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <string>
#include <vector>

#include "editors_testing.h"
#include "platform/cp1252.h"
#include "template/records.h"

namespace kelm {
namespace {

constexpr int kProject = 0, kFile = 1, kRoutine = 2, kIdentifier = 3, kTests = 4, kOther = 5, kTabs = 6;
// Tab indices of the six lists, in the order SelectTab and CurrentTab use them;
// FindAndSelectCurrentAlias returns one of these plus one, and kTabs sizes kPrefixes.
const char* const kPrefixes[kTabs] = {"Proj", "File", "Proc", "ID", "", ""};

class InsertAliasTest : public testing::EditorsFixture {
 protected:
  void SetUp() override {
    EditorsFixture::SetUp();
    // Sections count from 1, so codes[s - 1] goes to section s; the NumSections bound keeps a
    // shorter layout from being read past. The empty third code is the one the Included tests must
    // leave out.
    const char* const codes[] = {"Overview", "Forms", ""};
    for (int32_t s = 1; s <= 3 && s <= CurrentData.Layout.NumSections; ++s)
      CurrentData.Layout.Sections[static_cast<size_t>(s)].JumpCode = codes[s - 1];
    // The same dialog object comes back on every call (StaysLoadedAndSetupChoosesTheTab checks
    // this), so the fixture keeps a pointer to it and never deletes it.
    dialog = &InsertAliasDialog(nullptr);
    dialog->show();
  }
  void TearDown() override {
    dialog->hide();
    // gtest streams the message only when the expectation fails, so front() is read only on a
    // non-empty list of dialogs shown without a queued script.
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    // A script queued with Expect but never taken means RunInsertAlias did not show the dialog.
    EXPECT_TRUE(dialogs.queue.empty()) << "the dialog was not shown";
    EditorsFixture::TearDown();
  }
  QListWidget* List(int tab) const { return ctl<QListWidget>(dialog, "lstAlias", tab); }
  QStringList Entries(int tab) const {
    QStringList out;
    for (int r = 0; r < List(tab)->count(); ++r) out << List(tab)->item(r)->text();
    return out;
  }
  // The search label text as a cp1252 std::string, so it compares with narrow literals.
  std::string Search() const { return cp1252::FromQString(ctl<QLabel>(dialog, "lblSearch")->text()); }
  std::string Current(int tab) const {
    QListWidgetItem* item = List(tab)->currentItem();
    return item ? cp1252::FromQString(item->text()) : std::string("<none>");
  }
  // A mouse click on an entry of a tab's list, with Shift held or not.
  void Click(int tab, const QString& entry, bool shift = false) {
    // The tab is selected first so its list is the one shown and its item rectangles are real.
    // After exactly one exact match is asserted, the item is scrolled into view so the centre of
    // its rectangle lies inside the viewport. A failed ASSERT returns only from Click.
    dialog->SelectTab(tab);
    QListWidget* list = List(tab);
    const auto found = list->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << entry.toStdString();
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier,
                      list->visualItemRect(found.front()).center());
  }

  DialogBase* dialog = nullptr;
  ScriptedDialogs dialogs;
  // Declared after dialogs, so it is built after the script queue and destroyed before it, and its
  // pointer stays valid for its whole life.
  ScopedDialogRunner runner{&dialogs};
};

TEST_F(InsertAliasTest, ListsTheAliasesOfEachScopeTheTestsAndTheOtherNamesSorted) {
  EXPECT_EQ(dialog->windowTitle(), "Alias Variables Available for Insertion");
  EXPECT_EQ(dialog->Slot(), 17);
  for (int tab = 0; tab < kTabs; ++tab) {
    QStringList sorted = Entries(tab);
    // A stable case-insensitive sort of a copy must give back the same list, so each list has to
    // be in that order already.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(Entries(tab), sorted) << "tab " << tab;
  }
  for (int tab : {kProject, kFile}) {
    const QStringList numPublic = Entries(tab).filter("NumPublic.");
    EXPECT_EQ(numPublic, QStringList({"NumPublic.Constants", "NumPublic.Declares", "NumPublic.Enums",
                                      "NumPublic.Procedures", "NumPublic.Types", "NumPublic.Variables"}));
  }
  EXPECT_TRUE(Entries(kRoutine).filter("NumPublic").isEmpty());
  EXPECT_TRUE(Entries(kProject).contains("NumFiles"));
  EXPECT_FALSE(Entries(kIdentifier).contains("NumFiles"));
  EXPECT_TRUE(Entries(kIdentifier).contains("DataType"));
  EXPECT_TRUE(Entries(kRoutine).contains("DataType"));
  EXPECT_FALSE(Entries(kFile).contains("DataType"));
  const QStringList other = Entries(kOther);
  // The other-names tab holds exactly 28 entries.
  EXPECT_EQ(other.size(), 28);
  for (const char* name : {"EnumerationName", "TemplateRunmode", "ControlEvents", "OLE_CLSID", "OLE_Referenced"})
    EXPECT_TRUE(other.contains(name)) << name;
  EXPECT_FALSE(other.contains("DataType"));
  const QStringList tests = Entries(kTests);
  for (const char* test : {"If NotZero", "If Document", "If Hypertext", "If FileType=Frm", "If FileType!=CC",
                           "If ProcType=Method", "If ProcType!=Event"})
    EXPECT_TRUE(tests.contains(test)) << test;
  EXPECT_EQ(tests.filter("If FileType").size(), 16);
  EXPECT_EQ(tests.filter("If ProcType").size(), 12);
  EXPECT_FALSE(tests.contains("If Included="));
  int codes = 0;
  for (int32_t s = 1; s <= CurrentData.Layout.NumSections; ++s) {
    const QString code = cp1252::ToQString(CurrentData.Layout.Sections[static_cast<size_t>(s)].JumpCode);
    if (code.isEmpty()) continue;
    ++codes;
    EXPECT_TRUE(tests.contains("If Included=" + code) && tests.contains("If Included!=" + code)) << s;
  }
  EXPECT_GT(codes, 0);
  // Three plain tests (NotZero, Document, Hypertext), 16 file-type tests, 12 procedure-type tests,
  // and an Included= and Included!= pair for each non-empty jump code. If only the two codes SetUp
  // sets are non-empty, the total is 3 + 16 + 12 + 4 = 35.
  EXPECT_EQ(tests.size(), 3 + 16 + 12 + 2 * codes);
}

TEST_F(InsertAliasTest, EveryEntryIsInsertedBetweenPercentSignsWithItsTabsPrefix) {
  for (int tab = 0; tab < kTabs; ++tab) {
    List(tab)->setCurrentRow(-1);
    dialog->SelectTab(tab);
    for (int row = 0; row < List(tab)->count(); ++row) {
      List(tab)->setCurrentRow(row);
      // Built from the tab's prefix and the current entry, so File's Lines must give
      // "%FileLines%".
      const std::string expected = std::string("%") + kPrefixes[tab] + Current(tab) + "%";
      ASSERT_EQ(AliasToInsert(*dialog), expected) << "tab " << tab << " row " << row;
    }
  }
  EXPECT_TRUE(dialog->Command(cmdidx::OK)->isEnabled());
}

TEST_F(InsertAliasTest, ClicksBuildTheTextAndShiftAppends) {
  struct Case {
    int tab;
    const char* entry;
    bool shift;
    const char* expected;
  };
  // The cases run in order and carry state: a plain click replaces the text, and a Shift click
  // appends a blank and the new token. For example "%ProjName%" followed by a Shift click on
  // File's Lines gives "%ProjName% %FileLines%".
  const Case cases[] = {
      {kFile, "Lines", false, "%FileLines%"},
      {kOther, "TemplateName", false, "%TemplateName%"},
      {kTests, "If FileType=Frm", false, "%If FileType=Frm%"},
      {kProject, "NumPublic.Enums", false, "%ProjNumPublic.Enums%"},
      {kProject, "Name", false, "%ProjName%"},
      {kFile, "Lines", true, "%ProjName% %FileLines%"},
      {kIdentifier, "Name", true, "%ProjName% %FileLines% %IDName%"},
      {kRoutine, "Name", false, "%ProcName%"},
  };
  for (const Case& c : cases) {
    Click(c.tab, c.entry, c.shift);
    EXPECT_EQ(AliasToInsert(*dialog), c.expected) << c.entry;
  }
  // A click on the entry already chosen chooses it again.
  Click(kRoutine, "Name", true);
  EXPECT_EQ(AliasToInsert(*dialog), "%ProcName% %ProcName%");
}

TEST_F(InsertAliasTest, TypeAheadFindsTheFirstEntryAndDropsAMiss) {
  dialog->SelectTab(kProject);
  QListWidget* list = List(kProject);
  list->setCurrentRow(-1);
  list->setFocus();
  QString firstNum;
  for (const QString& entry : Entries(kProject))
    if (firstNum.isEmpty() && entry.startsWith("num", Qt::CaseInsensitive)) firstNum = entry;
  QTest::keyClicks(list, "num");
  EXPECT_EQ(Search(), "num");
  EXPECT_EQ(Current(kProject), firstNum.toStdString());
  EXPECT_EQ(AliasToInsert(*dialog), "%Proj" + firstNum.toStdString() + "%");
  // "numq" fits no entry, so the Q is dropped: the search stays "num" and the current entry stays
  // where it was.
  QTest::keyClick(list, Qt::Key_Q);
  EXPECT_EQ(Search(), "num");
  EXPECT_EQ(Current(kProject), firstNum.toStdString());
  QTest::keyClick(list, Qt::Key_Backspace);
  EXPECT_EQ(Search(), "nu");
  // Typing on moves on from the current entry to the next that fits.
  QTest::keyClicks(list, "mpublic.t");
  EXPECT_EQ(Current(kProject), "NumPublic.Types");
  // Escape clears the search and hides its label but leaves the dialog open.
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_EQ(Search(), "");
  EXPECT_FALSE(ctl<QLabel>(dialog, "lblSearch")->isVisible());
  EXPECT_TRUE(dialog->isVisible());
  QTest::keyClicks(list, "name");
  EXPECT_EQ(Current(kProject), "Name");
  // With the tag cleared, a "0" after Return shows that Return acted as OK and closed the dialog.
  dialog->SetTag("");
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(dialog->Tag(), "0");
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(Search(), "");
  // The chosen alias outlives the hiding of the dialog and the clearing of the search.
  EXPECT_EQ(AliasToInsert(*dialog), "%ProjName%");
}

TEST_F(InsertAliasTest, FindsTheTabAndEntryOfASelectedToken) {
  const std::string code = "Forms";
  struct Case {
    std::string text;
    int32_t result;
    std::string entry;
  };
  // Each result is the tab index plus one. Letter case and blanks around the token are ignored,
  // and the short forms FT, PT and inc select the FileType, ProcType and Included tests. A known
  // prefix with an unknown name still selects its tab but no entry, while "%Name%" with no prefix
  // lands on the tests tab with no entry.
  const Case cases[] = {
      {"%IF FT=Frm%", kTests + 1, "If FileType=Frm"},
      {"%idName%", kIdentifier + 1, "Name"},
      {" %ProjNumPublic.enums% ", kProject + 1, "NumPublic.Enums"},
      {"%FileLines%", kFile + 1, "Lines"},
      {"%procDataType%", kRoutine + 1, "DataType"},
      {"%if pt!=Sub%", kTests + 1, "If ProcType!=Sub"},
      {"%If FileType!=CC%", kTests + 1, "If FileType!=CC"},
      {"%if inc=" + code + "%", kTests + 1, "If Included=" + code},
      {"%if inc!=" + code + "%", kTests + 1, "If Included!=" + code},
      {"%if notzero%", kTests + 1, "If NotZero"},
      {"%TemplateName%", kOther + 1, "TemplateName"},
      {"%ole_clsid%", kOther + 1, "OLE_CLSID"},
      {"%enumerationname%", kOther + 1, "EnumerationName"},
      {"%ControlName%", kOther + 1, "ControlName"},
      {"%FileNoSuchAlias%", kFile + 1, "<none>"},
      {"%Name%", kTests + 1, "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindAndSelectCurrentAlias(c.text, *dialog), c.result) << c.text;
    EXPECT_EQ(dialog->CurrentTab(), c.result - 1) << c.text;
    EXPECT_EQ(Current(c.result - 1), c.entry) << c.text;
  }
  // Text that is no token leaves the tab as it was.
  dialog->SelectTab(kRoutine);
  for (const char* text : {"Name", "%Name", "Name%", "%", ""}) {
    EXPECT_EQ(FindAndSelectCurrentAlias(text, *dialog), 0) << text;
    EXPECT_EQ(dialog->CurrentTab(), kRoutine) << text;
  }
}

TEST_F(InsertAliasTest, StaysLoadedAndSetupChoosesTheTab) {
  // A second call returns the same loaded dialog rather than a new one.
  EXPECT_EQ(&InsertAliasDialog(nullptr), dialog);
  dialog->SetSetup("3");
  EXPECT_EQ(dialog->CurrentTab(), kIdentifier);
  // "9" names no tab, so the tab stays as "3" left it.
  dialog->SetSetup("9");
  EXPECT_EQ(dialog->CurrentTab(), kIdentifier);
  dialog->SetSetup("0");
  EXPECT_EQ(dialog->CurrentTab(), kProject);
}

TEST_F(InsertAliasTest, InsertsIntoALineBoxInPlaceOfTheSelectedToken) {
  QLineEdit box;
  box.setText("Title: %idName% end");
  // "Title: " is 7 characters and "%idName%" is 8, so the selection covers exactly the token.
  box.setSelection(7, 8);
  dialogs.Expect("frmInsertAlias", [this](DialogBase& d) {
    // Opening with a token selected puts the dialog on that token's tab and entry.
    EXPECT_EQ(d.CurrentTab(), kIdentifier);
    EXPECT_EQ(Current(kIdentifier), "Name");
    Click(kIdentifier, "DataType");
    d.PressCommand(cmdidx::OK);
  });
  EXPECT_TRUE(RunInsertAlias(&box));
  // Blanks keep the token apart from the text around it.
  EXPECT_EQ(box.text(), "Title: %IDDataType%  end");

  // Close inserts nothing.
  dialogs.Expect("frmInsertAlias", [](DialogBase& d) { d.PressCommand(cmdidx::Cancel); });
  // Cancel makes RunInsertAlias return false and leaves the box unchanged.
  EXPECT_FALSE(RunInsertAlias(&box));
  EXPECT_EQ(box.text(), "Title: %IDDataType%  end");
}

TEST_F(InsertAliasTest, InsertsAtTheCaretOfAMultiLineBox) {
  QTextEdit box;
  box.setPlainText("First line\nSecond line");
  QTextCursor cursor = box.textCursor();
  // "First line\n" is 11 characters, so the caret stands at the start of "Second line".
  cursor.setPosition(11);
  box.setTextCursor(cursor);
  dialogs.Expect("frmInsertAlias", [this](DialogBase& d) {
    Click(kFile, "Name");
    Click(kOther, "TemplateName", true);
    d.PressCommand(cmdidx::OK);
  });
  EXPECT_TRUE(RunInsertAlias(&box));
  // The two tokens are inserted at the caret with a blank before and after them.
  EXPECT_EQ(box.toPlainText(), "First line\n %FileName% %TemplateName% Second line");

  // A test goes to the start of the caret's line.
  cursor = box.textCursor();
  // Position 3 lies inside "First line". The chosen test is still put at that line's start, and
  // with no blanks added.
  cursor.setPosition(3);
  box.setTextCursor(cursor);
  dialogs.Expect("frmInsertAlias", [this](DialogBase& d) {
    Click(kTests, "If Included!=Forms");
    d.PressCommand(cmdidx::OK);
  });
  EXPECT_TRUE(RunInsertAlias(&box));
  EXPECT_EQ(box.toPlainText(), "%If Included!=Forms%First line\n %FileName% %TemplateName% Second line");
}

TEST_F(InsertAliasTest, TestsFollowTheSectionsJumpCodes) {
  DocumentLayout& layout = CurrentData.Layout;
  ASSERT_GE(layout.NumSections, 1);
  // Set after SetUp, on the dialog that is already loaded. The new entry can only appear if the
  // tests list is rebuilt each time RunInsertAlias opens the dialog.
  layout.Sections[1].JumpCode = "Fresh";
  // A section count beyond the records held is read no further than they go.
  layout.NumSections = static_cast<int32_t>(layout.Sections.size()) + 5;
  QLineEdit box;
  dialogs.Expect("frmInsertAlias", [this](DialogBase& d) {
    EXPECT_TRUE(Entries(kTests).contains("If Included!=Fresh"));
    d.PressCommand(cmdidx::Cancel);
  });
  EXPECT_FALSE(RunInsertAlias(&box));
}

}  // namespace
}  // namespace kelm
