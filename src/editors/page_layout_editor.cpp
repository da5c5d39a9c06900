/*
 * Builds and runs the page-layout editor dialog. The constructor builds four tab frames (type and
 * name, margins, layout, numbering), then a load step fills and sorts the three default-style
 * lists, restores the window slot and sets up the tabs. GetPut_PageLayoutToForm moves a PageLayout
 * record into the controls (action 0) or back from them (action 1); it finds each control by name
 * and runs each transfer through its own steps.Run call. The paper-size list, the width and height
 * boxes and the orientation buttons keep each other in step. The syncingSize_ flag stops a change
 * one of them makes from coming back round through the others.
 */
#include "editors/page_layout_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "app/need_control.h"
#include "app/utility_styles.h"
#include "app/winpos.h"
#include "core/errhandl.h"
#include "editors/editor_dialogs.h"
#include "editors/form_values.h"
#include "editors/paragraph_form.h"
#include "editors/spin_field.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "template/units.h"
#include "template/vocabulary.h"
#include "editors/form_controls.h"

namespace kelm {

namespace {

using formctl::kBoxHeight;
using formctl::kListHeight;

// The record and the txtMargin/scrMargin controls share the indexes 0..6: left, right, top,
// bottom, gutter, header and footer, in the order of kMarginCaptions.
constexpr int kNumMargins = 7;  // txtMargin(0..6): Margins(0..6)
constexpr int kNumDefaultStyles = 3;
constexpr int kNumOrientations = 2;
// PaperSizes entry 0 is never listed, so list row r shows PaperSizes[r + 1], and the list's last
// row is this custom entry.
constexpr int kLastPaper = static_cast<int>(PaperSizes.size()) - 1;  // "Custom Size"
// StyleType bit of paragraph styles.
// LineNumbering(0) on, (1) first number, (2) count by, (3) distance, (4) restart kind;
// txtLineNumbers(1..3) edit (1) to (3).
constexpr int kLineOn = 0, kLineStart = 1, kLineCountBy = 2, kLineDistance = 3, kLineRestart = 4;
// dlstPNPos(1) vertical, (2) horizontal.
constexpr int kPNVertical = 1, kPNHorizontal = 2;

// The unit parameters of the number fields: plain numbers, step 1, at least 1.
const UMParam kNumberField{unit::Number + 1, 100, 1, 0};

const char* const kMarginCaptions[kNumMargins] = {"L&eft", "&Right", "T&op", "&Bottom", "&Gutter", "&Header", "&Footer"};
const char* const kDefaultStyleCaptions[kNumDefaultStyles] = {"T&itle", "&Subhead", "Te&xt"};

using cp1252::Q;
using cp1252::S;

// Geometry of the controls, in pixels of a frame.
constexpr int kBoxWidth = 80, kSpinBar = 17;

using formctl::MoveFlag;
using formctl::MoveIndex;
using formctl::NewCheck;
using formctl::NewLabel;
using formctl::NewList;
// Adds the names in table order, so a row index equals the name's position in the table.
template <size_t N>
void FillNames(QComboBox* list, const std::array<Names, N>& names) {
  for (const Names name : names) list->addItem(Q(name));
}

// A spin pair with its label above the box.
QLineEdit* NewSpin(QWidget* parent, const char* caption, const std::string& box, const std::string& bar, int index,
                   const UMParam& params, int x, int y, int labelWidth = 140) {
  // The label sits at y and the box 19 pixels below it; the label is the box's buddy, so its
  // mnemonic focuses the box.
  QLabel* label = NewLabel(caption, parent, QRect(x, y, labelWidth, 18));
  QLineEdit* edit = AddSpinPair(parent, box, bar, index, params, QRect(x, y + 19, kBoxWidth, kBoxHeight));
  label->setBuddy(edit);
  return edit;
}

// Re-orders a filled list by its text, without regard to case (the item data stays with its entry).
void SortList(QComboBox* list) {
  // The item data is copied together with the text, so each entry keeps its data after the sort.
  // The stable sort keeps entries whose text differs only in case in their fill order.
  std::vector<std::pair<QString, QVariant>> items;
  for (int i = 0; i < list->count(); ++i) items.emplace_back(list->itemText(i), list->itemData(i));
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
  });
  list->clear();
  for (const auto& [text, data] : items) list->addItem(text, data);
}

