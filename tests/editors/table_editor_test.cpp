// Covers the table editor and its transfer: the round trip through the tree,
// Cancel, the column list (totals, moves, instant editing, deleting, the column
// limit), the border and shading regions, the row font and a hand-edited record.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/shell.h"
#include "editors/edit_ops.h"
#include "editors/editor_dialogs.h"
#include "editors/font_editor.h"
#include "editors/table_editor.h"
#include "editors_testing.h"
#include "platform/cp1252.h"
#include "template/compare.h"
#include "template/units.h"

namespace kelm {
namespace {

// Index into CurrentData.TableDefs of the definition that ResetTable rewrites and that Table and
// Edit use when no other index is given.
constexpr int32_t kFixtureTable = 1;

// Reads every entry of the named list widget as cp1252 text, top to bottom; the loop tests box
// first, so a list the dialog lacks gives an empty vector instead of a null dereference.
std::vector<std::string> Lines(DialogBase& d, const char* list) {
  std::vector<std::string> lines;
  auto* box = ctl<QListWidget>(&d, list);
  for (int i = 0; box && i < box->count(); ++i) lines.push_back(cp1252::FromQString(box->item(i)->text()));
  return lines;
}
// Selects through setCurrentRow, the same current-row change a user's click makes; the list
// pointer is not checked, so the name must exist in the dialog.
void Click(DialogBase& d, const char* list, int row) { ctl<QListWidget>(&d, list)->setCurrentRow(row); }
void Col(DialogBase& d, int button) { ctl<QPushButton>(&d, "cmdCol", button)->click(); }
void TypeName(DialogBase& d, const char* name) { ctl<QLineEdit>(&d, "txtColName")->setText(name); }
void Instant(DialogBase& d, bool on) { ctl<QCheckBox>(&d, "chkInstantEdit")->setChecked(on); }

// Every test starts from the three-column fixture table with cleared change flags; a dialog the
// script did not expect, or an expectation never used, fails the test in TearDown.
class TableEditorTest : public testing::EditorsFixture {
 protected:
  void SetUp() override {
    EditorsFixture::SetUp();
    InstallEditorDialogs();
    ResetTable();
  }
  // The fixture definition: columns A, B and C of 1440, 2880 and 1440 twips, 144 apart.
  static void ResetTable() {
    TableFormat& t = Table();
    t.ColumnCount = 3;
    const char* names[3] = {"A", "B", "C"};
    const int32_t widths[3] = {1440, 2880, 1440};
    for (int i = 1; i <= 3; ++i) {
      t.Columns[static_cast<size_t>(i)].Name = names[i - 1];
      t.Columns[static_cast<size_t>(i)].Width = widths[i - 1];
      t.Columns[static_cast<size_t>(i)].Alignment = 0;
    }
    // The gap counts once between each pair of neighbours: three columns give 1440 + 2880 + 1440 +
    // 2 * 144 = 6048 twips of total width, two columns give one gap.
    t.ColumnGap = 144;
    // Clears every change flag so a test can show that OK without changes leaves
    // Changed[cat::TableDefs] at 0.
    CurrentData.Changed.fill(0);
  }
  void TearDown() override {
    Editors() = EditorDialogs{};
    // The streamed message runs only when the expectation fails, so front() is read only on a
    // non-empty queue.
    EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
    EXPECT_TRUE(dialogs.queue.empty()) << "a dialog was not shown: " << dialogs.queue.front().first;
    EditorsFixture::TearDown();
  }
  static TableFormat& Table(int32_t n = kFixtureTable) { return CurrentData.TableDefs[static_cast<size_t>(n)]; }
  // Opens the fixture table, runs script on the dialog and presses button; true
  // when the tree reports a change.
  bool Edit(const std::function<void(DialogBase&)>& script, int button = cmdidx::OK, int32_t n = kFixtureTable) {
    // The expectation must be queued before EditFormatFromTV, because the dialog is run from
    // inside that call; the lambda holds its own copies of script and button.
    dialogs.Expect(form::EditTable, [script, button](DialogBase& d) {
      script(d);
      d.PressCommand(button);
    });
    // A table definition node sits in no section or topic, hence the two -1 fields; the last field
    // picks the definition.
    CTI cti{node::TableDef, -1, -1, n};
    return EditFormatFromTV(edit::Edit, cti);
  }
  static std::vector<std::string> ColumnNames() {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= Table().ColumnCount; ++i) names.push_back(Table().Columns[static_cast<size_t>(i)].Name);
    return names;
  }

