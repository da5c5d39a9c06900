// The enumeration editor: the noun, the criteria of every kind, the user-field
// kinds with and without known values, the transfer both ways and hand-edited records.
#include "editors/enumeration_editor.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <memory>

#include "editors_testing.h"
#include "template/vocabulary.h"

namespace kelm {
namespace {

constexpr int32_t kFileUserField = 3, kProcUserField = 8;

// A level's fields: name and known values (none: NUV 0).
UserField Fields(const std::vector<std::pair<std::string, std::vector<std::string>>>& fields) {
  UserField uf;
  uf.Count = static_cast<int32_t>(fields.size());
  uf.Names.assign(fields.size() + 1, std::string());
  uf.Freq.assign(fields.size() + 1, 1);
  uf.NUV.assign(fields.size() + 1, 0);
  uf.Values.assign(fields.size() + 1, {});
  for (size_t j = 1; j <= fields.size(); ++j) {
    uf.Names[j] = fields[j - 1].first;
    uf.NUV[j] = static_cast<int32_t>(fields[j - 1].second.size());
    uf.Values[j] = {""};
    for (const auto& v : fields[j - 1].second) uf.Values[j].push_back(v);
  }
  return uf;
}

Enumeration Record(int32_t kind, const std::vector<std::string>& labels, const std::vector<int32_t>& selected) {
  Enumeration e;
  e.Enabled = 1;
  e.Kind = kind;
  e.KindName = kind >= 0 && kind < 17 ? std::string(EnumerationKindNames[static_cast<size_t>(kind)]) : "";
  e.Count = static_cast<int32_t>(labels.size());
  e.Labels = {""};
  e.Labels.insert(e.Labels.end(), labels.begin(), labels.end());
  e.Selected = {0};
  e.Selected.insert(e.Selected.end(), selected.begin(), selected.end());
  return e;
}

void ExpectSame(const Enumeration& a, const Enumeration& b) {
  EXPECT_EQ(a.Enabled, b.Enabled);
  EXPECT_EQ(a.Kind, b.Kind);
  EXPECT_EQ(a.KindName, b.KindName);
  EXPECT_EQ(a.UserFieldIndex, b.UserFieldIndex);
  EXPECT_EQ(a.UserFieldName, b.UserFieldName);
  EXPECT_EQ(a.Count, b.Count);
  EXPECT_EQ(a.Labels, b.Labels);
  EXPECT_EQ(a.Selected, b.Selected);
}

class EnumerationEditorTest : public testing::EditorsFixture {
 protected:
  void SetUp() override {
    EditorsFixture::SetUp();
    CurrentData.UserFields[0] = Fields({{"Author", {"Jane", "Joe"}}, {"Reviewed", {}}});
    CurrentData.UserFields[1] = Fields({{"Purpose", {"UI"}}, {"Owner", {"Ann", "Bob"}}, {"Status", {"Done"}}});
    dialog.reset(LoadEditEnumerate(nullptr));
  }
  void TearDown() override {
    dialog.reset();
    EditorsFixture::TearDown();
  }
  QListWidget* Kinds() const { return ctl<QListWidget>(dialog.get(), "lstEnumerate"); }
  QListWidget* Values() const { return ctl<QListWidget>(dialog.get(), "lstValue"); }
  QComboBox* UserFieldList() const { return ctl<QComboBox>(dialog.get(), "dlstUserField"); }
  QString Criteria() const { return ctl<QLabel>(dialog.get(), "lblCriteria")->text(); }
  QStringList Entries() const {
    QStringList out;
    for (int r = 0; r < Values()->count(); ++r) out << Values()->item(r)->text();
    return out;
  }
  void ChooseKind(int32_t kind) { Kinds()->setCurrentRow(kind - 1); }
  // Reads the dialog into a fresh record.
  Enumeration ReadBack() {
    Enumeration e;
    GetPut_EnumerationToForm(1, e, *dialog);
    return e;
  }

