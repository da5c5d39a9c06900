// The paragraph editor: the round trip of paragraph formats in every unit, OK
// after scripted edits, the spin pairs and their limits, the custom border
// thickness, the shading choices, composing tab stops (order, limits, Clear), the
// help contexts of the tabs and a hand-edited record with codes and counts out of
// range.
#include "editors/paragraph_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/shell.h"
#include "editors/spin_field.h"
#include "editors_testing.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "template/compare.h"
#include "template/units.h"

namespace kelm {
namespace {

std::string S(const QString& text) { return cp1252::FromQString(text); }
QString Q(const std::string& text) { return cp1252::ToQString(text); }

// A paragraph format that uses every control.
ParStyle RichParagraph() {
  ParStyle p;
  p.Alignment = 3;
  p.IndentLeft = 720;
  p.IndentRight = 360;
  p.IndentFirst = -360;
  p.SpaceBefore = 240;
  p.SpaceAfter = 120;
  p.LineSpacing = 276;
  p.LineSpacingRule = 4;
  p.Pagination = {1, 0, 1, 1};
  p.NoLineNumbers = 1;
  p.NoHyphenation = 0;
  p.Border.Style = 4;
  p.Border.Thickness = 23;
  p.Border.Edges = {1, 0, 0, 1};
  p.Border.EdgeCount = 2;
  p.Border.Color = 0x336699;
  p.Border.Offset = 40;
  p.Border.Empty = 1;
  p.Shading.Kind = 1;
  p.Shading.Value = 5;
  p.Shading.ForeColor = 0x102030;
  p.Shading.BackColor = 0;
  p.Shading.Offset = {60, 100};
  p.TabCount = 3;
  p.Tabs[1] = {720, 0, 0};
  p.Tabs[2] = {2880, 3, 1};
  p.Tabs[3] = {14400, 2, 3};
  return p;
}

class ParagraphEditorTest : public testing::EditorsFixture {
 protected:
  void SetUnit(int32_t unit) { CurrentSettings().General[gen::UnitOfMeasure] = unit; }
  void Load(ParStyle par) {
    dialog.reset(LoadEditParagraph(nullptr));
    ASSERT_TRUE(dialog);
    GetPut_ParStyleToForm(0, par, *dialog);
  }
  ParStyle ReadBack(ParStyle par) {
    GetPut_ParStyleToForm(1, par, *dialog);
    return par;
  }
  template <class T>
  T* C(const std::string& name, int index = -1) {
    T* control = index < 0 ? ctl<T>(dialog.get(), name) : ctl<T>(dialog.get(), name, index);
    EXPECT_NE(control, nullptr) << name << "(" << index << ")";
    return control;
  }
  std::vector<std::string> TabLines() {
    std::vector<std::string> lines;
    auto* list = C<QListWidget>("lstTabstops");
    for (int i = 0; i < list->count(); ++i) lines.push_back(S(list->item(i)->text()));
    return lines;
  }
  void SetTab(const std::string& text) {
    C<QLineEdit>("txtTabstop")->setText(Q(text));
    C<QPushButton>("cmdTabs", 0)->click();
  }
  std::unique_ptr<DialogBase> dialog;
};

// OK without edits gives the record back, in every unit, for the default
// template's paragraph styles and a format that uses every control.
TEST_F(ParagraphEditorTest, RoundTripLeavesTheRecordUnchanged) {
  std::vector<ParStyle> records = {RichParagraph()};
  for (size_t i = 1; i < CurrentData.Styles.size(); ++i) records.push_back(CurrentData.Styles[i].Par);
  for (int32_t unit : {unit::Twip, unit::Point, unit::Inch, unit::Centimetre}) {
    SetUnit(unit);
    for (const ParStyle& original : records) {
      Load(original);
      const ParStyle back = ReadBack(original);
      EXPECT_EQ(ParStyleDiffers(original, back), 0) << "unit " << unit;
      EXPECT_EQ(back.Border.Thickness, original.Border.Thickness);
    }
  }
}

TEST_F(ParagraphEditorTest, ScriptedEditsReachTheRecordOnOK) {
  SetUnit(unit::Inch);
  Load(RichParagraph());
  ScriptedDialogs runner;
  ScopedDialogRunner scoped(&runner);
  runner.Expect("frmEditParagraph", [this](DialogBase& d) {
    C<QComboBox>("dlstAlignment")->setCurrentIndex(1);
    C<QLineEdit>("txtIndent", 0)->setText("1\"");
    C<QLineEdit>("txtSpacing", 1)->setText("9 pt");
    C<QCheckBox>("chkPaginate", 1)->setChecked(true);
    C<QComboBox>("dlstLineThickness")->setCurrentIndex(2);
    C<QCheckBox>("chkEdge", 2)->setChecked(true);
    C<QRadioButton>("optShading", 2)->click();
    C<QLineEdit>("txtShadeOffset", 1)->setText("3 pt");
    SetTab("1.5");
    d.PressCommand(cmdidx::OK);
  });
  ASSERT_TRUE(dialog->ShowModal());
  const ParStyle p = ReadBack(RichParagraph());
  EXPECT_EQ(p.Alignment, 1);
  EXPECT_EQ(p.IndentLeft, 1440);
  EXPECT_EQ(p.SpaceAfter, 180);
  EXPECT_EQ(p.Pagination[1], 1);
  EXPECT_EQ(p.Border.Thickness, 2);
  EXPECT_EQ(p.Border.EdgeCount, 3);
  EXPECT_EQ(p.Shading.Kind, 2);
  EXPECT_EQ(p.Shading.Value, 0);  // the first pattern, chosen with the option
  EXPECT_EQ(p.Shading.Offset[1], 60);
  ASSERT_EQ(p.TabCount, 4);
  EXPECT_EQ(p.Tabs[2].Position, 2160);
  EXPECT_EQ(p.Tabs[4].Position, 14400);
  EXPECT_TRUE(runner.unexpected.empty());
}

// One step of each spin pair through its bar (-1 up, 1 down) and through the
// Up key, within the pair's unit and limits.
TEST_F(ParagraphEditorTest, SpinPairsStepInTheirUnitWithinTheirLimits) {
  constexpr int kUpKey = 2;
  struct Case {
    const char* box;
    int index;
    int32_t settingUnit;
    const char* start;
    int step;  // the bar's value (-1 up, 1 down), 0 none, or kUpKey
    const char* expected;
  };
  const Case cases[] = {
      {"txtIndent", 0, unit::Inch, "0.5\"", -1, "0.55\""},     // the setting's unit, its default step
      {"txtIndent", 2, unit::Inch, "0", 1, "-0.05\""},         // indents go below 0
      {"txtIndent", 1, unit::Centimetre, "1 cm", -1, "1.1 cm"},
      {"txtSpacing", 0, unit::Inch, "12 pt", -1, "12.1 pt"},   // points, step 0.1 pt
      {"txtSpacing", 2, unit::Inch, "0 pt", 1, "0"},           // never below 0
      {"txtSpacing", 1, unit::Inch, "1\"", 0, "72 pt"},        // another unit typed in
      {"txtBorderThickness", -1, unit::Inch, "1 pt", -1, "1.25 pt"},
      {"txtBorderThickness", -1, unit::Inch, "0.75 pt", 1, "0.75 pt"},  // at least 15 twips
      {"txtBorderOffset", -1, unit::Inch, "2 pt", kUpKey, "3 pt"},
      {"txtShadeOffset", 1, unit::Twip, "1 pt", 1, "0"},
  };
  for (const Case& c : cases) {
    SetUnit(c.settingUnit);
    Load(ParStyle{});
    auto* box = C<QLineEdit>(c.box, c.index);
    box->setText(c.start);
    QScrollBar* bar = SpinBar(box);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), -1);
    EXPECT_EQ(bar->maximum(), 1);
    if (c.step == kUpKey) {
      QTest::keyClick(box, Qt::Key_Up);
    } else if (c.step == 0) {  // the text as the field shows it
      ParseUMParamString(BoxTag(box));
      box->setText(Q(IncrementNumString(0, S(box->text()))));
    } else {
      bar->setValue(c.step);
    }
    EXPECT_EQ(S(box->text()), c.expected) << c.box << "(" << c.index << ") from " << c.start;
    EXPECT_EQ(bar->value(), 0);
  }
}