// A length as text in the unit of the setting; while its text is the one shown
// it reads back as the length shown (which the unit may not show exactly).
void MoveLength(int32_t action, int32_t& twips, QLineEdit* box) {
  // Action 0 shows the record's twips in the box; any other action reads the box back in the unit
  // of the setting.
  if (action == 0)
    paraform::ShowLength(box, twips, false);
  else
    twips = paraform::ReadLength(box, unit::kSetting);
}

// A plain number in its spin field.
void MoveNumber(int32_t action, int32_t& number, QLineEdit* box) {
  // Action 0 shows the number; any other action reads the box as a plain number.
  if (action == 0)
    PutInitialValue(number, box);
  else
    number = UMValue(S(box->text()), unit::Number);
}

}  // namespace

frmEditPageLayout::frmEditPageLayout(QWidget* parent)
    : DialogBase(parent, form::EditPageLayout, slot::EditPageLayout, kEditPageLayoutHelp) {
  setWindowTitle("Edit Page Layout");
  UseFixedBorder();
  BuildTypeName(AddTabFrame(pagetab::TypeName));
  BuildMargins(AddTabFrame(pagetab::Margins));
  BuildLayout(AddTabFrame(pagetab::Layout));
  BuildNumbering(AddTabFrame(pagetab::Numbering));
  AddOKCancelHelp();
  LayOutTabbedDialog(QSize(460, 236));
  // LoadEditPageLayout checks Loaded() and deletes the dialog when it is false.
  loaded_ = RunStep("frmEditPageLayout.Form_Load", [&] {
    for (int i = 0; i < kNumDefaultStyles; ++i) {
      // The list is sorted after it is filled, which is why SortList carries each entry's item
      // data along with its text.
      auto* list = ctl<QComboBox>(this, "dlstStyle", i);
      FillStyleList(kParagraphStyles, list);
      SortList(list);
      // A layout on no style (or one the list lacks) shows no entry.
      list->setCurrentIndex(-1);
    }
    RestoreWindowSlot();
    SetUpTabs(kEditPageLayoutTabs);
  });
}

void frmEditPageLayout::BuildTypeName(QWidget* frame) {
  QLabel* name = NewLabel("N&ame", frame, QRect(10, 8, 200, 18));
  auto* txtName = new QLineEdit(frame);
  txtName->setObjectName("txtName");
  txtName->setGeometry(10, 27, 300, kBoxHeight);
  name->setBuddy(txtName);
  SelectAllOnFocus(txtName);

  QLabel* paper = NewLabel("Paper Si&ze", frame, QRect(10, 58, 140, 18));
  dlstFormType_ = NewList("dlstFormType", frame, QRect(10, 77, 140, kListHeight), paper);
  // Rows 0..kLastPaper-1 hold papers 1..kLastPaper.
  for (int p = 1; p <= kLastPaper; ++p) dlstFormType_->addItem(Q(PaperSizes[static_cast<size_t>(p)].Name));
  const char* const sizeCaptions[2] = {"&Width", "&Height"};
  for (int i = 0; i < 2; ++i) {
    // The width and height boxes are lengths, so they take EmptyUMParams rather than kNumberField.
    // Any edit to either box matches the paper list again.
    txtPageSize_[i] = NewSpin(frame, sizeCaptions[i], "txtPageSize", "scrPageSize", i, EmptyUMParams, 170 + 120 * i,
                              58, 100);
    connect(txtPageSize_[i], &QLineEdit::textChanged, this, [this] { txtPageSize_Change(); });
  }
  // Choosing a paper writes its size into the two boxes.
  connect(dlstFormType_, &QComboBox::currentIndexChanged, this, [this] { dlstFormType_Click(); });

  auto* orient = new QGroupBox("Orientation", frame);
  orient->setGeometry(10, 112, 140, 80);
  const char* const orientCaptions[kNumOrientations] = {"&Portrait", "Lands&cape"};
  for (int i = 0; i < kNumOrientations; ++i) {
    optOrient_[i] = new QRadioButton(orientCaptions[i], orient);
    optOrient_[i]->setObjectName(ControlName("optOrient", i));
    optOrient_[i]->setGeometry(12, 24 + 26 * i, 120, 22);
    // Both buttons report toggled on a switch, one turning off and one turning on; only the one
    // turning on calls optOrient_Click, so one switch runs it once.
    connect(optOrient_[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) optOrient_Click(i);
    });
  }

  auto* styles = new QGroupBox("Default Styles", frame);
  styles->setGeometry(170, 112, 280, 118);
  for (int i = 0; i < kNumDefaultStyles; ++i) {
    QLabel* label = NewLabel(kDefaultStyleCaptions[i], styles, QRect(12, 26 + 30 * i, 70, kListHeight));
    NewList(ControlName("dlstStyle", i), styles, QRect(84, 26 + 30 * i, 184, kListHeight), label);
  }
}

