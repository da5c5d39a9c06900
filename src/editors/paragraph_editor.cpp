// The paragraph editor: its controls, the spin pairs, the border and shading
// choices and the composing of tab stops. The transfer of a paragraph format lives
// in paragraph_transfer.cpp.
#include "editors/paragraph_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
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
#include <string>

#include "app/utility_styles.h"
#include "app/winpos.h"
#include "core/errhandl.h"
#include "editors/form_values.h"
#include "editors/paragraph_form.h"
#include "editors/spin_field.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "template/list_lines.h"
#include "template/units.h"
#include "template/vocabulary.h"
#include "editors/form_controls.h"

namespace kelm {

namespace {

// The tab captions, split at "|" by SetUpTabs, in the order of the paraform::tab indexes under
// which the constructor adds the frames.
constexpr const char* kParagraphTabs = "Spacing|Pagination|Borders|Shading|Tabs";
// The shade list gets kShadePercentSteps + 1 entries, so entry n reads 5 × n percent: entry 0 is
// "0% Shaded" and entry 20 is "100% Shaded".
constexpr int kShadePercentSteps = 20;  // 0% to 100% in steps of 5

// Caption i labels txtIndent(i); GetPut_ParStyleToForm pairs 0, 1 and 2 with IndentLeft,
// IndentRight and IndentFirst.
const char* const kIndentCaptions[3] = {"&Left:", "&Right:", "&First Line:"};
// Caption i labels txtSpacing(i), which holds SpaceBefore, SpaceAfter and LineSpacing in that
// order.
const char* const kSpacingCaptions[3] = {"Bef&ore:", "Aft&er:", "&At:"};
// Box i is chkPaginate(i), which moves Pagination[i] of the paragraph format.
const char* const kPaginateCaptions[4] = {"&Widow/Orphan control", "&Keep lines together", "Keep with ne&xt",
                                          "P&age break before"};
// Box i is chkEdge(i), which moves Border.Edges[i].
const char* const kEdgeCaptions[4] = {"Le&ft", "&Right", "T&op", "Botto&m"};
// The option buttons take the paraform::shade indexes, so the checked button's index is the stored
// Shading.Kind.
const char* const kShadingCaptions[3] = {"&None", "Sh&ade", "Patte&rn"};
const char* const kShadeOffsetCaptions[2] = {"&Left/Right", "T&op/Bottom"};
const char* const kShadeColorCaptions[2] = {"&Foreground", "Bac&kground"};
// A button's index is the code kept in TabStop.Alignment; the leader buttons below do the same for
// TabStop.Leader.
const char* const kTabAlignCaptions[5] = {"Le&ft", "&Center", "&Right", "&Decimal", "B&ar"};
const char* const kTabLeaderCaptions[4] = {"&1 None", "&2 ..........", "&3 ------------", "&4 ______"};
// Button i takes the paraform::tabcmd index i, which cmdTabs_Click dispatches on.
const char* const kTabButtonCaptions[3] = {"S&et", "C&lear", "Clear All"};

// The columns of the tab-stop list (twips from its left edge): alignment, leader.
constexpr int32_t kTabListColumns[2] = {960, 1860};

using cp1252::Q;
using cp1252::S;

// Adds the names in array order, so an entry's index equals the code that PutIndex and GetIndex
// move.
template <size_t N>
void FillList(QComboBox* list, const std::array<std::string_view, N>& names) {
  for (const auto& name : names) list->addItem(Q(std::string(name)));
}

using formctl::NewLabel;
// The list is not editable, so its current index is either -1 (nothing chosen) or a real entry.
QComboBox* NewDropList(const QString& name, QWidget* parent, const QRect& geometry) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setEditable(false);
  list->setGeometry(geometry);
  return list;
}

QGroupBox* NewFrame(const QString& caption, QWidget* parent, const QRect& geometry) {
  auto* frame = new QGroupBox(caption, parent);
  frame->setGeometry(geometry);
  return frame;
}

// A swatch shows a colour through its filled background. It starts with the caption "Auto" until a
// colour is put into it.
QLabel* NewSwatch(const QString& name, QWidget* parent, const QRect& geometry) {
  auto* swatch = new QLabel("Auto", parent);
  swatch->setObjectName(name);
  swatch->setAlignment(Qt::AlignCenter);
  swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  swatch->setAutoFillBackground(true);
  swatch->setGeometry(geometry);
  return swatch;
}

// Checks exactly one button of a group: a value with no button checks none.
template <size_t N>
void CheckOnly(const std::array<QRadioButton*, N>& group, int32_t value) {
  // Auto-exclusive buttons refuse to uncheck the checked one. Exclusivity is turned off while each
  // button is set, so a value with no button can leave all of them unchecked, and it is turned
  // back on so clicks stay exclusive. With five buttons, a value of 7 checks none.
  for (size_t i = 0; i < N; ++i) {
    group[i]->setAutoExclusive(false);
    group[i]->setChecked(static_cast<int32_t>(i) == value);
    group[i]->setAutoExclusive(true);
  }
}

// The paragraph dialog. GetPut_ParStyleToForm finds its controls by object name and index, so
// every name given in the Build methods must match a name looked up in paragraph_transfer.cpp. The
// class is only reachable through LoadEditParagraph.
class frmEditParagraph : public DialogBase {
 public:
  explicit frmEditParagraph(QWidget* parent);