// The custom thickness is open only while "Specify" is chosen, and moves the
// specified width in points.
TEST_F(ParagraphEditorTest, CustomThicknessOnlyWithSpecify) {
  ParStyle par = RichParagraph();
  Load(par);
  auto* list = C<QComboBox>("dlstLineThickness");
  auto* box = C<QLineEdit>("txtBorderThickness");
  EXPECT_EQ(list->currentIndex(), 3);
  EXPECT_EQ(S(box->text()), "1 pt");
  EXPECT_TRUE(box->isEnabled());
  for (int index : {0, 1, 2, 3}) {
    list->setCurrentIndex(index);
    EXPECT_EQ(box->isEnabled(), index == 3) << index;
    EXPECT_EQ(SpinBar(box)->isEnabled(), index == 3) << index;
  }
  box->setText("2 pt");
  EXPECT_EQ(ReadBack(par).Border.Thickness, 43);
  list->setCurrentIndex(2);
  EXPECT_EQ(ReadBack(par).Border.Thickness, 2);
}

TEST_F(ParagraphEditorTest, ShadingKindsChooseTheirFirstEntry) {
  Load(ParStyle{});
  EXPECT_EQ(C<QComboBox>("dlstPattern", 1)->count(), 21);
  EXPECT_EQ(S(C<QComboBox>("dlstPattern", 1)->itemText(20)), "100% Shaded");
  EXPECT_EQ(C<QComboBox>("dlstPattern", 2)->count(), 12);
  EXPECT_TRUE(C<QRadioButton>("optShading", 0)->isChecked());
  C<QRadioButton>("optShading", 1)->click();
  EXPECT_EQ(C<QComboBox>("dlstPattern", 1)->currentIndex(), 0);
  C<QComboBox>("dlstPattern", 2)->setCurrentIndex(4);
  C<QRadioButton>("optShading", 2)->click();
  EXPECT_EQ(C<QComboBox>("dlstPattern", 2)->currentIndex(), 4);  // a choice made stays
  ParStyle back = ReadBack(ParStyle{});
  EXPECT_EQ(back.Shading.Kind, 2);
  EXPECT_EQ(back.Shading.Value, 4);
  C<QRadioButton>("optShading", 0)->click();
  back = ReadBack(RichParagraph());
  EXPECT_EQ(back.Shading.Kind, 0);
  EXPECT_EQ(back.Shading.Value, 5);  // not read for no shading
}

