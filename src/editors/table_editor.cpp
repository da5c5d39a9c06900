/*
 * Builds and runs the table definition editor. The constructor lays out six tab frames of named
 * controls, then runs load steps that fill and sort the style list, set list tab stops, restore
 * the window slot and set up the tab strip. On the columns, borders and shadings tabs, each entry
 * is a text line in a list widget. Clicking a line parses it into one shared set of controls, and
 * changing a control writes the line back. guard_ is set while a line is being shown, so the
 * controls' own change signals cannot rewrite it halfway. Row fonts are picked through the font
 * editor, and painting frames the spin pairs of the current tab.
 */
#include "editors/table_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/utility_styles.h"
#include "app/winpos.h"
#include "core/errhandl.h"
#include "core/shell.h"
#include "editors/editor_dialogs.h"
#include "editors/font_editor.h"
#include "editors/form_values.h"
#include "editors/list_codes.h"
#include "editors/spin_field.h"
#include "editors/table_lines.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "template/list_lines.h"
#include "template/units.h"
#include "template/vocabulary.h"
#include "editors/form_controls.h"

namespace kelm {

namespace {

// Header and body formats; arrays of this size are indexed by the tablerow codes.
constexpr int kRowKinds = 2;
constexpr int kSpacingBoxes = 3 * kRowKinds;
constexpr int kEdges = 4;
constexpr int kShadeOptions = 3;
constexpr int kPercentEntries = 21;  // 0% to 100% in steps of 5
// The list tab stops, in dialog units.
const std::vector<int> kColumnStops = {84, 138, 170};
// The borders and shadings lists both use these stops.
const std::vector<int> kRegionStops = {64, 118, 166};
// The spin fields' unit parameters.
constexpr UMParam kHeaderRowsParam{5, 100, 0, 0};
constexpr UMParam kSpacingParam{2, 10, 0, 0};
constexpr UMParam kBorderThicknessParam{2, 25, 15, 0};

using cp1252::Q;
using cp1252::S;

using formctl::NewLabel;
// Creates a combo box holding the given entries in order. A negative index gives the bare object
// name; otherwise ControlName(name, index) builds the indexed name that an indexed ctl lookup
// finds, as with txtDim(1) below.
template <size_t N>
QComboBox* NewList(const std::string& name, int index, QWidget* parent, const QRect& geometry,
                   const std::array<std::string_view, N>& entries) {
  auto* list = new QComboBox(parent);
  list->setObjectName(index < 0 ? QString::fromStdString(name) : ControlName(name, index));
  list->setGeometry(geometry);
  for (const auto& entry : entries) list->addItem(Q(std::string(entry)));
  return list;
}

// Same naming rule as NewList: a negative index gives the plain name, any other the indexed
// control name.
QPushButton* NewButton(const QString& caption, const std::string& name, int index, QWidget* parent,
                       const QRect& geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(index < 0 ? QString::fromStdString(name) : ControlName(name, index));
  button->setGeometry(geometry);
  return button;
}

QCheckBox* NewCheck(const QString& caption, const std::string& name, int index, QWidget* parent,
                    const QRect& geometry) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(index < 0 ? QString::fromStdString(name) : ControlName(name, index));
  box->setGeometry(geometry);
  return box;
}

// A colour swatch: a sunken label.
QLabel* NewTableSwatch(const std::string& name, int index, QWidget* parent, const QRect& geometry) {
  // GetPut_ColorToLabel with action 0 shows a colour in such a swatch and with action 1 reads it
  // back, as the border and shading handlers use it.
  auto* swatch = new QLabel(parent);
  swatch->setObjectName(index < 0 ? QString::fromStdString(name) : ControlName(name, index));
  swatch->setGeometry(geometry);
  swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  swatch->setAlignment(Qt::AlignCenter);
  swatch->setAutoFillBackground(true);
  return swatch;
}

// Edits one table definition. The list widgets on the columns, borders and shadings tabs hold each
// entry as a text line, and one set of controls per tab edits whichever line is current.
class frmEditTable : public DialogBase {
 public:
  explicit frmEditTable(QWidget* parent);

 protected:
  void FormPaint(QPainter& painter) override;

 private:
  void BuildTableTab(QWidget* frame);
  void BuildColumnsTab(QWidget* frame);
  void BuildRowTab(QWidget* frame, int r);
  void BuildBordersTab(QWidget* frame);
  void BuildShadingTab(QWidget* frame);

  void lstColumns_Click();
  void ColumnControls_Change();
  void cmdCol_Click(int index);
  void ShowTotalWidth();
  std::string ColumnLineFromControls() const;