 protected:
  void FormPaint(QPainter& painter) override;

 private:
  void BuildSpacing(QWidget* frame);
  void BuildPagination(QWidget* frame);
  void BuildBorders(QWidget* frame);
  void BuildShading(QWidget* frame);
  void BuildTabs(QWidget* frame);

  // These are the handlers wired in the Build methods. The tab-stop handlers keep the Set, Clear
  // and Clear All buttons in step with the text box and the list.
  void dlstLineThickness_Click();
  void optShading_Click(int index);
  void txtTabstop_Change();
  void optTabAlign_Click(int index);
  void optTabLeader_Click(int index);
  void lstTabstops_Click();
  void cmdTabs_Click(int index);
  void SetTabStop();
  void ClearTabStop();
  void ClearAllTabStops();

  // The spin boxes are made by AddSpinPair under an index, so the transfer code finds them as
  // txtIndent(0..2) and txtSpacing(0..2).
  std::array<QLineEdit*, 3> txtIndent_{}, txtSpacing_{};
  QLineEdit* txtBorderThickness_ = nullptr;
  QLineEdit* txtBorderOffset_ = nullptr;
  std::array<QLineEdit*, 2> txtShadeOffset_{};
  QComboBox* dlstLineThickness_ = nullptr;
  std::array<QRadioButton*, 3> optShading_{};
  // Slot 0 (None) stays null; only the Percent and Pattern slots are built, so any access must
  // keep to indexes 1 and 2.
  std::array<QComboBox*, 3> dlstPattern_{};  // (1) shade, (2) pattern
  QLineEdit* txtTabstop_ = nullptr;
  QListWidget* lstTabstops_ = nullptr;
  std::array<QRadioButton*, 5> optTabAlign_{};
  std::array<QRadioButton*, 4> optTabLeader_{};
  std::array<QPushButton*, 3> cmdTabs_{};