// Tab stops sort by position (10" after 2"), a position of 0 cannot be set, and
// Clear moves the selection on.
TEST_F(ParagraphEditorTest, TabStopsSetAndClear) {
  SetUnit(unit::Inch);
  Load(ParStyle{});
  auto* set = C<QPushButton>("cmdTabs", 0);
  auto* clear = C<QPushButton>("cmdTabs", 1);
  auto* clearAll = C<QPushButton>("cmdTabs", 2);
  auto* box = C<QLineEdit>("txtTabstop");
  EXPECT_FALSE(set->isEnabled());
  EXPECT_FALSE(clear->isEnabled());
  EXPECT_FALSE(clearAll->isEnabled());
  for (const char* text : {"", "0", "0\"", "abc"}) {
    box->setText(text);
    EXPECT_FALSE(set->isEnabled()) << text;
  }
  SetTab("10");
  C<QRadioButton>("optTabAlign", 2)->click();
  C<QRadioButton>("optTabLeader", 1)->click();
  SetTab("2");
  SetTab("0.5");
  EXPECT_EQ(S(box->text()), "");
  EXPECT_FALSE(set->isEnabled());
  EXPECT_TRUE(clearAll->isEnabled());
  EXPECT_EQ(TabLines(), (std::vector<std::string>{"0.5\"\tRight\t....", "2\"\tRight\t....", "10\"\tLeft\tNone"}));

  // A click shows the entry's alignment and leader without changing them.
  auto* list = C<QListWidget>("lstTabstops");
  list->setCurrentRow(2);
  EXPECT_TRUE(clear->isEnabled());
  EXPECT_TRUE(C<QRadioButton>("optTabAlign", 0)->isChecked());
  EXPECT_TRUE(C<QRadioButton>("optTabLeader", 0)->isChecked());

  clear->click();  // the last: the one before is selected
  EXPECT_EQ(list->currentRow(), 1);
  list->setCurrentRow(0);
  clear->click();  // the first: the one now in its place
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(TabLines(), (std::vector<std::string>{"2\"\tRight\t...."}));
  clear->click();  // the only one
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(clear->isEnabled());
  EXPECT_FALSE(clearAll->isEnabled());

  SetTab("1");
  SetTab("3");
  clearAll->click();
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(clearAll->isEnabled());
  EXPECT_EQ(ReadBack(RichParagraph()).TabCount, 0);
}

