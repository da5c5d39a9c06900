// The page layout editor opened from the tree: OK without edits and Cancel after
// edits (with the help context of each tab), the paper size, page size and
// orientation in each unit of measure, the margin each box edits, the limits of
// the number fields, and layouts holding codes no list entry stands for.
#include "editors/page_layout_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <functional>
#include <vector>

#include "core/settings.h"
#include "core/shell.h"
#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "editors/spin_field.h"
#include "editors/tree_nodes.h"
#include "editors_testing.h"
#include "generate/rtf_sections.h"
#include "platform/cp1252.h"
#include "template/compare.h"
#include "template/units.h"
#include "template/vocabulary.h"

namespace kelm {
namespace {

// Layout numbers as Edit and Layout take them. PageLayouts is indexed by the number itself, and
// the first test walks the numbers from 1 up to the layout count.
constexpr int32_t kNormal = 1, kSourceCode = 3;
// The four units that every every-unit test walks through. SetUnit writes each one into the
// general settings, which Type and Twips read back through unit::kSetting.
constexpr int32_t kUnits[] = {unit::Twip, unit::Point, unit::Inch, unit::Centimetre};
// Paper codes for ChoosePaper, which selects list index code minus one: Letter is entry 0, A4 is
// entry 3 and Custom Size is entry 4.
constexpr int32_t kLetter = 1, kA4 = 4, kCustom = 5;

// A negative index finds the control by name alone. Any other index picks that member of a control
// array, such as txtMargin 0 for the first margin box.
QLineEdit* Box(DialogBase& d, const std::string& name, int index = -1) {
  return index < 0 ? ctl<QLineEdit>(&d, name) : ctl<QLineEdit>(&d, name, index);
}
// Types a length (twips) into a box as the user's unit shows it.
void Type(QLineEdit* box, int32_t twips) { box->setText(cp1252::ToQString(UMString(twips, unit::kSetting))); }
// Reads a box back to twips in the same unit Type wrote it in, so the cases compare twips whatever
// unit is set.
int32_t Twips(QLineEdit* box) { return UMValue(cp1252::FromQString(box->text()), unit::kSetting); }
// The visible text of the paper list, such as "Letter" or "Custom Size", not its index.
std::string Paper(DialogBase& d) { return cp1252::FromQString(ctl<QComboBox>(&d, "dlstFormType")->currentText()); }
void ChoosePaper(DialogBase& d, int32_t paper) { ctl<QComboBox>(&d, "dlstFormType")->setCurrentIndex(paper - 1); }
// Orientation 0 is portrait and 1 is landscape, as the paper cases use them. click() is used
// rather than setChecked() so the dialog reacts as it does to a click, swapping width and height
// where the cases expect it.
void ClickOrientation(DialogBase& d, int32_t orientation) { ctl<QRadioButton>(&d, "optOrient", orientation)->click(); }

// The text box a label with this caption names as its buddy.
QLineEdit* BoxLabelled(DialogBase& d, const QString& caption) {
  // The caption must match exactly, mnemonic ampersand included. The first matching label wins,
  // and a buddy that is not a line edit gives nullptr just as no match does.
  for (QLabel* label : d.findChildren<QLabel*>())
    if (label->text() == caption) return qobject_cast<QLineEdit*>(label->buddy());
  return nullptr;
}

class PageLayoutEditorTest : public testing::EditorsFixture {
 protected:
  void SetUp() override {
    EditorsFixture::SetUp();
    // Editors are reset to a default EditorDialogs and installed again, so a hook replaced by one
    // test does not carry into the next.
    Editors() = EditorDialogs{};
    InstallEditorDialogs();
    // Change flags start at 0, so a test can check that OK without edits sets none.
    CurrentData.Changed.fill(0);
  }
  void TearDown() override {
    Editors() = EditorDialogs{};
    // The message after each check is streamed only when the check fails, so front() is never
    // called on an empty list. A script still queued means its dialog never opened.
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    EXPECT_TRUE(dialogs.queue.empty()) << "the dialog was not shown";
    EditorsFixture::TearDown();
  }
  static void SetUnit(int32_t u) { CurrentSettings().General[gen::UnitOfMeasure] = u; }
  // Edits layout n from the tree: script runs on the dialog, which then closes by OK (or Cancel).
  bool Edit(int32_t n, const std::function<void(DialogBase&)>& script, int command = cmdidx::OK) {
    // The script is queued for the page layout form before the tree operation opens it. The lambda
    // holds script and command by reference, which the tests rely on the dialog being shown and
    // closed within EditFormatFromTV.
    dialogs.Expect(form::EditPageLayout, [&](DialogBase& d) {
      script(d);
      d.PressCommand(command);
    });
    // A page layout node, with the layout number in the last field.
    CTI cti{node::PageLayout, -1, -1, n};
    // Returns what the tree operation reports; the OK cases expect true.
    return EditFormatFromTV(edit::Edit, cti);
  }
  // There is no bounds check: n must lie within PageLayouts.
  static PageLayout& Layout(int32_t n) { return CurrentData.PageLayouts[static_cast<size_t>(n)]; }