void frmEditPageLayout::BuildMargins(QWidget* frame) {
  // Left, right, top, bottom and gutter in a column; header and footer from the edge.
  for (int i = 0; i <= 4; ++i) {
    QLabel* label = NewLabel(kMarginCaptions[i], frame, QRect(10, 12 + 36 * i, 70, kBoxHeight));
    QLineEdit* box =
        AddSpinPair(frame, "txtMargin", "scrMargin", i, EmptyUMParams, QRect(84, 12 + 36 * i, kBoxWidth, kBoxHeight));
    label->setBuddy(box);
  }
  auto* edge = new QGroupBox("From Edge", frame);
  edge->setGeometry(220, 4, 200, 100);
  // Header and footer (indexes 5 and 6) sit in the group box under the same control names, so
  // index loops over 0..6 find all seven margins.
  for (int i = 5; i <= 6; ++i) {
    QLabel* label = NewLabel(kMarginCaptions[i], edge, QRect(12, 28 + 36 * (i - 5), 70, kBoxHeight));
    QLineEdit* box = AddSpinPair(edge, "txtMargin", "scrMargin", i, EmptyUMParams,
                                 QRect(86, 28 + 36 * (i - 5), kBoxWidth, kBoxHeight));
    label->setBuddy(box);
  }
  NewCheck("M&irror Margins", "chkMirrorMargins", frame, QRect(222, 120, 180, 22));
}

void frmEditPageLayout::BuildLayout(QWidget* frame) {
  QLabel* start = NewLabel("&Section Start", frame, QRect(10, 8, 160, 18));
  FillNames(NewList("dlstSectionStart", frame, QRect(10, 27, 160, kListHeight), start), SectionStartNames);
  QLabel* align = NewLabel("&Vertical Alignment", frame, QRect(10, 62, 160, 18));
  FillNames(NewList("dlstVertAlign", frame, QRect(10, 81, 160, kListHeight), align), VerticalAlignmentNames);

  auto* headers = new QGroupBox("Headers and Footers", frame);
  headers->setGeometry(200, 4, 250, 84);
  // chkHeader(0) is odd and even, and chkHeader(1) is the first page, as GetPut_PageLayoutToForm
  // reads them.
  NewCheck("Different &Odd and Even", ControlName("chkHeader", 0), headers, QRect(12, 24, 230, 22));
  NewCheck("Different &First Page", ControlName("chkHeader", 1), headers, QRect(12, 52, 230, 22));

  // Index -1 makes an unindexed control name, which FormPaint and GetPut_PageLayoutToForm look up
  // without an index. The column count is a plain number; the spacing is a length.
  NewSpin(frame, "Number of &Columns", "txtNumColumns", "scrNumColumns", -1, kNumberField, 10, 122, 170);
  NewSpin(frame, "Space &between columns", "txtColumnSpace", "scrColumnSpace", -1, EmptyUMParams, 200, 122, 200);
  NewCheck("L&ines between columns", "chkColumnLine", frame, QRect(10, 180, 250, 22));
}