  // Set copies the alignment and leader from here. Clicking a list line overwrites it with that
  // line's values, so the next Set reuses them unless another option button is clicked.
  TabStop composing_;             // the tab stop being composed
  bool showingSelection_ = false;  // set while a list entry is shown in the option buttons
};

// The build runs first, then the window slot is restored, and the tab strip is set up last, once
// every frame has been added.
frmEditParagraph::frmEditParagraph(QWidget* parent)
    : DialogBase(parent, "frmEditParagraph", kEditParagraphSlot, kEditParagraphHelp) {
  setWindowTitle("Paragraph");
  UseFixedBorder();
  Steps steps("frmEditParagraph.Form_Load");
  steps.Run([&] {
    BuildSpacing(AddTabFrame(paraform::tab::Spacing));
    BuildPagination(AddTabFrame(paraform::tab::Pagination));
    BuildBorders(AddTabFrame(paraform::tab::Borders));
    BuildShading(AddTabFrame(paraform::tab::Shading));
    BuildTabs(AddTabFrame(paraform::tab::Tabs));
    AddOKCancelHelp();
    // Every Build geometry fits inside this 440 × 232 area: the right-most edges end at 430 and
    // the deepest control, the tab list, ends at 58 + 166 = 224.
    LayOutTabbedDialog(QSize(440, 232));
  });
  steps.Run([&] { RestoreWindowSlot(); });
  steps.Run([&] { SetUpTabs(kParagraphTabs); });
}

void frmEditParagraph::BuildSpacing(QWidget* frame) {
  auto* alignment = NewDropList("dlstAlignment", frame, QRect(95, 10, 130, 24));
  FillList(alignment, ParAlignmentNames);
  NewLabel("Ali&gnment:", frame, QRect(10, 12, 85, 20), alignment);

  // The first UMParam field is a unit plus one, as ReadSpinLength undoes it. The indent boxes give
  // 0, so they read text in the unit of the setting; the spacing boxes give Point + 1, so they
  // read text in points.
  const UMParam indent{0, 0, -1, 0};
  const UMParam spacing{unit::Point + 1, 10, 0, 0};
  auto* indentation = NewFrame("Indentation", frame, QRect(10, 44, 205, 124));
  auto* spacingFrame = NewFrame("Spacing", frame, QRect(225, 44, 205, 156));
  for (int i = 0; i < 3; ++i) {
    // Rows are 32 apart, giving tops at 28, 60 and 92; the last row ends at 116, inside the
    // 124-high frame.
    const int top = 28 + 32 * i;
    txtIndent_[i] = AddSpinPair(indentation, "txtIndent", "scrIndent", i, indent, QRect(100, top, 72, 24));
    NewLabel(kIndentCaptions[i], indentation, QRect(10, top + 2, 88, 20), txtIndent_[i]);
  }
  auto* lineSpacing = NewDropList("dlstLineSpacing", spacingFrame, QRect(100, 92, 92, 24));
  FillList(lineSpacing, LineSpacingRuleNames);
  NewLabel("Li&ne Spacing:", spacingFrame, QRect(10, 94, 88, 20), lineSpacing);
  // Top 92 is skipped because the line-spacing list sits there, between "After" and "At".
  const int spacingTops[3] = {28, 60, 124};
  for (int i = 0; i < 3; ++i) {
    txtSpacing_[i] =
        AddSpinPair(spacingFrame, "txtSpacing", "scrSpacing", i, spacing, QRect(100, spacingTops[i], 72, 24));
    NewLabel(kSpacingCaptions[i], spacingFrame, QRect(10, spacingTops[i] + 2, 88, 20), txtSpacing_[i]);
  }
}

void frmEditParagraph::BuildPagination(QWidget* frame) {
  for (int i = 0; i < 4; ++i) {
    auto* box = new QCheckBox(kPaginateCaptions[i], frame);
    box->setObjectName(ControlName("chkPaginate", i));
    box->setGeometry(16, 14 + 28 * i, 300, 22);
  }
  // These two boxes are disabled, so they only show the flags that GetPut_ParStyleToForm moves in
  // and then carry back.
  const char* const names[2] = {"chkNoLineNumbers", "chkNoHyphenate"};
  const char* const captions[2] = {"S&uppress line numbers", "&Don't hyphenate"};
  for (int i = 0; i < 2; ++i) {
    auto* box = new QCheckBox(captions[i], frame);
    box->setObjectName(names[i]);
    box->setGeometry(16, 132 + 28 * i, 300, 22);
    box->setEnabled(false);
  }
}

void frmEditParagraph::BuildBorders(QWidget* frame) {
  auto* style = NewDropList("dlstBorderStyle", frame, QRect(120, 10, 130, 24));
  FillList(style, BorderStyleNames);
  NewLabel("&Line Style:", frame, QRect(10, 12, 108, 20), style);

  dlstLineThickness_ = NewDropList("dlstLineThickness", frame, QRect(120, 44, 100, 24));
  FillList(dlstLineThickness_, BorderThicknessNames);
  NewLabel("L&ine Thickness", frame, QRect(10, 46, 108, 20), dlstLineThickness_);
  txtBorderThickness_ = AddSpinPair(frame, "txtBorderThickness", "scrBorderThickness", -1,
                                    UMParam{unit::Point + 1, 25, 15, 0}, QRect(230, 44, 62, 24));
  // The handler is called once by hand, so that the thickness box starts disabled while the list
  // still has no entry chosen (index -1 is not kSpecifyThickness).
  connect(dlstLineThickness_, &QComboBox::currentIndexChanged, this, [this] { dlstLineThickness_Click(); });
  dlstLineThickness_Click();

  auto* color = new QPushButton("&Color...", frame);
  color->setObjectName("cmdBorderColor");
  color->setGeometry(10, 78, 100, 26);
  auto* swatch = NewSwatch("lblBorderColor", frame, QRect(120, 80, 60, 22));
  connect(color, &QPushButton::clicked, this, [swatch] { PickLabelColor(swatch, 1); });

  // GetPut_BorderToForm moves this box as plain text in the unit of the setting, not through these
  // spin parameters.
  txtBorderOffset_ = AddSpinPair(frame, "txtBorderOffset", "scrBorderOffset", -1,
                                 UMParam{unit::Point + 1, 100, 0, 0}, QRect(120, 114, 62, 24));
  NewLabel("Offset from te&xt", frame, QRect(10, 116, 108, 20), txtBorderOffset_);

  auto* empty = new QCheckBox("&Draw borders on empty paragraphs", frame);
  empty->setObjectName("chkBorderEmpty");
  empty->setGeometry(10, 150, 300, 22);

  auto* edges = NewFrame("Edges", frame, QRect(320, 4, 110, 136));
  for (int i = 0; i < 4; ++i) {
    auto* box = new QCheckBox(kEdgeCaptions[i], edges);
    box->setObjectName(ControlName("chkEdge", i));
    box->setGeometry(12, 24 + 26 * i, 90, 22);
  }
}

void frmEditParagraph::BuildShading(QWidget* frame) {
  auto* fill = NewFrame("Fill", frame, QRect(10, 4, 250, 122));
  const int tops[3] = {24, 56, 88};
  for (int i = 0; i < 3; ++i) {
    optShading_[i] = new QRadioButton(kShadingCaptions[i], fill);
    optShading_[i]->setObjectName(ControlName("optShading", i));
    optShading_[i]->setGeometry(12, tops[i], 80, 22);
    connect(optShading_[i], &QRadioButton::clicked, this, [this, i] { optShading_Click(i); });
  }
  // Only the Percent and Pattern kinds get a list, each one pixel above its option button. The
  // handler given to OnFocusChange checks that kind's button, so working in a list also picks its
  // kind.
  for (int k = paraform::shade::Percent; k <= paraform::shade::Pattern; ++k) {
    dlstPattern_[k] = NewDropList(ControlName("dlstPattern", k), fill, QRect(95, tops[k] - 1, 145, 24));
    OnFocusChange(dlstPattern_[k], [this, k] { optShading_[k]->setChecked(true); }, nullptr);
  }
  // Entry n is stored as the Value of a Percent shading; for example, a Value of 4 shows as "20%
  // Shaded".
  for (int n = 0; n <= kShadePercentSteps; ++n) dlstPattern_[paraform::shade::Percent]->addItem(QString("%1% Shaded").arg(5 * n));
  FillList(dlstPattern_[paraform::shade::Pattern], ShadingPatternNames);

  auto* offset = NewFrame("Offset from text", frame, QRect(270, 4, 160, 122));
  for (int i = 0; i < 2; ++i) {
    // The two boxes sit 48 apart at tops 42 and 90, each with its caption 20 pixels above it.
    txtShadeOffset_[i] = AddSpinPair(offset, "txtShadeOffset", "scrShadeOffset", i,
                                     UMParam{unit::Point + 1, 100, 0, 0}, QRect(14, 42 + 48 * i, 62, 24));
    NewLabel(kShadeOffsetCaptions[i], offset, QRect(12, 22 + 48 * i, 140, 18), txtShadeOffset_[i]);
  }

  auto* colors = NewFrame("Color", frame, QRect(10, 134, 420, 62));
  // Index 0 is the foreground and index 1 the background; the transfer code moves them as
  // Shading.ForeColor and Shading.BackColor.
  for (int i = 0; i < 2; ++i) {
    auto* button = new QPushButton(kShadeColorCaptions[i], colors);
    button->setObjectName(ControlName("cmdShadeColor", i));
    button->setGeometry(12 + 205 * i, 24, 100, 26);
    auto* swatch = NewSwatch(ControlName("lblShadeColor", i), colors, QRect(120 + 205 * i, 26, 60, 22));
    connect(button, &QPushButton::clicked, this, [swatch] { PickLabelColor(swatch, 1); });
  }
}

void frmEditParagraph::BuildTabs(QWidget* frame) {
  // The position box is plain text, not a spin box. Each edit re-decides whether Set is enabled.
  txtTabstop_ = new QLineEdit(frame);
  txtTabstop_->setObjectName("txtTabstop");
  txtTabstop_->setGeometry(10, 28, 190, 24);
  NewLabel("Tab st&op position", frame, QRect(10, 8, 190, 18), txtTabstop_);
  SelectAllOnFocus(txtTabstop_);
  connect(txtTabstop_, &QLineEdit::textChanged, this, [this] { txtTabstop_Change(); });

  lstTabstops_ = new QListWidget(frame);
  lstTabstops_->setObjectName("lstTabstops");
  lstTabstops_->setGeometry(10, 58, 190, 166);
  lstTabstops_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // This throwaway style only lays out the list's columns. Its tab stops are counted from slot 1,
  // as in every Tabs array here, so slots 1 and 2 hold the 960 and 1860 twip positions.
  Style columns;
  columns.Par.TabCount = 2;
  for (int i = 0; i < 2; ++i) columns.Par.Tabs[static_cast<size_t>(i + 1)].Position = kTabListColumns[i];
  SetTabStops(columns, lstTabstops_);
  // The handler is wired to both signals: a click on the row that is already current changes no
  // row, while keyboard moves change the row without a click.
  connect(lstTabstops_, &QListWidget::itemClicked, this, [this] { lstTabstops_Click(); });
  connect(lstTabstops_, &QListWidget::currentRowChanged, this, [this] { lstTabstops_Click(); });

  auto* alignment = NewFrame("Alignment", frame, QRect(210, 4, 100, 156));
  for (int i = 0; i < 5; ++i) {
    optTabAlign_[i] = new QRadioButton(kTabAlignCaptions[i], alignment);
    optTabAlign_[i]->setObjectName(ControlName("optTabAlign", i));
    optTabAlign_[i]->setGeometry(12, 22 + 26 * i, 84, 22);
    connect(optTabAlign_[i], &QRadioButton::clicked, this, [this, i] { optTabAlign_Click(i); });
  }
  auto* leader = NewFrame("Leader", frame, QRect(318, 4, 112, 130));
  for (int i = 0; i < 4; ++i) {
    optTabLeader_[i] = new QRadioButton(kTabLeaderCaptions[i], leader);
    optTabLeader_[i]->setObjectName(ControlName("optTabLeader", i));
    optTabLeader_[i]->setGeometry(10, 22 + 26 * i, 98, 22);
    connect(optTabLeader_[i], &QRadioButton::clicked, this, [this, i] { optTabLeader_Click(i); });
  }
  // The option buttons start on the default alignment and leader of a fresh TabStop.
  CheckOnly(optTabAlign_, composing_.Alignment);
  CheckOnly(optTabLeader_, composing_.Leader);

  // All three buttons start disabled. Set follows the text box, Clear follows the list selection,
  // and Clear All follows the list having lines.
  for (int i = 0; i < 3; ++i) {
    cmdTabs_[i] = new QPushButton(kTabButtonCaptions[i], frame);
    cmdTabs_[i]->setObjectName(ControlName("cmdTabs", i));
    cmdTabs_[i]->setGeometry(210 + 75 * i, 190, 70, 28);
    cmdTabs_[i]->setEnabled(false);
    connect(cmdTabs_[i], &QPushButton::clicked, this, [this, i] { cmdTabs_Click(i); });
  }
}

// Etched frames are drawn only around the spin boxes of the visible tab. The Pagination and Tabs
// tabs have no spin boxes and fall to the default case.
void frmEditParagraph::FormPaint(QPainter& painter) {
  const auto etch = [&](QLineEdit* box) { DrawEtchedBox(painter, this, box, SpinBar(box)); };
  switch (CurrentTab()) {
    case paraform::tab::Spacing:
      for (QLineEdit* box : txtIndent_) etch(box);
      for (QLineEdit* box : txtSpacing_) etch(box);
      break;
    case paraform::tab::Borders:
      etch(txtBorderThickness_);
      etch(txtBorderOffset_);
      break;
    case paraform::tab::Shading:
      for (QLineEdit* box : txtShadeOffset_) etch(box);
      break;
    default: break;
  }
}

// Only the entry at index kSpecifyThickness (3) enables the width box and its scroll bar. SpinBar
// may give null, hence the check.
void frmEditParagraph::dlstLineThickness_Click() {
  const bool specify = dlstLineThickness_->currentIndex() == paraform::kSpecifyThickness;
  txtBorderThickness_->setEnabled(specify);
  if (QScrollBar* bar = SpinBar(txtBorderThickness_)) bar->setEnabled(specify);
}

void frmEditParagraph::optShading_Click(int index) {
  // None (0) and any index outside 1..2 return here, which keeps the null slot 0 from being
  // touched.
  if (index < paraform::shade::Percent || index > paraform::shade::Pattern) return;
  // A kind with no entry chosen gets entry 0, so reading the kind back always finds a value; for
  // example, clicking Shade on an empty choice selects "0% Shaded".
  if (dlstPattern_[index]->currentIndex() < 0) dlstPattern_[index]->setCurrentIndex(0);
}

void frmEditParagraph::txtTabstop_Change() {
  // Set stays disabled while the text reads as 0 twips; SetTabStop checks the same value again.
  cmdTabs_[paraform::tabcmd::Set]->setEnabled(UMValue(S(txtTabstop_->text()), unit::kSetting) != 0);
}

void frmEditParagraph::optTabAlign_Click(int index) {
  // The choice is written to composing_ only when it is not coming from lstTabstops_Click showing
  // a line.
  if (!showingSelection_) composing_.Alignment = index;
}

void frmEditParagraph::optTabLeader_Click(int index) {
  if (!showingSelection_) composing_.Leader = index;
}

// Clear is enabled only while the current item is also selected. The line is parsed into
// composing_, position included, although SetTabStop replaces the position anyway.
void frmEditParagraph::lstTabstops_Click() {
  QListWidgetItem* item = lstTabstops_->currentItem();
  const bool selected = item && item->isSelected();
  cmdTabs_[paraform::tabcmd::Clear]->setEnabled(selected);
  if (!selected) return;
  std::string line = S(item->text());
  GetPut_TabStopToString(1, line, composing_);
  showingSelection_ = true;
  CheckOnly(optTabAlign_, composing_.Alignment);
  CheckOnly(optTabLeader_, composing_.Leader);
  showingSelection_ = false;
}

void frmEditParagraph::cmdTabs_Click(int index) {
  // The whole command runs as one step under this name. Indexes other than 0..2 do nothing.
  RunStep("frmEditParagraph.cmdTabs_Click", [&] {
    switch (index) {
      case paraform::tabcmd::Set: SetTabStop(); break;
      case paraform::tabcmd::Clear: ClearTabStop(); break;
      case paraform::tabcmd::ClearAll: ClearAllTabStops(); break;
      default: break;
    }
  });
}

// A position of 0 adds nothing. A full list shows a message and adds nothing. Otherwise the
// composed alignment and leader get the new position, and InsertTabStopLine puts the line in
// position order. Clearing the text disables Set through textChanged. Lines added here carry no
// shown tab-stop data, so the transfer code parses their text.
void frmEditParagraph::SetTabStop() {
  const int32_t position = UMValue(S(txtTabstop_->text()), unit::kSetting);
  if (position == 0) return;
  if (lstTabstops_->count() >= kMaxTabStops) {
    platform::MsgBox("A paragraph holds at most " + std::to_string(kMaxTabStops) +
                         " tab stops. Clear one before you set another.",
                     platform::mb::kOKOnly | platform::mb::kExclamation, "Paragraph");
    return;
  }
  TabStop tab = composing_;
  tab.Position = position;
  std::string line;
  GetPut_TabStopToString(0, line, tab);
  paraform::InsertTabStopLine(lstTabstops_, line);
  txtTabstop_->clear();
  cmdTabs_[paraform::tabcmd::ClearAll]->setEnabled(true);
}

// The removal needs a current row that is also selected. If the list empties, both clear buttons
// are disabled. Otherwise the same row, or the last row, is selected: removing row 4 of 5 leaves 4
// lines and selects row 3. The handler is called directly so the buttons refresh even when the row
// number does not change.
void frmEditParagraph::ClearTabStop() {
  const int row = lstTabstops_->currentRow();
  QListWidgetItem* item = lstTabstops_->currentItem();
  if (row < 0 || !item || !item->isSelected()) return;
  delete lstTabstops_->takeItem(row);
  const int count = lstTabstops_->count();
  if (count == 0) {
    cmdTabs_[paraform::tabcmd::Clear]->setEnabled(false);
    cmdTabs_[paraform::tabcmd::ClearAll]->setEnabled(false);
    return;
  }
  lstTabstops_->setCurrentRow(std::min(row, count - 1));
  lstTabstops_Click();
}

// Set is left to the text box, which this does not touch.
void frmEditParagraph::ClearAllTabStops() {
  lstTabstops_->clear();
  cmdTabs_[paraform::tabcmd::Clear]->setEnabled(false);
  cmdTabs_[paraform::tabcmd::ClearAll]->setEnabled(false);
}

}  // namespace

// The class sits in an unnamed namespace, so this is the only way for other files to create the
// dialog; the constructor's load steps have already run when it returns.
DialogBase* LoadEditParagraph(QWidget* parent) { return new frmEditParagraph(parent); }

}  // namespace kelm