  // Declared before runner, so the scripted dialogs exist while runner is built and outlive it on
  // destruction.
  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
};

TEST_F(PageLayoutEditorTest, OKWithoutEditsKeepsEveryLayoutInEveryUnit) {
  // Every layout is opened and closed with OK in every unit. A value that changed on its way
  // through the unit's text would show in PageLayoutDiffers or in the Changed flag.
  for (int32_t u : kUnits) {
    SetUnit(u);
    for (int32_t n = 1; n <= CurrentData.Counts[cat::PageLayouts]; ++n) {
      SCOPED_TRACE("unit " + std::to_string(u) + ", layout " + std::to_string(n));
      const PageLayout before = Layout(n);
      std::string caption, paper;
      EXPECT_TRUE(Edit(n, [&](DialogBase& d) {
        caption = cp1252::FromQString(d.windowTitle());
        paper = Paper(d);
      }));
      EXPECT_EQ(caption, "Edit Page Layout: " + before.Name);
      EXPECT_EQ(paper, "Letter");  // portrait and landscape Letter pages alike
      EXPECT_EQ(PageLayoutDiffers(Layout(n), before), 0);
      EXPECT_EQ(CurrentData.Changed[cat::PageLayouts], 0);
    }
  }
}

TEST_F(PageLayoutEditorTest, CancelAfterEditsLeavesTheTemplateAsItWas) {
  CurrentData.Current[cat::PageLayouts] = kSourceCode;  // the operation marks the layout it edits
  // The snapshot is taken after Current is set, so the mark the operation makes is not counted as
  // a change.
  const TemplateData before = CurrentData;
  std::vector<int32_t> helpContexts;
  Edit(
      kSourceCode,
      [&](DialogBase& d) {
        // The tabs TypeName through Numbering give four help contexts, one per tab, in the order
        // checked below.
        for (int tab = pagetab::TypeName; tab <= pagetab::Numbering; ++tab) {
          d.SelectTab(tab);
          helpContexts.push_back(d.HelpContext());
        }
        // Every tab gets an edit before Cancel, so any field written back early would show in
        // SameTemplate.
        Box(d, "txtName")->setText("Changed");
        ChoosePaper(d, kA4);
        ClickOrientation(d, 0);
        Type(Box(d, "txtMargin", 0), 100);
        ctl<QCheckBox>(&d, "chkNumberLines")->setChecked(false);
        ctl<QComboBox>(&d, "dlstSectionStart")->setCurrentIndex(0);
      },
      cmdidx::Cancel);
  EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
  EXPECT_EQ(helpContexts, (std::vector<int32_t>{23800, 24000, 24100, 24200}));
}

// One step of the paper-size table: from a page size typed in an orientation, an
// action, then the paper selected and the size the boxes and the record hold.
struct PaperCase {
  const char* name;
  int32_t orientation;  // chosen before the size is typed
  // The page size typed, in twips, before the action runs.
  int32_t width, height;
  std::function<void(DialogBase&)> action;
  const char* paper;  // nullptr: not checked
  // The size that both boxes and the saved record must hold, in twips.
  int32_t wantWidth, wantHeight;
};

TEST_F(PageLayoutEditorTest, PaperSizeAndOrientationInEveryUnit) {
  // Worked cases. Letter typed as 12240 by 15840, then A4 chosen, gives 11909 by 16834 in either
  // orientation. 15840 by 15840 matches no paper, so the list reads Custom Size. A tall 12240 by
  // 20160 turned to landscape becomes 20160 by 12240 and reads Legal.
  const PaperCase cases[] = {
      {"A4 in portrait", 0, 12240, 15840, [](DialogBase& d) { ChoosePaper(d, kA4); }, "A4", 11909, 16834},
      {"A4 in landscape", 1, 15840, 12240, [](DialogBase& d) { ChoosePaper(d, kA4); }, "A4", 11909, 16834},
      {"landscape Letter typed", 1, 15840, 12240, [](DialogBase&) {}, "Letter", 15840, 12240},
      {"square typed", 1, 15840, 15840, [](DialogBase&) {}, "Custom Size", 15840, 15840},
      {"portrait Letter typed", 0, 12240, 15840, [](DialogBase&) {}, "Letter", 12240, 15840},
      {"Portrait swaps a wide page", 1, 15840, 12240, [](DialogBase& d) { ClickOrientation(d, 0); }, "Letter",
       12240, 15840},
      {"Portrait keeps a tall page", 1, 12240, 15840, [](DialogBase& d) { ClickOrientation(d, 0); }, nullptr, 12240,
       15840},
      {"Landscape swaps a tall page", 0, 12240, 20160, [](DialogBase& d) { ClickOrientation(d, 1); }, "Legal",
       20160, 12240},
      {"Custom Size keeps the size", 0, 12240, 15840, [](DialogBase& d) { ChoosePaper(d, kCustom); },
       "Custom Size", 12240, 15840},
  };
  for (int32_t u : kUnits) {
    SetUnit(u);
    for (const PaperCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", unit " + std::to_string(u));
      std::string paper;
      int32_t width = 0, height = 0;
      Edit(kNormal, [&](DialogBase& d) {
        ClickOrientation(d, c.orientation);
        Type(Box(d, "txtPageSize", 0), c.width);
        Type(Box(d, "txtPageSize", 1), c.height);
        c.action(d);
        paper = Paper(d);
        // The boxes are read before OK. The same values must then reach the record, so the boxes
        // and the saved layout are checked against each other.
        width = Twips(Box(d, "txtPageSize", 0));
        height = Twips(Box(d, "txtPageSize", 1));
      });
      // A null paper leaves the list's text unchecked for that case.
      if (c.paper) {
        EXPECT_EQ(paper, c.paper);
      }
      EXPECT_EQ(width, c.wantWidth);
      EXPECT_EQ(height, c.wantHeight);
      EXPECT_EQ(Layout(kNormal).Page.Width, c.wantWidth);
      EXPECT_EQ(Layout(kNormal).Page.Height, c.wantHeight);
    }
  }
}

TEST_F(PageLayoutEditorTest, EachMarginBoxEditsTheMarginItIsLabelledWith) {
  const QString captions[7] = {"L&eft", "&Right", "T&op", "&Bottom", "&Gutter", "&Header", "&Footer"};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(captions[i].toStdString());
    // Each box gets its own value, 1000 plus 20 per index: left 1000, right 1020, top 1040, and so
    // on up to footer 1120. A box that wrote the wrong margin would therefore show.
    const int32_t twips = 1000 + 20 * i;
    Edit(kNormal, [&](DialogBase& d) {
      QLineEdit* box = BoxLabelled(d, captions[i]);
      ASSERT_NE(box, nullptr);
      // The labelled box must be the txtMargin member with the same index as the Margins slot it
      // writes.
      EXPECT_EQ(box->objectName(), ControlName("txtMargin", i));
      Type(box, twips);
    });
    EXPECT_EQ(Layout(kNormal).Page.Margins[static_cast<size_t>(i)], twips);
  }
  // The writer emits the box labelled "L&eft" as the left margin, "T&op" as the top one.
  const std::string rtf = RTF_SectionInitString(kNormal, 0);
  EXPECT_NE(rtf.find("\\margl1000"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\margt1040"), std::string::npos) << rtf;
}

TEST_F(PageLayoutEditorTest, NumberFieldsStepByOneAndStopAtOne) {
  const char* const fields[][2] = {{"txtNumColumns", ""}, {"txtPageNumbers", ""}, {"txtLineNumbers", "1"},
                                   {"txtLineNumbers", "2"}};
  Edit(kNormal, [&](DialogBase& d) {
    for (const auto& f : fields) {
      SCOPED_TRACE(std::string(f[0]) + f[1]);
      // An index string of one digit becomes that control-array index; an empty one means the box
      // has no index.
      QLineEdit* box = Box(d, f[0], *f[1] ? f[1][0] - '0' : -1);
      ASSERT_NE(box, nullptr);
      // Each field's tag must be the one built from these parameters, the same for all four boxes.
      EXPECT_EQ(BoxTag(box), UMParamTag(UMParam{unit::Number + 1, 100, 1, 0}));
      box->setText("1");
      // From 1, a step down stays at 1, the fields' lower limit. A step up then gives 2, the value
      // each record field must hold after OK.
      SpinBar(box)->setValue(1);  // down
      EXPECT_EQ(box->text().trimmed(), "1");
      SpinBar(box)->setValue(-1);  // up
      EXPECT_EQ(box->text().trimmed(), "2");
    }
  });
  const PageLayout& l = Layout(kNormal);
  EXPECT_EQ(l.Columns.Count, 2);
  EXPECT_EQ(l.Page.StartNumber, 2);
  EXPECT_EQ(l.LineNumbering[1], 2);
  EXPECT_EQ(l.LineNumbering[2], 2);
}

TEST_F(PageLayoutEditorTest, CodesNoEntryStandsForAreKeptUntilChosen) {
  PageLayout& l = Layout(kNormal);
  // These are codes that no list entry or option stands for. The dialog must load them without
  // choosing any entry and give them back unchanged on OK.
  l.Page.Orientation = 7;
  l.SectionStart = 99;
  l.Page.VerticalAlignment = -3;
  l.Page.PageNumberHPos = 12;
  l.LineNumbering[4] = 5;
  const PageLayout before = l;
  int sectionIndex = 0;
  bool anyOrientation = true;
  EXPECT_TRUE(Edit(kNormal, [&](DialogBase& d) {
    sectionIndex = ctl<QComboBox>(&d, "dlstSectionStart")->currentIndex();
    anyOrientation = ctl<QRadioButton>(&d, "optOrient", 0)->isChecked() ||
                     ctl<QRadioButton>(&d, "optOrient", 1)->isChecked();
  }));
  // For such codes, no section start entry is selected and neither orientation button is checked.
  EXPECT_EQ(sectionIndex, -1);
  EXPECT_FALSE(anyOrientation);
  EXPECT_EQ(PageLayoutDiffers(l, before), 0);

  // Only the controls that are chosen write. Orientation 1 and section start entry 2 store those
  // codes, while the vertical alignment, which nothing touched, keeps -3.
  Edit(kNormal, [](DialogBase& d) {
    ClickOrientation(d, 1);
    ctl<QComboBox>(&d, "dlstSectionStart")->setCurrentIndex(2);
  });
  EXPECT_EQ(l.Page.Orientation, 1);
  EXPECT_EQ(l.SectionStart, 2);
  EXPECT_EQ(l.Page.VerticalAlignment, -3);
}

}  // namespace
}  // namespace kelm