void frmEditPageLayout::BuildNumbering(QWidget* frame) {
  auto* pages = new QGroupBox("Page Numbering", frame);
  pages->setGeometry(4, 4, 214, 226);
  NewCheck("Number &Pages", "chkNumberPages", pages, QRect(12, 24, 190, 22));
  NewSpin(pages, "&Start At", "txtPageNumbers", "scrPageNumbers", -1, kNumberField, 12, 52);
  QLabel* v = NewLabel("&Vertical Position", pages, QRect(12, 100, 190, 18));
  FillNames(NewList(ControlName("dlstPNPos", kPNVertical), pages, QRect(12, 119, 160, kListHeight), v),
            PageNumberVPosNames);
  QLabel* h = NewLabel("&Horizontal Position", pages, QRect(12, 150, 190, 18));
  FillNames(NewList(ControlName("dlstPNPos", kPNHorizontal), pages, QRect(12, 169, 160, kListHeight), h),
            PageNumberHPosNames);

  auto* lines = new QGroupBox("Line Numbering", frame);
  lines->setGeometry(232, 4, 222, 226);
  NewCheck("N&umber Lines", "chkNumberLines", lines, QRect(12, 24, 190, 22));
  const char* const captions[4] = {"", "Start &At", "&Count By", "&From text"};
  // Indexes 1..3 match LineNumbering(1..3); index 0 is the on flag, held by chkNumberLines. The
  // distance (3) is a length and takes EmptyUMParams; start and count-by are plain numbers.
  for (int i = kLineStart; i <= kLineDistance; ++i) {
    QLabel* label = NewLabel(captions[i], lines, QRect(12, 56 + 32 * (i - 1), 80, kBoxHeight));
    QLineEdit* box = AddSpinPair(lines, "txtLineNumbers", "scrLineNumbers", i,
                                 i == kLineDistance ? EmptyUMParams : kNumberField,
                                 QRect(100, 56 + 32 * (i - 1), kBoxWidth, kBoxHeight));
    label->setBuddy(box);
  }
  QLabel* restart = NewLabel("&Restart", lines, QRect(12, 156, 190, 18));
  FillNames(NewList("dlstLNRestart", lines, QRect(12, 175, 160, kListHeight), restart), LineNumberRestartNames);
}

// Draws etched frames only around the spin boxes of the tab shown; a box the lookup does not find
// is skipped.
void frmEditPageLayout::FormPaint(QPainter& painter) {
  auto etch = [&](const std::string& box, int index) {
    auto* edit = index < 0 ? ctl<QLineEdit>(this, box) : ctl<QLineEdit>(this, box, index);
    if (edit) DrawEtchedBox(painter, this, edit, SpinBar(edit));
  };
  switch (CurrentTab()) {
    case pagetab::TypeName:
      for (int i = 0; i < 2; ++i) etch("txtPageSize", i);
      break;
    case pagetab::Margins:
      for (int i = 0; i < kNumMargins; ++i) etch("txtMargin", i);
      break;
    case pagetab::Layout:
      etch("txtNumColumns", -1);
      etch("txtColumnSpace", -1);
      break;
    case pagetab::Numbering:
      etch("txtPageNumbers", -1);
      for (int i = kLineStart; i <= kLineDistance; ++i) etch("txtLineNumbers", i);
      break;
    default: break;
  }
}

// Returns when txtPageSize_Change is setting the list itself, so a matched paper does not rewrite
// the boxes. Row r gives paper r + 1. For example, row 0 gives paper 1. No selection (0) and the
// custom size (kLastPaper) write nothing. The flag stays on while both boxes are set, so their
// change handler does not match papers on half-written sizes.
void frmEditPageLayout::dlstFormType_Click() {
  if (syncingSize_) return;
  const int paper = dlstFormType_->currentIndex() + 1;
  if (paper < 1 || paper >= kLastPaper) return;
  const PaperSize& size = PaperSizes[static_cast<size_t>(paper)];
  syncingSize_ = true;
  txtPageSize_[0]->setText(Q(UMString(size.Width, unit::kSetting)));
  txtPageSize_[1]->setText(Q(UMString(size.Height, unit::kSetting)));
  syncingSize_ = false;
}