  // Declared before runner, so runner is built after the queue it uses and destroyed before it.
  ScriptedDialogs dialogs;
  ScopedDialogRunner runner{&dialogs};
};

TEST_F(TableEditorTest, OkWithoutEditsKeepsEveryDefinitionAndCancelRestoresTheTemplate) {
  // Lengths that inches cannot show exactly.
  CurrentSettings().General[gen::UnitOfMeasure] = unit::Inch;
  Table().LeftOffset = 2;
  Table().ColumnGap = 1442;
  Table().Columns[2].Width = 1442;
  Table().Rows[tablerow::Body].Spacing[0] = 7;
  // Each stored definition is opened and closed with OK unchanged; a TableDiffers of 0 shows the
  // form kept every field, including the odd lengths set above.
  for (int32_t n = 1; n <= CurrentData.Counts[cat::TableDefs]; ++n) {
    const TableFormat copy = Table(n);
    Edit([](DialogBase&) {}, cmdidx::OK, n);
    EXPECT_EQ(TableDiffers(copy, Table(n)), 0) << n;
  }
  EXPECT_EQ(CurrentData.Changed[cat::TableDefs], 0);

  // Opening the editor makes the fixture table current even when it is cancelled, so the expected
  // template is the snapshot with only that field set.
  TemplateData before = CurrentData;
  before.Current[cat::TableDefs] = kFixtureTable;
  // Cancel after a rename, a column delete and a border style change reports no change, and
  // SameTemplate then shows nothing reached the template.
  EXPECT_FALSE(Edit(
      [](DialogBase& d) {
        ctl<QLineEdit>(&d, "txtName")->setText("Changed");
        Click(d, "lstColumns", 1);
        Col(d, colcmd::Delete);
        Click(d, "lstBorders", 0);
        ctl<QComboBox>(&d, "dlstBorderStyle")->setCurrentIndex(2);
      },
      cmdidx::Cancel));
  EXPECT_TRUE(testing::SameTemplate(before, CurrentData));
}

TEST_F(TableEditorTest, TheDialogShowsTheDefinition) {
  Edit([](DialogBase& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Edit Table Definition: " + Table().Name);
    EXPECT_EQ(Lines(d, "lstColumns").size(), 3u);
    EXPECT_EQ(Lines(d, "lstBorders").size(), 7u);
    EXPECT_EQ(Lines(d, "lstShades").size(), 7u);
    // rfind with position 0 is a starts-with test: the fifth border entry begins with the header
    // row label and a tab.
    EXPECT_EQ(Lines(d, "lstBorders")[4].rfind("Header Row(s):\t", 0), 0u);
    EXPECT_EQ(cp1252::FromQString(ctl<QLabel>(&d, "lblTotalWidth")->text()),
              UMString(1440 + 2880 + 1440 + 2 * 144, unit::kSetting) + " Total Width");
    // The first column is selected and shown.
    EXPECT_EQ(ctl<QLineEdit>(&d, "txtColName")->text().toStdString(), "A");
    // Help contexts step by 100 per tab, counted from 1, so the shading tab adds 100 *
    // (tabletab::Shading + 1).
    d.SelectTab(tabletab::Shading);
    EXPECT_EQ(d.HelpContext(), kEditTableHelp + 100 * (tabletab::Shading + 1));
  });
}

struct ColumnCase {
  const char* what;
  std::function<void(DialogBase&)> script;
  std::vector<std::string> names;
};

TEST_F(TableEditorTest, ColumnEditing) {
  const std::vector<ColumnCase> cases = {
      {"rename without instant editing, then add",
       [](DialogBase& d) {
         // With instant editing off the typed name leaves the selected first column alone, and Add
         // inserts a column with that name right after it.
         Instant(d, false);
         TypeName(d, "New");
         Col(d, colcmd::Add);
       },
       {"A", "New", "B", "C"}},
      {"rename with instant editing",
       [](DialogBase& d) {
         // With instant editing on, typing renames the selected second column at once, with no
         // button pressed.
         Instant(d, true);
         Click(d, "lstColumns", 1);
         TypeName(d, "New");
       },
       {"A", "New", "C"}},
      {"first up and last down do nothing",
       [](DialogBase& d) {
         Click(d, "lstColumns", 0);
         Col(d, colcmd::MoveUp);
         Click(d, "lstColumns", 2);
         Col(d, colcmd::MoveDown);
       },
       {"A", "B", "C"}},
      {"a move carries the whole line and keeps it selected",
       [](DialogBase& d) {
         // The selection follows the moved column, so the second MoveDown moves A again: A,B,C,
         // then B,A,C, then B,C,A.
         Click(d, "lstColumns", 0);
         Col(d, colcmd::MoveDown);
         Col(d, colcmd::MoveDown);
       },
       {"B", "C", "A"}},
      {"a second delete removes nothing",
       [](DialogBase& d) {
         // A delete leaves no line selected, which is why the second Delete has nothing to remove.
         Click(d, "lstColumns", 1);
         Col(d, colcmd::Delete);
         Col(d, colcmd::Delete);
       },
       {"A", "C"}},
      {"after a delete an instant edit and a move act on no line",
       [](DialogBase& d) {
         // Once C is deleted nothing is selected, so the instantly edited name and both moves
         // reach no column.
         Instant(d, true);
         Click(d, "lstColumns", 2);
         Col(d, colcmd::Delete);
         TypeName(d, "Lost");
         Col(d, colcmd::MoveUp);
         Col(d, colcmd::MoveDown);
       },
       {"A", "B"}},
      {"add after a delete goes to the end",
       [](DialogBase& d) {
         // With no selection after the delete, Add appends the typed name after the last column.
         Click(d, "lstColumns", 0);
         Col(d, colcmd::Delete);
         TypeName(d, "Z");
         Col(d, colcmd::Add);
       },
       {"B", "C", "Z"}},
  };
  for (const ColumnCase& c : cases) {
    // Each case needs a fresh table, because Edit presses OK and the previous case's columns were
    // written back.
    ResetTable();
    Edit(c.script);
    EXPECT_EQ(ColumnNames(), c.names) << c.what;
  }
}

TEST_F(TableEditorTest, MovedColumnsKeepTheirWidthsAndTheTotalFollows) {
  Edit([](DialogBase& d) {
    // Selecting B, moving it up and deleting it leaves A and C; the label then shows 1440 + 1440 +
    // 144 = 3024 twips, one gap for two columns.
    Click(d, "lstColumns", 1);
    Col(d, colcmd::MoveUp);
    Col(d, colcmd::Delete);
    EXPECT_EQ(cp1252::FromQString(ctl<QLabel>(&d, "lblTotalWidth")->text()),
              UMString(1440 + 1440 + 144, unit::kSetting) + " Total Width");
  });
  ASSERT_EQ(ColumnNames(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Table().Columns[1].Width, 1440);
  EXPECT_EQ(Table().Columns[2].Width, 1440);
}

TEST_F(TableEditorTest, AnEighteenthColumnIsRefused) {
  Table().ColumnCount = kMaxTableColumns;
  for (int i = 1; i <= kMaxTableColumns; ++i) {
    Table().Columns[static_cast<size_t>(i)].Name = "C" + std::to_string(i);
    Table().Columns[static_cast<size_t>(i)].Width = 720;
  }
  // Queues a message box whose text mentions 17 columns, answered with OK; an empty front queue
  // afterwards shows the refused Add raised it.
  front.ExpectButton("17 columns", platform::mb::kOK);
  Edit([](DialogBase& d) { Col(d, colcmd::Add); });
  EXPECT_EQ(Table().ColumnCount, kMaxTableColumns);
  EXPECT_TRUE(front.queue.empty());
}

TEST_F(TableEditorTest, BorderAndShadingChangesReachOnlyTheSelectedRegion) {
  const TableFormat copy = Table();
  // With no region selected, choosing a style or a pattern writes nothing.
  Edit([](DialogBase& d) {
    ctl<QComboBox>(&d, "dlstBorderStyle")->setCurrentIndex(2);
    ctl<QCheckBox>(&d, "chkEdge", 0)->setChecked(true);
    ctl<QRadioButton>(&d, "optShading", shadeopt::Pattern)->click();
    ctl<QComboBox>(&d, "dlstPattern", shadeopt::Pattern)->setCurrentIndex(3);
  });
  EXPECT_EQ(TableDiffers(copy, Table()), 0);
  EXPECT_EQ(CurrentData.Changed[cat::TableDefs], 0);

  Edit([](DialogBase& d) {
    // Region 4 is the header rows; only the fourth edge ends up checked.
    Click(d, "lstBorders", 4);
    ctl<QComboBox>(&d, "dlstBorderStyle")->setCurrentIndex(1);
    for (int e = 0; e < 4; ++e) ctl<QCheckBox>(&d, "chkEdge", e)->setChecked(e == 3);
    ctl<QComboBox>(&d, "dlstLineThickness")->setCurrentIndex(3);
    EXPECT_TRUE(ctl<QLineEdit>(&d, "txtBorderThickness")->isEnabled());
    ctl<QLineEdit>(&d, "txtBorderThickness")->setText("2 pt");
    Click(d, "lstShades", 5);
    ctl<QRadioButton>(&d, "optShading", shadeopt::Pattern)->click();
  });
  const Border& b = Table().Borders[4].Border;
  EXPECT_EQ(b.Style, 1);
  EXPECT_EQ(b.Edges, (std::array<int32_t, 4>{0, 0, 0, 1}));
  // The stored thickness is 43: the 40 twips of 2 pt plus the 3 of the chosen line thickness
  // entry.
  EXPECT_EQ(b.Thickness, 40 + 3);
  EXPECT_EQ(Table().Shades[5].Shading.Kind, shadeopt::Pattern);
  EXPECT_EQ(Table().Shades[5].Shading.Value, 0);  // the first pattern, chosen with the option
  // Every region but border region 4 and shading region 5 must still compare equal to the copy.
  for (int i = 0; i < kNumTableRegions; ++i) {
    const auto r = static_cast<size_t>(i);
    if (i != 4) {
      EXPECT_EQ(BorderDiffers(copy.Borders[r].Border, Table().Borders[r].Border), 0) << i;
    }
    if (i != 5) {
      EXPECT_EQ(ShadingDiffers(copy.Shades[r].Shading, Table().Shades[r].Shading), 0) << i;
    }
  }
}

TEST_F(TableEditorTest, ARowFontChangesOnlyItsLabelAndNotTheFontEditorsSlot) {
  CurrentSettings().Windows[kEditFontSlot].Left = 1234;
  const WindowStatus fontSlot = CurrentSettings().Windows[kEditFontSlot];
  Edit([this](DialogBase& d) {
    // The font dialog is queued from inside the table dialog's script, before the click, because
    // only the row-font button opens it.
    dialogs.Expect("frmEditFont", [](DialogBase& f) {
      ctl<QLineEdit>(&f, "txtFont", 2)->setText("21");
      f.PressCommand(cmdidx::OK);
    });
    const QString body = ctl<QLabel>(&d, "lblRFont", tablerow::Body)->text();
    ctl<QPushButton>(&d, "cmdRowFont", tablerow::Header)->click();
    auto* label = ctl<QLabel>(&d, "lblRFont", tablerow::Header);
    auto* button = ctl<QPushButton>(&d, "cmdRowFont", tablerow::Header);
    // The header label is centred on its button: its top is the button's middle less half the
    // label's height.
    EXPECT_EQ(label->y(), button->y() + button->height() / 2 - label->height() / 2);
    EXPECT_EQ(ctl<QLabel>(&d, "lblRFont", tablerow::Body)->text(), body);
  });
  // The size typed as 21 is stored as 42, twice the typed number.
  EXPECT_EQ(Table().Rows[tablerow::Header].Font.Size, 42);
  EXPECT_TRUE(CurrentSettings().Windows[kEditFontSlot] == fontSlot);
}

TEST_F(TableEditorTest, AHandEditedRecordOpensWithoutHarm) {
  TableFormat& t = Table();
  // A record edited by hand: a column count far above the limit, and alignment, spacing rule,
  // border style and shading codes that no list entry stands for.
  t.ColumnCount = 99;
  t.Columns[1].Alignment = 99;
  t.Rows[0].LineSpacingRule = -5;
  t.Rows[1].Alignment = 1000;
  t.Borders[2].Border.Style = 42;
  t.Borders[2].Border.EdgeCount = 1;
  t.Borders[2].Border.Edges = {1, 0, 0, 0};
  t.Shades[3].Shading = {7, 99, -1, 1 << 30, {}};
  Edit([](DialogBase& d) {
    // The column list stops at kMaxTableColumns lines although ColumnCount claims 99.
    EXPECT_EQ(Lines(d, "lstColumns").size(), static_cast<size_t>(kMaxTableColumns));
    Click(d, "lstBorders", 2);
    Click(d, "lstShades", 3);
    Click(d, "lstColumns", 0);
  });
  EXPECT_LE(Table().ColumnCount, kMaxTableColumns);
  // Codes no entry stands for, shown as no entry, are kept.
  EXPECT_EQ(Table().Rows[0].LineSpacingRule, -5);
  EXPECT_EQ(Table().Rows[1].Alignment, 1000);
}

}  // namespace
}  // namespace kelm