TEST_F(ParagraphEditorTest, ASixtySixthTabStopIsRefused) {
  SetUnit(unit::Twip);
  ParStyle par;
  par.TabCount = kMaxTabStops;
  for (int i = 1; i <= kMaxTabStops; ++i) par.Tabs[static_cast<size_t>(i)].Position = 100 * i;
  Load(par);
  front.Expect(platform::QuestionKind::Message, "65 tab stops", {});
  SetTab("50");
  EXPECT_EQ(front.asked.size(), 1u);
  EXPECT_EQ(C<QListWidget>("lstTabstops")->count(), kMaxTabStops);
  EXPECT_EQ(S(C<QLineEdit>("txtTabstop")->text()), "50");
  EXPECT_EQ(ParStyleDiffers(ReadBack(par), par), 0);
}

TEST_F(ParagraphEditorTest, HelpContextFollowsTheTab) {
  Load(ParStyle{});
  const std::pair<int, int32_t> cases[] = {{0, 23200}, {1, 23400}, {2, 23500}, {4, 23700}};
  for (const auto& [tab, context] : cases) {
    ASSERT_TRUE(dialog->SelectTab(tab));
    EXPECT_EQ(dialog->HelpContext(), context) << tab;
  }
  EXPECT_EQ(dialog->objectName(), "frmEditParagraph");
  EXPECT_EQ(dialog->windowTitle(), "Paragraph");
  EXPECT_EQ(dialog->Slot(), 6);
}

// A hand-edited record with codes and counts out of range loads without harm;
// the codes no entry shows stay as they were, the tab stops are cut to 65.
TEST_F(ParagraphEditorTest, OutOfRangeCodesAndCountsAreIgnored) {
  ParStyle bad = RichParagraph();
  bad.Alignment = 99;
  bad.LineSpacingRule = -5;
  bad.TabCount = 500;
  bad.Border.Style = 42;
  bad.Border.Thickness = -7;
  bad.Shading.Kind = 99;
  bad.Shading.Value = 77;
  bad.Pagination = {-1, 5, 0, 0};
  Load(bad);
  EXPECT_EQ(C<QComboBox>("dlstAlignment")->currentIndex(), -1);
  EXPECT_EQ(C<QListWidget>("lstTabstops")->count(), kMaxTabStops);
  const ParStyle back = ReadBack(bad);
  EXPECT_EQ(back.Alignment, 99);
  EXPECT_EQ(back.LineSpacingRule, -5);
  EXPECT_EQ(back.Border.Style, 42);
  EXPECT_EQ(back.Border.Thickness, -7);
  EXPECT_EQ(back.Shading.Kind, 99);
  EXPECT_EQ(back.TabCount, kMaxTabStops);
  EXPECT_EQ(back.Pagination, bad.Pagination);  // flags that are on stay as stored
  C<QCheckBox>("chkPaginate", 0)->setChecked(false);
  EXPECT_EQ(ReadBack(bad).Pagination[0], 0);

  ParStyle negative = RichParagraph();
  negative.TabCount = -3;
  negative.Shading.Kind = 1;
  negative.Shading.Value = 300;
  Load(negative);
  EXPECT_EQ(C<QListWidget>("lstTabstops")->count(), 0);
  EXPECT_EQ(ReadBack(negative).Shading.Value, 300);
}

}  // namespace
}  // namespace kelm