  std::unique_ptr<DialogBase> dialog;
};

TEST_F(EnumerationEditorTest, LoadsTheKindsAndPutsTheNounInTheLabel) {
  EXPECT_EQ(dialog->windowTitle(), "Edit Enumeration");
  EXPECT_EQ(dialog->Slot(), kEditEnumerateSlot);
  EXPECT_EQ(dialog->HelpContext(), kEditEnumerateHelp);
  ASSERT_EQ(Kinds()->count(), 16);
  EXPECT_EQ(Kinds()->item(0)->text(), "File");
  EXPECT_EQ(Kinds()->item(15)->text(), "OLE_Object");
  EXPECT_FALSE(EnumerationKindChosen(*dialog));
  EXPECT_FALSE(Values()->isEnabled());
  EXPECT_EQ(Values()->selectionMode(), QAbstractItemView::ExtendedSelection);
  for (const char* noun : {"Topic", "Row"}) {
    dialog->SetSetup(noun);
    EXPECT_EQ(ctl<QLabel>(dialog.get(), "lblEnumerate")->text(), QString("One %1 for each:").arg(noun));
    EXPECT_EQ(dialog->Setup(), "");
  }
}

TEST_F(EnumerationEditorTest, EachKindShowsItsCriteria) {
  struct Case {
    int32_t kind;
    const char* label;
    const char* first;
    int count;
    bool userField;
  };
  const Case cases[] = {
      {1, "&Where:", "All Files", 10, false},
      {2, "&Where Type equals:", "All File Types", 10, false},
      {3, "&Where Author equals:", "All Values", 3, true},
      {4, "&Where:", "All Procedures", 11, false},
      {5, "&Where Type equals:", "All Procedure Types", 9, false},
      {6, "&Where Scope equals:", "All Procedure Scopes", 3, false},
      {7, "&Where Type+Scope equals:", "All Procedure Type+Scopes", 17, false},
      {8, "&Where Purpose equals:", "All Values", 2, true},
      {9, "&Where:", "All Controls", 1, false},
      {10, "&Where Type equals:", "All Control Types", 1, false},
      {11, "&Where:", "All Identifiers", 8, false},
      {12, "&Where Type equals:", "All Identifier Types", 6, false},
      {13, "&Where Scope equals:", "All Identifier Scopes", 3, false},
      {14, "&Where Type+Scope equals:", "All Identifier Type+Scopes", 11, false},
      {15, "&Where:", "All Local_Identifiers", 5, false},
      {16, "&Where:", "All OLE_Objects", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ChooseKind(c.kind);
    ASSERT_TRUE(EnumerationKindChosen(*dialog));
    EXPECT_EQ(Criteria(), c.label);
    EXPECT_TRUE(Values()->isEnabled());
    ASSERT_EQ(Values()->count(), c.count);
    EXPECT_EQ(Values()->item(0)->text(), c.first);
    EXPECT_EQ(UserFieldList()->isEnabled(), c.userField);
    EXPECT_EQ(ctl<QLabel>(dialog.get(), "lbl", 1)->isEnabled(), c.userField);
    if (!c.userField) {
      EXPECT_EQ(UserFieldList()->count(), 0);
      EXPECT_TRUE(Values()->item(0)->isSelected());
      if (c.count > 1) {
        EXPECT_EQ(Values()->item(c.count - 1)->text(), QString::fromStdString(EnumerationValueTable(c.count - 1, c.kind)));
      }
    }
  }
  ChooseKind(kProcUserField);
  EXPECT_EQ(Entries(), QStringList({"All Values", "UI"}));
  UserFieldList()->setCurrentIndex(1);
  EXPECT_EQ(Entries(), QStringList({"All Values", "Ann", "Bob"}));
  EXPECT_EQ(Criteria(), "&Where Owner equals:");
}

TEST_F(EnumerationEditorTest, AFieldWithoutKnownValuesSaysSo) {
  struct Case {
    const char* what;
    UserField fileFields;
    int field;
  };
  UserField shortCounts = Fields({{"Author", {"Jane"}}});
  shortCounts.NUV.resize(1);  // hand-edited: no count for the field
  shortCounts.Values.clear();
  const Case cases[] = {
      {"no values", Fields({{"Author", {"Jane"}}, {"Reviewed", {}}}), 1},
      {"no count", shortCounts, 0},
      {"no fields", UserField{}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentData.UserFields[0] = c.fileFields;
    ChooseKind(1);
    ChooseKind(kFileUserField);
    if (c.field >= 0) UserFieldList()->setCurrentIndex(c.field);
    EXPECT_EQ(UserFieldList()->currentIndex(), c.field);
    EXPECT_EQ(Entries(), QStringList({"Field values not available"}));
    EXPECT_EQ(Criteria(), "&Where User Field equals:");
  }
}

TEST_F(EnumerationEditorTest, SwitchingUserFieldLevelsKeepsAPositionThatStillExists) {
  ChooseKind(kFileUserField);
  UserFieldList()->setCurrentIndex(1);
  ChooseKind(kProcUserField);
  EXPECT_EQ(UserFieldList()->currentIndex(), 1);
  EXPECT_EQ(UserFieldList()->currentText(), "Owner");
  EXPECT_EQ(Entries(), QStringList({"All Values", "Ann", "Bob"}));
  UserFieldList()->setCurrentIndex(2);
  ChooseKind(kFileUserField);  // the file level has two fields
  EXPECT_EQ(UserFieldList()->currentIndex(), 0);
  EXPECT_EQ(UserFieldList()->currentText(), "Author");
}

// Every kind: a record with some values chosen goes into the dialog and back unchanged.
TEST_F(EnumerationEditorTest, EveryKindRoundTrips) {
  for (int32_t kind = 1; kind <= 16; ++kind) {
    SCOPED_TRACE(kind);
    ChooseKind(kind);
    const bool userField = kind == kFileUserField || kind == kProcUserField;
    if (userField) UserFieldList()->setCurrentIndex(1);
    Values()->item(0)->setSelected(false);
    Values()->item(Values()->count() - 1)->setSelected(true);
    const Enumeration stored = ReadBack();
    EXPECT_EQ(stored.Enabled, 1);
    EXPECT_EQ(stored.Kind, kind);
    EXPECT_EQ(stored.KindName, EnumerationKindNames[static_cast<size_t>(kind)]);
    EXPECT_EQ(stored.UserFieldIndex, userField ? 2 : -1);
    EXPECT_EQ(stored.Count, Values()->count());

    std::unique_ptr<DialogBase> fresh(LoadEditEnumerate(nullptr));
    Enumeration copy = stored;
    GetPut_EnumerationToForm(0, copy, *fresh);
    Enumeration again = stored;
    GetPut_EnumerationToForm(1, again, *fresh);
    ExpectSame(again, stored);
  }
}

// The default template's sections through the caller's protocol: OK without edits.
TEST_F(EnumerationEditorTest, OkWithoutEditsKeepsTheDefaultSections) {
  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
  int checked = 0;
  for (int32_t s = 1; s <= CurrentData.Layout.NumSections; ++s) {
    const Enumeration& original = CurrentData.Layout.Sections[static_cast<size_t>(s)].Subtopics;
    if (!original.Enabled) continue;
    SCOPED_TRACE(s);
    Enumeration edited = original;
    std::unique_ptr<DialogBase> d(LoadEditEnumerate(nullptr));
    d->SetSetup("Topic");
    GetPut_EnumerationToForm(0, edited, *d);
    dialogs.Expect("frmEditEnumerate", [](DialogBase& shown) { shown.PressCommand(cmdidx::OK); });
    ASSERT_TRUE(d->ShowModal());
    if (EnumerationKindChosen(*d)) GetPut_EnumerationToForm(1, edited, *d);
    ExpectSame(edited, original);
    ++checked;
  }
  EXPECT_GT(checked, 0);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(EnumerationEditorTest, StoredSelectionsAreMatchedByPositionWithoutRegardToCase) {
  const std::string second = EnumerationValueTable(1, 2), third = EnumerationValueTable(2, 2);
  // Entry 1 matches (case aside) and is stored off; entry 2 holds another label; entry 3 matches and is on.
  Enumeration e = Record(2, {"ALL FILE TYPES", third, third}, {0, -1, -1});
  GetPut_EnumerationToForm(0, e, *dialog);
  EXPECT_FALSE(Values()->item(0)->isSelected());
  EXPECT_FALSE(Values()->item(1)->isSelected());
  EXPECT_TRUE(Values()->item(2)->isSelected());
  const Enumeration back = ReadBack();
  EXPECT_EQ(back.Labels[2], second);
  EXPECT_EQ(back.Count, 10);
}

TEST_F(EnumerationEditorTest, NothingChosenReadsBackOnlyTheSwitchOff) {
  Enumeration e = Record(4, {"All Procedures", "Scope=Public"}, {0, -1});
  GetPut_EnumerationToForm(0, e, *dialog);
  ASSERT_TRUE(EnumerationKindChosen(*dialog));
  Kinds()->clearSelection();
  EXPECT_FALSE(EnumerationKindChosen(*dialog));
  EXPECT_FALSE(Values()->isEnabled());
  Enumeration back = e;
  GetPut_EnumerationToForm(1, back, *dialog);
  Enumeration expected = e;
  expected.Enabled = 0;
  ExpectSame(back, expected);
}

TEST_F(EnumerationEditorTest, HandEditedRecordsDoNotBreakTheDialog) {
  struct Case {
    const char* what;
    Enumeration record;
    bool chosen;
  };
  Enumeration farKind = Record(99, {"no", "such", "label"}, {-1});
  farKind.Count = 5000;
  Enumeration negative = Record(4, {"All Procedures"}, {-1});
  negative.Kind = -3;
  Enumeration longCount = Record(4, {"nothing", "matches"}, {});
  longCount.Count = 5000;
  Enumeration goneField = Record(kFileUserField, {"All Values", "Gone"}, {0, -1});
  goneField.UserFieldIndex = 50;
  goneField.UserFieldName = "Gone";
  const Case cases[] = {
      {"kind 99, count 5000", farKind, false},
      {"negative kind", negative, false},
      {"count beyond the labels", longCount, true},
      {"a user field the project lacks", goneField, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<DialogBase> d(LoadEditEnumerate(nullptr));
    Enumeration e = c.record;
    GetPut_EnumerationToForm(0, e, *d);
    EXPECT_EQ(EnumerationKindChosen(*d), c.chosen);
    GetPut_EnumerationToForm(1, e, *d);
    if (!c.chosen) {
      Enumeration expected = c.record;
      expected.Enabled = 0;
      ExpectSame(e, expected);
    }
  }
  // A field the project no longer has is left as stored, with its criteria.
  dialog.reset(LoadEditEnumerate(nullptr));
  Enumeration e = goneField;
  GetPut_EnumerationToForm(0, e, *dialog);
  EXPECT_EQ(UserFieldList()->currentIndex(), -1);
  GetPut_EnumerationToForm(1, e, *dialog);
  ExpectSame(e, goneField);
}

}  // namespace
}  // namespace kelm