  void lstBorders_Click();
  void BorderControls_Change();
  void ShowThicknessBox();

  void lstShades_Click();
  void ShadeControls_Change();
  void optShading_Click(int index);

  void cmdRowFont_Click(int r);

  QListWidget* lstColumns_ = nullptr;
  QListWidget* lstBorders_ = nullptr;
  QListWidget* lstShades_ = nullptr;
  QLineEdit* txtColName_ = nullptr;
  QLineEdit* txtColWidth_ = nullptr;
  QComboBox* dlstColAlign_ = nullptr;
  QCheckBox* chkInstantEdit_ = nullptr;
  QLabel* lblTotalWidth_ = nullptr;
  QLineEdit* txtGap_ = nullptr;
  QComboBox* dlstBorderStyle_ = nullptr;
  QComboBox* dlstLineThickness_ = nullptr;
  QLineEdit* txtBorderThickness_ = nullptr;
  QLabel* lblBorderColor_ = nullptr;
  std::array<QCheckBox*, kEdges> chkEdge_{};
  QCheckBox* chkBorderEmpty_ = nullptr;
  // Indexed by the shadeopt codes; the three buttons share one group box, so Qt lets only one be
  // checked at a time.
  std::array<QRadioButton*, kShadeOptions> optShading_{};
  std::array<QComboBox*, kShadeOptions> dlstPattern_{};  // 1 and 2
  std::array<QLabel*, 2> lblShadeColor_{};
  std::array<QPushButton*, kRowKinds> cmdRowFont_{};
  std::array<QLabel*, kRowKinds> lblRFont_{};
  // The spin pairs of each tab, framed when the tab shows.
  std::array<std::vector<QLineEdit*>, 6> spinBoxes_;