// Finds the first listed paper whose sizes equal the boxes, with width and height swapped when
// landscape is checked; with no match it selects the custom row, kLastPaper - 1.
void frmEditPageLayout::txtPageSize_Change() {
  if (syncingSize_) return;
  RunStep("frmEditPageLayout.txtPageSize_Change", [&] {
    const int32_t width = UMValue(S(txtPageSize_[0]->text()), unit::kSetting);
    const int32_t height = UMValue(S(txtPageSize_[1]->text()), unit::kSetting);
    const bool landscape = optOrient_[1]->isChecked();
    int match = kLastPaper;
    for (int p = 1; p < kLastPaper; ++p) {
      const PaperSize& size = PaperSizes[static_cast<size_t>(p)];
      const bool fits = landscape ? (width == size.Height && height == size.Width)
                                  : (width == size.Width && height == size.Height);
      if (fits) {
        match = p;
        break;
      }
    }
    // When the paper is already selected, nothing is set.
    if (dlstFormType_->currentIndex() == match - 1) return;
    syncingSize_ = true;
    dlstFormType_->setCurrentIndex(match - 1);
    syncingSize_ = false;
  });
  // The flag is cleared again here in case the step ended between setting it and clearing it,
  // which would otherwise leave every later size change ignored.
  syncingSize_ = false;
}

// Swaps the two boxes when their sizes disagree with the chosen orientation: portrait keeps width
// <= height and landscape keeps width >= height; equal sizes are left as they are. For example,
// portrait with 15840 by 12240 becomes 12240 by 15840.
void frmEditPageLayout::optOrient_Click(int index) {
  RunStep("frmEditPageLayout.optOrient_Click", [&] {
    const int32_t width = UMValue(S(txtPageSize_[0]->text()), unit::kSetting);
    const int32_t height = UMValue(S(txtPageSize_[1]->text()), unit::kSetting);
    const bool portrait = index == 0;
    if (!(portrait && width > height) && !(!portrait && width < height)) return;
    const QString first = txtPageSize_[0]->text();
    // The paper is matched once, when the second box gets its text.
    syncingSize_ = true;
    // The first box changes with the flag on, so no paper is matched against the half-swapped
    // sizes.
    txtPageSize_[0]->setText(txtPageSize_[1]->text());
    syncingSize_ = false;
    txtPageSize_[1]->setText(first);
  });
  // Cleared again, as in txtPageSize_Change, in case the step ended early.
  syncingSize_ = false;
}

DialogBase* LoadEditPageLayout(QWidget* parent) {
  auto* dialog = new frmEditPageLayout(parent);
  if (dialog->Loaded()) return dialog;
  delete dialog;
  return nullptr;
}

void GetPut_PageLayoutToForm(int32_t action, PageLayout& layout, DialogBase& dialog) {
  // Only 0 (record to form) and 1 (form to record) move anything; any other action returns before
  // a control is touched.
  if (action != 0 && action != 1) return;
  Steps steps("GetPut_PageLayoutToForm");
  Page& page = layout.Page;
  steps.Run([&] {
    auto* name = NeedControl<QLineEdit>(dialog, "txtName");
    if (action == 0) {
      name->setText(Q(layout.Name));
      dialog.setWindowTitle(dialog.windowTitle() + ": " + Q(layout.Name));
    } else {
      layout.Name = S(name->text());
    }
  });
  for (int i = 0; i < kNumDefaultStyles; ++i)
    steps.Run([&] {
      // A list with no entry chosen keeps the reference as it is.
      auto* list = NeedControl<QComboBox>(dialog, "dlstStyle", i);
      // Showing always sets the list; reading only sets the reference when an entry is chosen.
      if (action == 0 || list->currentIndex() >= 0) GetPut_ListValue(action, layout.Styles[static_cast<size_t>(i)], list);
    });
  steps.Run([&] {
    QRadioButton* options[kNumOrientations];
    for (int i = 0; i < kNumOrientations; ++i) options[i] = NeedControl<QRadioButton>(dialog, "optOrient", i);
    if (action == 0) {
      // An orientation outside 0..1 checks no button, and with none checked, reading back keeps
      // the stored value.
      if (page.Orientation >= 0 && page.Orientation < kNumOrientations) options[page.Orientation]->setChecked(true);
    } else {
      for (int i = 0; i < kNumOrientations; ++i)
        if (options[i]->isChecked()) page.Orientation = i;
    }
  });
  // Width and height come after the orientation, so the paper match that their text change
  // triggers already sees the record's orientation.
  steps.Run([&] { MoveLength(action, page.Width, NeedControl<QLineEdit>(dialog, "txtPageSize", 0)); });
  steps.Run([&] { MoveLength(action, page.Height, NeedControl<QLineEdit>(dialog, "txtPageSize", 1)); });
  for (int i = 0; i < kNumMargins; ++i)
    steps.Run([&] {
      MoveLength(action, page.Margins[static_cast<size_t>(i)], NeedControl<QLineEdit>(dialog, "txtMargin", i));
    });
  steps.Run([&] { MoveFlag(action, page.MirrorMargins, NeedControl<QCheckBox>(dialog, "chkMirrorMargins")); });
  steps.Run([&] { MoveIndex(action, layout.SectionStart, NeedControl<QComboBox>(dialog, "dlstSectionStart")); });
  steps.Run([&] { MoveFlag(action, page.DifferentOddEven, NeedControl<QCheckBox>(dialog, "chkHeader", 0)); });
  steps.Run([&] { MoveFlag(action, page.DifferentFirstPage, NeedControl<QCheckBox>(dialog, "chkHeader", 1)); });
  steps.Run([&] { MoveIndex(action, page.VerticalAlignment, NeedControl<QComboBox>(dialog, "dlstVertAlign")); });
  steps.Run([&] { MoveNumber(action, layout.Columns.Count, NeedControl<QLineEdit>(dialog, "txtNumColumns")); });
  steps.Run([&] { MoveLength(action, layout.Columns.Spacing, NeedControl<QLineEdit>(dialog, "txtColumnSpace")); });
  steps.Run([&] { MoveFlag(action, layout.Columns.LineBetween, NeedControl<QCheckBox>(dialog, "chkColumnLine")); });
  steps.Run([&] { MoveFlag(action, page.NumberPages, NeedControl<QCheckBox>(dialog, "chkNumberPages")); });
  steps.Run([&] { MoveNumber(action, page.StartNumber, NeedControl<QLineEdit>(dialog, "txtPageNumbers")); });
  steps.Run([&] { MoveIndex(action, page.PageNumberVPos, NeedControl<QComboBox>(dialog, "dlstPNPos", kPNVertical)); });
  steps.Run([&] { MoveIndex(action, page.PageNumberHPos, NeedControl<QComboBox>(dialog, "dlstPNPos", kPNHorizontal)); });
  auto& lineNumbering = layout.LineNumbering;
  steps.Run([&] { MoveFlag(action, lineNumbering[kLineOn], NeedControl<QCheckBox>(dialog, "chkNumberLines")); });
  // Start (1) and count-by (2) are plain numbers. The distance (3) is a length and moves
  // separately below.
  for (int i = kLineStart; i <= kLineCountBy; ++i)
    steps.Run([&] {
      MoveNumber(action, lineNumbering[static_cast<size_t>(i)], NeedControl<QLineEdit>(dialog, "txtLineNumbers", i));
    });
  steps.Run([&] {
    MoveLength(action, lineNumbering[kLineDistance], NeedControl<QLineEdit>(dialog, "txtLineNumbers", kLineDistance));
  });
  // Index 4 of LineNumbering is the restart kind, stored as the row of dlstLNRestart.
  steps.Run([&] { MoveIndex(action, lineNumbering[kLineRestart], NeedControl<QComboBox>(dialog, "dlstLNRestart")); });
}

}  // namespace kelm