  int selectedColumn_ = -1;  // the column line last clicked; -1 none
  bool guard_ = false;       // set while a list entry is shown in the controls
};

// All six tabs are built before the load steps run, because those steps look up dlstStyle and the
// list widgets that the build creates.
frmEditTable::frmEditTable(QWidget* parent) : DialogBase(parent, form::EditTable, kEditTableSlot, kEditTableHelp) {
  setWindowTitle("Edit Table Definition");
  UseFixedBorder();
  setFixedSize(560, 400);
  BuildTableTab(AddTabFrame(tabletab::Table));
  BuildColumnsTab(AddTabFrame(tabletab::Columns));
  BuildRowTab(AddTabFrame(tabletab::Headers), tablerow::Header);
  BuildRowTab(AddTabFrame(tabletab::Rows), tablerow::Body);
  BuildBordersTab(AddTabFrame(tabletab::Borders));
  BuildShadingTab(AddTabFrame(tabletab::Shading));
  const char* const captions[3] = {"OK", "Cancel", "Help"};
  // captions is indexed by the cmdidx code itself, and the buttons sit 100 pixels apart from x
  // 250, so codes 0 to 2 put OK, Cancel and Help at 250, 350 and 450.
  for (int i = cmdidx::OK; i <= cmdidx::Help; ++i) AddCommand(i, captions[i])->setGeometry(250 + 100 * i, 362, 90, 28);
  // The load steps report their failures under the name frmEditTable.Form_Load.
  Steps load("frmEditTable.Form_Load");
  load.Run([&] {
    auto* styles = ctl<QComboBox>(this, "dlstStyle");
    FillStyleList(1, styles);
    // Sorted by entry text after the fill, so the shown order does not follow the order in which
    // FillStyleList added the styles.
    styles->model()->sort(0);
    // Left without a choice; nothing in the load picks a style.
    styles->setCurrentIndex(-1);
    SetTabStopsDialogUnits(lstColumns_, kColumnStops);
    SetTabStopsDialogUnits(lstBorders_, kRegionStops);
    SetTabStopsDialogUnits(lstShades_, kRegionStops);
  });
  load.Run([&] { RestoreWindowSlot(); });
  // No column line is selected until lstColumns_Click sets one. While this is -1, Delete, Move and
  // instant editing do nothing, and Add appends at the end.
  selectedColumn_ = -1;
  load.Run([&] { SetUpTabs(kEditTableTabs); });
}

void frmEditTable::BuildTableTab(QWidget* frame) {
  frame->resize(540, 320);
  auto* name = new QLineEdit(frame);
  name->setObjectName("txtName");
  name->setGeometry(10, 30, 320, 24);
  NewLabel("Table Definition &Name", frame, {10, 10, 320, 18})->setBuddy(name);
  SelectAllOnFocus(name);
  auto* style = new QComboBox(frame);
  style->setObjectName("dlstStyle");
  style->setGeometry(10, 90, 320, 24);
  NewLabel("Base St&yle", frame, {10, 70, 320, 18})->setBuddy(style);
  const char* const dims[2] = {"&Offset from left margin", "Space bet&ween columns"};
  for (int i = 0; i < 2; ++i) {
    // i 0 is the left-margin offset and i 1 the column gap; both boxes are framed when the Table
    // tab paints.
    QLineEdit* box = AddSpinPair(frame, "txtDim", "scrDim", i, EmptyUMParams, {200, 140 + 40 * i, 100, 24});
    NewLabel(dims[i], frame, {10, 143 + 40 * i, 185, 18})->setBuddy(box);
    spinBoxes_[tabletab::Table].push_back(box);
  }
  // ShowTotalWidth reads this gap box to add one gap between each pair of columns.
  txtGap_ = ctl<QLineEdit>(frame, "txtDim", 1);
}

void frmEditTable::BuildColumnsTab(QWidget* frame) {
  frame->resize(540, 320);
  lstColumns_ = new QListWidget(frame);
  lstColumns_->setObjectName("lstColumns");
  lstColumns_->setGeometry(10, 28, 330, 250);
  NewLabel("Columns", frame, {10, 8, 200, 18})->setBuddy(lstColumns_);
  lblTotalWidth_ = NewLabel("", frame, {10, 284, 330, 20});
  lblTotalWidth_->setObjectName("lblTotalWidth");
  txtColName_ = new QLineEdit(frame);
  txtColName_->setObjectName("txtColName");
  txtColName_->setGeometry(355, 28, 175, 24);
  NewLabel("&Column Name", frame, {355, 8, 175, 18})->setBuddy(txtColName_);
  SelectAllOnFocus(txtColName_);
  // Index -1 gives the plain names txtColWidth and scrColWidth.
  txtColWidth_ = AddSpinPair(frame, "txtColWidth", "scrColWidth", -1, EmptyUMParams, {355, 78, 100, 24});
  NewLabel("&Width", frame, {355, 58, 175, 18})->setBuddy(txtColWidth_);
  spinBoxes_[tabletab::Columns].push_back(txtColWidth_);
  dlstColAlign_ = NewList("dlstColAlign", -1, frame, {355, 128, 175, 24}, ParAlignmentNames);
  NewLabel("&Alignment", frame, {355, 108, 175, 18})->setBuddy(dlstColAlign_);
  const char* const captions[4] = {"&Add Col", "&Delete Col", "Move &Up", "Move &Down"};
  for (int i = colcmd::Add; i <= colcmd::MoveDown; ++i) {
    // Two buttons per row: i % 2 picks the column and i / 2 the row. Add and Delete sit on top,
    // Move Up at (355, 200) and Move Down at (445, 200).
    auto* button = NewButton(captions[i], "cmdCol", i, frame, {355 + 90 * (i % 2), 166 + 34 * (i / 2), 85, 28});
    QObject::connect(button, &QPushButton::clicked, this, [this, i] { cmdCol_Click(i); });
  }
  chkInstantEdit_ = NewCheck("&Instant Editing", "chkInstantEdit", -1, frame, {355, 240, 175, 22});

  // currentRowChanged covers keyboard moves. itemClicked re-shows a line that is clicked while
  // already current, which currentRowChanged does not report.
  QObject::connect(lstColumns_, &QListWidget::currentRowChanged, this, [this] { lstColumns_Click(); });
  QObject::connect(lstColumns_, &QListWidget::itemClicked, this, [this] { lstColumns_Click(); });
  QObject::connect(txtColName_, &QLineEdit::textChanged, this, [this] { ColumnControls_Change(); });
  QObject::connect(txtColWidth_, &QLineEdit::textChanged, this, [this] { ColumnControls_Change(); });
  QObject::connect(dlstColAlign_, &QComboBox::currentIndexChanged, this, [this] { ColumnControls_Change(); });
}

void frmEditTable::BuildRowTab(QWidget* frame, int r) {
  frame->resize(540, 320);
  // Header boxes belong to the Headers tab and body boxes to the Rows tab, so each spin pair is
  // framed on its own tab.
  const int tab = r == tablerow::Header ? tabletab::Headers : tabletab::Rows;
  auto* align = NewList("dlstAlignment", r, frame, {110, 10, 160, 24}, ParAlignmentNames);
  NewLabel("Ali&gnment:", frame, {10, 13, 95, 18})->setBuddy(align);
  auto* spacing = new QGroupBox("Spacing", frame);
  spacing->setGeometry(10, 46, 300, 150);
  const char* const captions[3] = {"Be&fore:", "Aft&er:", "&At:"};
  const int tops[3] = {24, 58, 116};
  for (int i = 0; i < 3; ++i) {
    // Indexes 3r + i keep the two rows' boxes apart: header 0 to 2, body 3 to 5.
    QLineEdit* box =
        AddSpinPair(spacing, "txtSpacing", "scrSpacing", 3 * r + i, kSpacingParam, {120, tops[i], 90, 24});
    NewLabel(captions[i], spacing, {10, tops[i] + 3, 105, 18})->setBuddy(box);
    spinBoxes_[static_cast<size_t>(tab)].push_back(box);
  }
  auto* rule = NewList("dlstLineSpacing", r, spacing, {120, 88, 120, 24}, LineSpacingRuleNames);
  NewLabel("&Line Spacing:", spacing, {10, 91, 105, 18})->setBuddy(rule);
  NewCheck("Allow ro&w to break across pages", "chkBreakRow", r, frame, {10, 206, 300, 22});
  // Kept by row so cmdRowFont_Click can centre the font label against its button.
  cmdRowFont_[static_cast<size_t>(r)] = NewButton("F&ont", "cmdRowFont", r, frame, {10, 244, 80, 28});
  auto* font = NewLabel("", frame, {100, 240, 420, 36});
  font->setObjectName(ControlName("lblRFont", r));
  lblRFont_[static_cast<size_t>(r)] = font;
  QObject::connect(cmdRowFont_[static_cast<size_t>(r)], &QPushButton::clicked, this,
                   [this, r] { cmdRowFont_Click(r); });
  // Only the header tab has the header-row count.
  if (r == tablerow::Header) {
    QLineEdit* rows =
        AddSpinPair(frame, "txtHeaderRows", "scrHeaderRows", -1, kHeaderRowsParam, {330, 78, 70, 24});
    NewLabel("N&umber of header rows", frame, {330, 56, 200, 18})->setBuddy(rows);
    spinBoxes_[tabletab::Headers].push_back(rows);
  }
}

void frmEditTable::BuildBordersTab(QWidget* frame) {
  frame->resize(540, 320);
  lstBorders_ = new QListWidget(frame);
  lstBorders_->setObjectName("lstBorders");
  lstBorders_->setGeometry(10, 10, 520, 140);
  dlstBorderStyle_ = NewList("dlstBorderStyle", -1, frame, {90, 162, 150, 24}, BorderStyleNames);
  NewLabel("St&yle:", frame, {10, 165, 75, 18})->setBuddy(dlstBorderStyle_);
  dlstLineThickness_ = NewList("dlstLineThickness", -1, frame, {90, 196, 150, 24}, BorderThicknessNames);
  NewLabel("Th&ickness", frame, {10, 199, 75, 18})->setBuddy(dlstLineThickness_);
  txtBorderThickness_ = AddSpinPair(frame, "txtBorderThickness", "scrBorderThickness", -1, kBorderThicknessParam,
                                    {90, 230, 90, 24});
  spinBoxes_[tabletab::Borders].push_back(txtBorderThickness_);
  NewButton("C&olor...", "cmdBorderColor", -1, frame, {10, 266, 75, 28});
  lblBorderColor_ = NewTableSwatch("lblBorderColor", -1, frame, {90, 268, 60, 24});
  const char* const edges[kEdges] = {"&Left", "Ri&ght", "To&p", "Botto&m"};
  auto* edgeBox = new QGroupBox("Edges", frame);
  edgeBox->setGeometry(270, 158, 260, 80);
  for (int i = 0; i < kEdges; ++i)
    chkEdge_[static_cast<size_t>(i)] = NewCheck(edges[i], "chkEdge", i, edgeBox, {10 + 120 * (i % 2), 22 + 26 * (i / 2), 110, 22});
  chkBorderEmpty_ = NewCheck("&Draw borders on empty cells", "chkBorderEmpty", -1, frame, {270, 250, 260, 22});

  QObject::connect(lstBorders_, &QListWidget::currentRowChanged, this, [this] { lstBorders_Click(); });
  QObject::connect(lstBorders_, &QListWidget::itemClicked, this, [this] { lstBorders_Click(); });
  QObject::connect(dlstBorderStyle_, &QComboBox::currentIndexChanged, this, [this] { BorderControls_Change(); });
  // A thickness choice both enables or disables the custom-thickness box and rewrites the current
  // border line.
  QObject::connect(dlstLineThickness_, &QComboBox::currentIndexChanged, this, [this] {
    ShowThicknessBox();
    BorderControls_Change();
  });
  QObject::connect(txtBorderThickness_, &QLineEdit::textChanged, this, [this] { BorderControls_Change(); });
  for (QCheckBox* box : chkEdge_)
    QObject::connect(box, &QCheckBox::toggled, this, [this] { BorderControls_Change(); });
  QObject::connect(chkBorderEmpty_, &QCheckBox::toggled, this, [this] { BorderControls_Change(); });
  // The line is rewritten only when PickLabelColor returns nonzero; a zero result leaves the
  // border line as it was.
  QObject::connect(ctl<QPushButton>(frame, "cmdBorderColor"), &QPushButton::clicked, this, [this] {
    if (PickLabelColor(lblBorderColor_, 1) != 0) BorderControls_Change();
  });
  // After the fill, the thickness list's index is not 3, so the box and its scroll bar start
  // disabled.
  ShowThicknessBox();
}

void frmEditTable::BuildShadingTab(QWidget* frame) {
  frame->resize(540, 320);
  lstShades_ = new QListWidget(frame);
  lstShades_->setObjectName("lstShades");
  lstShades_->setGeometry(10, 10, 520, 140);
  auto* style = new QGroupBox("Shading Style", frame);
  style->setGeometry(10, 158, 300, 120);
  const char* const options[kShadeOptions] = {"&None", "Sh&ading", "&Pattern"};
  for (int i = shadeopt::None; i <= shadeopt::Pattern; ++i) {
    auto* opt = new QRadioButton(options[i], style);
    opt->setObjectName(ControlName("optShading", i));
    opt->setGeometry(10, 22 + 32 * i, 100, 22);
    optShading_[static_cast<size_t>(i)] = opt;
    QObject::connect(opt, &QRadioButton::clicked, this, [this, i] { optShading_Click(i); });
  }
  // percents views the strings in percentTexts, which must stay alive until NewList has copied
  // them into the combo box. Entry k reads 5k percent; for example, k 3 gives "15% Shaded".
  std::array<std::string_view, kPercentEntries> percents;
  std::array<std::string, kPercentEntries> percentTexts;
  for (int k = 0; k < kPercentEntries; ++k) {
    percentTexts[static_cast<size_t>(k)] = std::to_string(5 * k) + "% Shaded";
    percents[static_cast<size_t>(k)] = percentTexts[static_cast<size_t>(k)];
  }
  dlstPattern_[shadeopt::Percent] = NewList("dlstPattern", shadeopt::Percent, style, {120, 52, 170, 24}, percents);
  dlstPattern_[shadeopt::Pattern] =
      NewList("dlstPattern", shadeopt::Pattern, style, {120, 84, 170, 24}, ShadingPatternNames);
  // Neither list has a choice until a region's shading or an option gives it one.
  for (int i = shadeopt::Percent; i <= shadeopt::Pattern; ++i) dlstPattern_[static_cast<size_t>(i)]->setCurrentIndex(-1);
  auto* colors = new QGroupBox("Color", frame);
  colors->setGeometry(320, 158, 210, 120);
  const char* const buttons[2] = {"&Foreground", "Backgroun&d"};
  for (int i = 0; i < 2; ++i) {
    auto* button = NewButton(buttons[i], "cmdShadeColor", i, colors, {10, 24 + 44 * i, 100, 28});
    lblShadeColor_[static_cast<size_t>(i)] = NewTableSwatch("lblShadeColor", i, colors, {120, 26 + 44 * i, 70, 24});
    QObject::connect(button, &QPushButton::clicked, this, [this, i] {
      if (PickLabelColor(lblShadeColor_[static_cast<size_t>(i)], 1) != 0) ShadeControls_Change();
    });
  }
  QObject::connect(lstShades_, &QListWidget::currentRowChanged, this, [this] { lstShades_Click(); });
  QObject::connect(lstShades_, &QListWidget::itemClicked, this, [this] { lstShades_Click(); });
  for (int i = shadeopt::Percent; i <= shadeopt::Pattern; ++i) {
    QComboBox* list = dlstPattern_[static_cast<size_t>(i)];
    QObject::connect(list, &QComboBox::currentIndexChanged, this, [this] { ShadeControls_Change(); });
    // Focusing a pattern list checks its radio button. setChecked does not emit clicked, so
    // optShading_Click does not run, and the line changes only when the list's choice does.
    OnFocusChange(
        list, [this, i] { optShading_[static_cast<size_t>(i)]->setChecked(true); }, [] {});
  }
}

// ---------------------------------------------------------------- columns

void frmEditTable::lstColumns_Click() {
  // Shows the current column line in the name, width and alignment controls and makes it the line
  // that Delete, Move and instant editing act on.
  const int row = lstColumns_->currentRow();
  // A row of -1, as after Delete clears the current row, leaves both the controls and the
  // selection untouched.
  if (row < 0) return;
  selectedColumn_ = row;
  RunStep("frmEditTable.GetPut_ColListItemToControls", [&] {
    // The guard stops the change signals from these setters from rewriting the line through
    // ColumnControls_Change.
    guard_ = true;
    const TableColumn column = ColumnFromLine(S(lstColumns_->item(row)->text()));
    txtColName_->setText(Q(column.Name));
    // The width is kept in kSetting units and formatted for display by UMString.
    txtColWidth_->setText(Q(UMString(column.Width, unit::kSetting)));
    ShowCode(dlstColAlign_, column.Alignment);
    guard_ = false;
  });
  // Cleared again outside the step, so a step ended by a failure cannot leave the guard set and
  // silence every change handler.
  guard_ = false;
}

std::string frmEditTable::ColumnLineFromControls() const {
  TableColumn column;
  column.Name = S(txtColName_->text());
  column.Width = UMValue(S(txtColWidth_->text()), unit::kSetting);
  // With no alignment chosen the index is -1, which is stored as code 0.
  column.Alignment = std::max(0, dlstColAlign_->currentIndex());
  std::string line;
  // Action 0 writes the column into line; ColumnFromLine does the reverse.
  GetPut_ColumnToString(0, line, column);
  return line;
}

void frmEditTable::ColumnControls_Change() {
  // Changes rewrite the selected line only with Instant Editing checked, and never while a line is
  // being shown.
  if (guard_ || !chkInstantEdit_->isChecked()) return;
  // Checked against the current count before the item is touched.
  if (selectedColumn_ < 0 || selectedColumn_ >= lstColumns_->count()) return;
  lstColumns_->item(selectedColumn_)->setText(Q(ColumnLineFromControls()));
  ShowTotalWidth();
}

void frmEditTable::cmdCol_Click(int index) {
  RunStep("frmEditTable.cmdCol_Click", [&] {
    const int count = lstColumns_->count();
    const bool selected = selectedColumn_ >= 0 && selectedColumn_ < count;
    switch (index) {
      case colcmd::Add:
        // At kMaxTableColumns the message is shown, nothing is added and the total width is not
        // refreshed.
        if (count >= kMaxTableColumns) {
          platform::MsgBox(kTooManyColumns, platform::mb::kExclamation, "Edit Table Definition");
          return;
        }
        // The new line copies what the controls show. It goes after the selected line, or at the
        // end when none is selected, and the selection does not move to it.
        lstColumns_->insertItem(selected ? selectedColumn_ + 1 : count, Q(ColumnLineFromControls()));
        break;
      case colcmd::Delete: {
        if (!selected) return;
        // Signals are blocked so that removing the item cannot move the current row and show a
        // neighbouring line through lstColumns_Click.
        const QSignalBlocker block(lstColumns_);
        delete lstColumns_->takeItem(selectedColumn_);
        // With no current line, the controls keep the deleted column's values until another line
        // is clicked.
        lstColumns_->setCurrentRow(-1);
        lstColumns_->clearSelection();
        selectedColumn_ = -1;
        break;
      }
      case colcmd::MoveUp:
      case colcmd::MoveDown: {
        // For example, selection 2 with Move Up gives target 1; a target outside 0 to count - 1
        // does nothing.
        const int target = selectedColumn_ + (index == colcmd::MoveUp ? -1 : 1);
        if (!selected || target < 0 || target >= count) return;
        {
          // Blocked only for the take and the insert, so the row changes in between show no other
          // line.
          const QSignalBlocker block(lstColumns_);
          QListWidgetItem* item = lstColumns_->takeItem(selectedColumn_);
          lstColumns_->insertItem(target, item);
        }
        // Unblocked, this fires currentRowChanged, so lstColumns_Click shows the moved line and
        // also sets selectedColumn_ to target.
        lstColumns_->setCurrentRow(target);
        selectedColumn_ = target;
        break;
      }
      default:
        return;
    }
    ShowTotalWidth();
  });
}

void frmEditTable::ShowTotalWidth() {
  std::vector<std::string> lines;
  // The sum comes from the list text, so it includes instant edits already written into the lines.
  for (int i = 0; i < lstColumns_->count(); ++i) lines.push_back(S(lstColumns_->item(i)->text()));
  // The gap is read from the Table tab's box on each call, in kSetting units.
  lblTotalWidth_->setText(Q(TotalWidthText(lines, UMValue(S(txtGap_->text()), unit::kSetting))));
}

// ---------------------------------------------------------------- borders

void frmEditTable::lstBorders_Click() {
  // Shows the current region's border in the shared controls under the guard, as lstColumns_Click
  // does for columns.
  const int row = lstBorders_->currentRow();
  if (row < 0) return;
  RunStep("frmEditTable.GetPut_BorderListItemToControls", [&] {
    guard_ = true;
    std::string line = S(lstBorders_->item(row)->text());
    Border border;
    GetPut_BorderToString(1, line, border);
    ShowCode(dlstBorderStyle_, border.Style);
    // Thickness codes 0 to 2 are list entries. Code 3 and above means the fourth entry, with the
    // rest in the box; for example, code 7 shows entry 3 with 4 in the box.
    if (border.Thickness >= 3) {
      dlstLineThickness_->setCurrentIndex(3);
      PutInitialValue(border.Thickness - 3, txtBorderThickness_);
    } else {
      ShowCode(dlstLineThickness_, border.Thickness);
    }
    // Called directly because currentIndexChanged does not fire when the list already shows this
    // entry.
    ShowThicknessBox();
    for (int i = 0; i < kEdges; ++i) chkEdge_[static_cast<size_t>(i)]->setChecked(border.Edges[static_cast<size_t>(i)] != 0);
    // Action 0 shows the stored colour in the swatch.
    GetPut_ColorToLabel(0, lblBorderColor_, border.Color);
    chkBorderEmpty_->setChecked(border.Empty != 0);
    guard_ = false;
  });
  guard_ = false;
}

void frmEditTable::ShowThicknessBox() {
  const bool specify = dlstLineThickness_->currentIndex() == 3;
  txtBorderThickness_->setEnabled(specify);
  if (QScrollBar* bar = SpinBar(txtBorderThickness_)) bar->setEnabled(specify);
}

void frmEditTable::BorderControls_Change() {
  // Rebuilds the current region's line from the controls. Nothing happens with no current row, or
  // while a line is being shown.
  const int row = lstBorders_->currentRow();
  if (guard_ || row < 0 || row >= lstBorders_->count()) return;
  std::string line = S(lstBorders_->item(row)->text());
  Border border;
  GetPut_BorderToString(1, line, border);  // keeps what the controls do not show
  border.Style = std::max(0, dlstBorderStyle_->currentIndex());
  border.Thickness = std::max(0, dlstLineThickness_->currentIndex());
  // The inverse of lstBorders_Click: the box's point value plus 3, so 4 points gives code 7.
  if (border.Thickness == 3) border.Thickness = UMValue(S(txtBorderThickness_->text()), unit::Point) + 3;
  // EdgeCount is recounted from the four boxes rather than kept from the parsed line.
  border.EdgeCount = 0;
  for (int i = 0; i < kEdges; ++i) {
    border.Edges[static_cast<size_t>(i)] = chkEdge_[static_cast<size_t>(i)]->isChecked() ? 1 : 0;
    border.EdgeCount += border.Edges[static_cast<size_t>(i)];
  }
  GetPut_ColorToLabel(1, lblBorderColor_, border.Color);
  border.Empty = chkBorderEmpty_->isChecked() ? 1 : 0;
  // RegionBorderLine puts this row's region name in front of the border text.
  lstBorders_->item(row)->setText(Q(RegionBorderLine(row, border)));
}

// ---------------------------------------------------------------- shading

void frmEditTable::lstShades_Click() {
  const int row = lstShades_->currentRow();
  // Unlike the other list handlers, this one also returns at once while the guard is set.
  if (row < 0 || guard_) return;
  RunStep("frmEditTable.GetPut_ShadeListItemToControls", [&] {
    guard_ = true;
    std::string line = S(lstShades_->item(row)->text());
    SelectShading shading;
    GetPut_SelectShadingToString(1, line, shading);
    // Out-of-range kinds from the line are clamped, so kind 5 shows as Pattern and -1 as None.
    const int kind = std::clamp(shading.Shading.Kind, shadeopt::None, shadeopt::Pattern);
    optShading_[static_cast<size_t>(kind)]->setChecked(true);
    int32_t fore = shading.Shading.ForeColor, back = shading.Shading.BackColor;
    // None clears both lists' choices and shows colour 0 in both swatches, whatever colours the
    // line holds.
    if (kind == shadeopt::None) {
      for (int i = shadeopt::Percent; i <= shadeopt::Pattern; ++i) dlstPattern_[static_cast<size_t>(i)]->setCurrentIndex(-1);
      fore = back = 0;
    } else {
      // Only the list for the line's kind changes; the other list keeps whatever it showed before.
      ShowCode(dlstPattern_[static_cast<size_t>(kind)], shading.Shading.Value);
    }
    GetPut_ColorToLabel(0, lblShadeColor_[0], fore);
    GetPut_ColorToLabel(0, lblShadeColor_[1], back);
    guard_ = false;
  });
  guard_ = false;
}

void frmEditTable::optShading_Click(int index) {
  // Picking Percent or Pattern while its list has no choice selects the first entry. That list's
  // signal is blocked, so the line is rewritten only once, below.
  if (index != shadeopt::None) {
    QComboBox* list = dlstPattern_[static_cast<size_t>(index)];
    if (list->currentIndex() < 0) {
      const QSignalBlocker block(list);
      list->setCurrentIndex(0);
    }
  }
  ShadeControls_Change();
}

void frmEditTable::ShadeControls_Change() {
  const int row = lstShades_->currentRow();
  if (guard_ || row < 0 || row >= lstShades_->count()) return;
  // Unlike BorderControls_Change, the shading is built fresh rather than parsed from the line, so
  // every field comes from the controls and the row.
  SelectShading shading;
  shading.Region = row;
  int kind = shadeopt::None;
  // The buttons are exclusive, so at most one is checked; with none checked, kind stays None.
  for (int i = shadeopt::None; i <= shadeopt::Pattern; ++i)
    if (optShading_[static_cast<size_t>(i)]->isChecked()) kind = i;
  shading.Shading.Kind = kind;
  // Value is set only for Percent and Pattern, from that kind's list, and no choice is stored as
  // 0.
  if (kind != shadeopt::None) shading.Shading.Value = std::max(0, dlstPattern_[static_cast<size_t>(kind)]->currentIndex());
  GetPut_ColorToLabel(1, lblShadeColor_[0], shading.Shading.ForeColor);
  GetPut_ColorToLabel(1, lblShadeColor_[1], shading.Shading.BackColor);
  std::string line;
  GetPut_SelectShadingToString(0, line, shading);
  lstShades_->item(row)->setText(Q(line));
}

// ---------------------------------------------------------------- row fonts

void frmEditTable::cmdRowFont_Click(int r) {
  // Opens the font editor on the font shown in this row's label. Only on OK does the label change
  // and get marked as chosen.
  QLabel* label = lblRFont_[static_cast<size_t>(r)];
  QPushButton* button = cmdRowFont_[static_cast<size_t>(r)];
  SFont font;
  GetPut_FontToLabel(1, font, label);
  // The font editor's remembered window slot is saved here and restored at the end, so opening the
  // editor from this dialog leaves that setting unchanged.
  const WindowStatus fontSlot = CurrentSettings().Windows[kEditFontSlot];
  std::unique_ptr<DialogBase> editor(LoadEditFont(this));
  if (editor) {
    const WindowPlacement here = PlacementOf(this);
    // Placed near this dialog's top-left corner.
    PositionFormNearPoint(here.Left, here.Top, editor.get());
    GetPut_FontToForm(0, font, *editor);
    if (editor->ShowModal()) {
      GetPut_FontToForm(1, font, *editor);
      GetPut_FontToLabel(0, font, label);
      // Once set, the property stays true; nothing in this dialog clears it.
      label->setProperty(kRowFontChosen, true);
      // Re-centres the label on the button. With the button at y 244 and height 28, a label 36
      // high goes to y 258 - 18 = 240.
      label->move(label->x(), button->y() + button->height() / 2 - label->height() / 2);
    }
    // Unload runs before the unique_ptr deletes the dialog.
    editor->Unload();
    editor.reset();
  }
  // Restored on every path, including when LoadEditFont gave nullptr or the editor was cancelled.
  CurrentSettings().Windows[kEditFontSlot] = fontSlot;
}

// ---------------------------------------------------------------- painting

void frmEditTable::FormPaint(QPainter& painter) {
  // Frames the spin pairs of the current tab only. A tab index outside 0 to 5 draws nothing,
  // including a negative one that the cast turns large.
  const auto tab = static_cast<size_t>(CurrentTab());
  if (tab >= spinBoxes_.size()) return;
  for (QLineEdit* box : spinBoxes_[tab]) DrawEtchedBox(painter, this, box, SpinBar(box));
}

}  // namespace

// The constructor does the whole load, so this always returns a new dialog ready to show.
DialogBase* LoadEditTable(QWidget* parent) { return new frmEditTable(parent); }

}  // namespace kelm
