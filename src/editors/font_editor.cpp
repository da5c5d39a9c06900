// The font editor: the font list from the font table with its style and size
// lists, type-ahead in the three boxes, underline, effects, colour and a sample.
#include "editors/font_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <array>

#include "app/utility_widgets.h"
#include "core/errhandl.h"
#include "editors/form_values.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/vbrt.h"
#include "template/fonttable.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

// The three name/list pairs.
namespace fontbox {
// Edits one font: a name list read from the font table, a style list rebuilt to suit the chosen
// font, a fixed size list, underline kinds, effect boxes and a colour, all previewed on a sample
// label. Each text box and its list feed each other: a row change copies the entry into the box,
// and typing in the box searches the list. guard_ stops that echo from looping. Choosing a name
// rebuilds the style list from that font's Bold and Italic flags, and every change ends in
// ShowSample. GetPut_FontToForm moves an SFont between the dialog and a record, finding controls
// by object name.
constexpr int Name = 0, Style = 1, Size = 2, Count = 3;
}
// The File menu's entries (2 is its separator).
namespace fontmenu {
// Indexes passed to ControlName for the menu actions; 2 is skipped because the separator has no
// action.
constexpr int SetDefault = 0, RefreshTable = 1, OK = 3, Cancel = 4;
}
constexpr int kEffectCount = 8;
// Indexes into kEffectCaptions and chkEffects_, and into SFont::Effects, which GetPut_FontToForm
// moves in the same order.
constexpr int kSmallCaps = 5, kAllCaps = 6, kStrikethrough = 0;
constexpr int kDialogHeight = 439;  // 6585 twips
// The sample's point size is multiplied by this for small caps; e.g. 12 pt shows at 7.92 pt.
constexpr double kSmallCapsScale = 0.66;
constexpr const char* kSampleText = "Sample";
constexpr const char* kEffectCaptions[kEffectCount] = {"Stri&kethrough", "Su&perscript", "Su&bscript", "Shado&w",
                                                       "&Outline",       "S&mall caps",  "&All caps",   "&Hidden"};
constexpr const char* kBoxCaptions[fontbox::Count] = {"Fo&nt:", "Font St&yle:", "&Size (Pts)"};

// Colours are one integer with red in the low byte, then green, then blue; higher bits are
// ignored. E.g. 0x0000FF is pure red.
QColor FromVbColor(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// The inverse: pure blue gives 255 * 65536 = 16711680.
int32_t ToVbColor(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }

// Style texts carry bold and italic as words, so "Bold Italic" sets both and "Regular" neither.
bool FontListContains(const QString& text, const char* word) { return text.contains(word, Qt::CaseInsensitive); }

class frmEditFont : public DialogBase {
 public:
  explicit frmEditFont(QWidget* parent);

 private:
  void FillFontList();
  void FillSizeList();
  void ListClick(int i);
  void BuildStyleList();
  void TextChange(int i);
  void ShowSample();
  void SetDefault();
  void RefreshTable();

  std::array<QLineEdit*, fontbox::Count> txtFont_{};
  std::array<QListWidget*, fontbox::Count> lstFont_{};
  QComboBox* dlstUnderline_ = nullptr;
  std::array<QCheckBox*, kEffectCount> chkEffects_{};
  QLabel* lblSample_ = nullptr;
  // On while code changes a box or a list, so the textChanged and currentRowChanged handlers do
  // not echo that change back.
  bool guard_ = false;
  // FontTable index of the chosen font, taken from the list item's data.
  int fontIndex_ = 0;
  // The flags the style list was last built for; BuildStyleList skips the rebuild while they
  // match.
  int16_t builtBold_ = 0, builtItalic_ = 0;
};

frmEditFont::frmEditFont(QWidget* parent) : DialogBase(parent, "frmEditFont", kEditFontSlot, kEditFontHelp) {
  setWindowTitle("Edit Font");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* bar = new QMenuBar(this);
  bar->setObjectName("mnuBar");
  QMenu* file = bar->addMenu("&File");
  const char* const menuCaptions[5] = {"Set &Default", "Refresh &Font Table", nullptr, "&OK", "&Cancel"};
  for (int m = 0; m < 5; ++m) {
    if (!menuCaptions[m]) {
      file->addSeparator();
      continue;
    }
    QAction* a = file->addAction(menuCaptions[m]);
    a->setObjectName(ControlName("mnuFile", m));
    // Menu entries 3 and 4 press the dialog's OK and Cancel commands, as the buttons do.
    QObject::connect(a, &QAction::triggered, this, [this, m] {
      if (m == fontmenu::SetDefault) SetDefault();
      else if (m == fontmenu::RefreshTable) RefreshTable();
      else PressCommand(m == fontmenu::OK ? cmdidx::OK : cmdidx::Cancel);
    });
  }
  const int top = bar->sizeHint().height() + 8;
  const int lefts[fontbox::Count] = {10, 196, 322};
  const int widths[fontbox::Count] = {178, 118, 64};
  for (int i = 0; i < fontbox::Count; ++i) {
    auto* label = new QLabel(kBoxCaptions[i], this);
    label->setGeometry(lefts[i], top, widths[i], 18);
    auto* box = new QLineEdit(this);
    box->setObjectName(ControlName("txtFont", i));
    box->setGeometry(lefts[i], top + 20, widths[i], 24);
    label->setBuddy(box);
    SelectAllOnFocus(box);
    auto* list = new QListWidget(this);
    list->setObjectName(ControlName("lstFont", i));
    list->setGeometry(lefts[i], top + 46, widths[i], 150);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtFont_[static_cast<size_t>(i)] = box;
    lstFont_[static_cast<size_t>(i)] = list;
    QObject::connect(box, &QLineEdit::textChanged, this, [this, i] { TextChange(i); });
    QObject::connect(list, &QListWidget::currentRowChanged, this, [this, i] { ListClick(i); });
  }
  const int below = top + 206;
  auto* uLabel = new QLabel("&Underline", this);
  uLabel->setGeometry(10, below, 178, 18);
  dlstUnderline_ = new QComboBox(this);
  dlstUnderline_->setObjectName("dlstUnderline");
  dlstUnderline_->setGeometry(10, below + 20, 178, 24);
  uLabel->setBuddy(dlstUnderline_);
  QObject::connect(dlstUnderline_, &QComboBox::currentIndexChanged, this, [this] { ShowSample(); });

  auto* effects = new QGroupBox("Effects", this);
  effects->setObjectName("fraEffects");
  effects->setGeometry(196, below, 290, 118);
  for (int e = 0; e < kEffectCount; ++e) {
    auto* box = new QCheckBox(kEffectCaptions[e], effects);
    box->setObjectName(ControlName("chkEffects", e));
    // Two columns of four: e / 4 picks the column and e % 4 the row; e.g. e = 5 lands at x 150, y
    // 43.
    box->setGeometry(10 + 140 * (e / 4), 20 + 23 * (e % 4), 134, 22);
    chkEffects_[static_cast<size_t>(e)] = box;
    QObject::connect(box, &QCheckBox::clicked, this, [this] { ShowSample(); });
  }
  auto* sampleBox = new QGroupBox("Sample", this);
  sampleBox->setGeometry(10, below + 128, 476, 66);
  lblSample_ = new QLabel(kSampleText, sampleBox);
  lblSample_->setObjectName("lblSample");
  lblSample_->setAlignment(Qt::AlignCenter);
  lblSample_->setGeometry(6, 16, 464, 44);
  auto* color = new QPushButton("&Color...", this);
  color->setObjectName("cmdColor");
  color->setGeometry(10, below + 56, 100, 28);
  QObject::connect(color, &QPushButton::clicked, this, [this] {
    // which 0 is not the background choice, so the picked colour becomes the sample's text colour,
    // which GetPut_FontToForm reads back.
    PickLabelColor(lblSample_, 0);
    ShowSample();
  });
  const char* const captions[3] = {"OK", "Cancel", "Help"};
  for (int c = 0; c < 3; ++c) AddCommand(c, captions[c])->setGeometry(398, top + 20 + 34 * c, 88, 28);
  setFixedSize(496, kDialogHeight);

  FillFontList();
  FillSizeList();
  // The styles of a regular font, for a font that is not in the table.
  guard_ = true;
  BuildStyleList();
  guard_ = false;
  // Underline kinds are listed in table order, so the combo index is the SFont::Underline code.
  for (const auto& name : UnderlineKindNames) dlstUnderline_->addItem(cp1252::ToQString(name));
  dlstUnderline_->setCurrentIndex(0);
  RestoreWindowSlot();
}

void frmEditFont::FillFontList() {
  QListWidget* list = lstFont_[fontbox::Name];
  guard_ = true;
  list->clear();
  // A count of 0 loads the table here; RefreshTable zeroes it to force a reload.
  if (NumFonts == 0) InitFontTable(this);
  // Table entries start at 1 (SetDefault writes the default into slot 0), so at most size - 1
  // fonts are listed.
  const int n = std::min<int>(NumFonts, static_cast<int>(FontTable.size()) - 1);
  for (int i = 1; i <= n; ++i) {
    auto* item = new QListWidgetItem(cp1252::ToQString(FontTable[static_cast<size_t>(i)].Name));
    // The table index rides on the item because sortItems below reorders the rows by name.
    item->setData(Qt::UserRole, i);
    list->addItem(item);
  }
  list->sortItems();
  guard_ = false;
}

void frmEditFont::FillSizeList() {
  QListWidget* list = lstFont_[fontbox::Size];
  // Half-point steps from 6 to 12 (13 entries), then even sizes 14 to 28, then 36, 48, 60 and 72:
  // 25 rows. They are formatted with vb::CStr as GetPut_FontToForm formats sizes, so a filled-in
  // size finds its row.
  for (int half = 12; half <= 24; ++half) list->addItem(QString::fromStdString(vb::CStr(half / 2.0)));
  for (int pt = 14; pt <= 28; pt += 2) list->addItem(QString::number(pt));
  for (int pt : {36, 48, 60, 72}) list->addItem(QString::number(pt));
}

void frmEditFont::ListClick(int i) {
  QListWidget* list = lstFont_[static_cast<size_t>(i)];
  // Guarded changes come from code that has already set the box; they only refresh the sample.
  if (!guard_) {
    guard_ = true;
    if (QListWidgetItem* item = list->currentItem()) {
      txtFont_[static_cast<size_t>(i)]->setText(item->text());
      if (i == fontbox::Name) {
        fontIndex_ = item->data(Qt::UserRole).toInt();
        BuildStyleList();
      }
    }
    guard_ = false;
  }
  ShowSample();
}

void frmEditFont::BuildStyleList() {
  QListWidget* list = lstFont_[fontbox::Style];
  // An index outside the table counts as a font with neither flag, giving all four styles.
  const bool inTable = fontIndex_ >= 0 && static_cast<size_t>(fontIndex_) < FontTable.size();
  const int16_t bold = inTable ? FontTable[static_cast<size_t>(fontIndex_)].Bold : 0;
  const int16_t italic = inTable ? FontTable[static_cast<size_t>(fontIndex_)].Italic : 0;
  // With the same flags the list and the chosen style stay, so moving between two plain fonts
  // keeps e.g. "Italic".
  if (bold == builtBold_ && italic == builtItalic_ && list->count() > 0) return;
  list->clear();
  // Only the variants a font lacks are offered: neither flag gives all four, Bold alone gives Bold
  // and Bold Italic, Italic alone gives Italic and Bold Italic, and both give only Bold Italic.
  if (bold == 0 && italic == 0) list->addItem("Regular");
  if (bold == 0) list->addItem("Italic");
  if (italic == 0) list->addItem("Bold");
  list->addItem("Bold Italic");
  // The guard is on: the first entry's text goes to the box by hand.
  list->setCurrentRow(0);
  txtFont_[fontbox::Style]->setText(list->item(0)->text());
  builtBold_ = bold;
  builtItalic_ = italic;
}

void frmEditFont::TextChange(int i) {
  if (guard_) return;
  QListWidget* list = lstFont_[static_cast<size_t>(i)];
  const QString typed = txtFont_[static_cast<size_t>(i)]->text();
  const int n = list->count();
  // An empty box or list, or text that no entry starts with, changes nothing.
  if (typed.isEmpty() || n == 0) return;
  const int start = list->currentRow();
  for (int k = 1; k <= n; ++k) {
    // Searches cyclically from the row after the current one: with 4 rows and row 2 current it
    // tries 3, 0, 1, 2; with none current, 0 to 3.
    const int row = ((start < 0 ? -1 : start) + k) % n;
    QListWidgetItem* item = list->item(row);
    if (!item->text().startsWith(typed, Qt::CaseInsensitive)) continue;
    // A full match ignoring case selects the row, and ListClick rewrites the box with the entry's
    // spelling, e.g. "bold" becomes "Bold".
    if (item->text().compare(typed, Qt::CaseInsensitive) == 0) {
      // Selecting the row that is already current emits no change, so the click handler is called
      // directly.
      if (row == start) ListClick(i);
      else list->setCurrentRow(row);
    } else {
      // A partial match only scrolls the first candidate to the top; selection and sample stay.
      list->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
    return;
  }
}

void frmEditFont::ShowSample() {
  // Either caps effect shows the word in capitals; of the other effects only strikethrough is
  // drawn.
  const bool caps = chkEffects_[kSmallCaps]->isChecked() || chkEffects_[kAllCaps]->isChecked();
  lblSample_->setText(caps ? QString(kSampleText).toUpper() : QString(kSampleText));
  QFont f = lblSample_->font();
  const QString name = txtFont_[fontbox::Name]->text();
  if (!name.isEmpty()) f.setFamilies({name});
  const QString style = txtFont_[fontbox::Style]->text();
  f.setBold(FontListContains(style, "Bold"));
  f.setItalic(FontListContains(style, "Italic"));
  // The size comes from the size list's selected row, not the box, so a typed size matching no row
  // leaves the previous size.
  if (QListWidgetItem* size = lstFont_[fontbox::Size]->currentItem()) {
    double pt = vb::Val(size->text().toStdString());
    if (chkEffects_[kSmallCaps]->isChecked()) pt *= kSmallCapsScale;
    if (pt > 0) f.setPointSizeF(pt);
  }
  // Any underline kind past entry 0 draws as a single underline.
  f.setUnderline(dlstUnderline_->currentIndex() > 0);
  f.setStrikeOut(chkEffects_[kStrikethrough]->isChecked());
  lblSample_->setFont(f);
}

void frmEditFont::SetDefault() {
  // E.g. "Set <font> Bold 10 as default?", built from the three boxes as they read.
  const std::string question = "Set " + cp1252::FromQString(txtFont_[fontbox::Name]->text()) + " " +
                               cp1252::FromQString(txtFont_[fontbox::Style]->text()) + " " +
                               cp1252::FromQString(txtFont_[fontbox::Size]->text()) + " as default?";
  if (platform::MsgBox(question, platform::mb::kYesNo | platform::mb::kQuestion, windowTitle().toStdString()) !=
      platform::mb::kYes)
    return;
  // Slot 0 must exist before the dialog's values are written into it as the default font.
  if (FontTable.empty()) FontTable.resize(1);
  GetPut_FontToForm(1, FontTable[0], *this);
  GetPut_FontTableToDisk(3);
}

void frmEditFont::RefreshTable() {
  // The chosen font index and the style list are left as they were.
  NumFonts = 0;
  FillFontList();
}

}  // namespace

DialogBase* LoadEditFont(QWidget* parent) { return new frmEditFont(parent); }

// Works on any dialog whose controls carry these object names; if one of the five is missing,
// nothing moves.
void GetPut_FontToForm(int32_t action, SFont& font, DialogBase& dialog) {
  if (action != 0 && action != 1) return;
  Steps steps("GetPut_FontToForm");
  auto* name = ctl<QLineEdit>(&dialog, "txtFont", fontbox::Name);
  auto* style = ctl<QLineEdit>(&dialog, "txtFont", fontbox::Style);
  auto* size = ctl<QLineEdit>(&dialog, "txtFont", fontbox::Size);
  auto* underline = ctl<QComboBox>(&dialog, "dlstUnderline");
  auto* sample = ctl<QLabel>(&dialog, "lblSample");
  if (!name || !style || !size || !underline || !sample) return;
  if (action == 0) {
    // The name goes first: its text change can select the font in the list, which rebuilds the
    // style list and resets the style box, so the style step must come after it.
    steps.Run([&] { name->setText(cp1252::ToQString(font.Name)); });
    steps.Run([&] {
      style->setText(font.Bold && font.Italic ? "Bold Italic"
                     : font.Bold              ? "Bold"
                     : font.Italic            ? "Italic"
                                              : "Regular");
    });
    // Sizes are stored in half points: 21 shows as "10.5", which type-ahead then finds in the size
    // list.
    steps.Run([&] { size->setText(QString::fromStdString(vb::CStr(font.Size * 0.5))); });
    steps.Run([&] {
      // An underline code outside the list falls back to entry 0.
      underline->setCurrentIndex(font.Underline >= 0 && font.Underline < underline->count() ? font.Underline : 0);
    });
    for (int e = 0; e < kEffectCount; ++e)
      steps.Run([&] {
        if (auto* box = ctl<QCheckBox>(&dialog, "chkEffects", e)) box->setChecked(font.Effects[static_cast<size_t>(e)] != 0);
      });
    steps.Run([&] {
      QPalette p = sample->palette();
      // Only the first colour slot is edited, as the sample's text colour.
      p.setColor(QPalette::WindowText, FromVbColor(font.Color[0]));
      sample->setPalette(p);
    });
    return;
  }
  steps.Run([&] { font.Name = cp1252::FromQString(name->text()); });
  steps.Run([&] {
    font.Bold = FontListContains(style->text(), "Bold") ? -1 : 0;
    font.Italic = FontListContains(style->text(), "Italic") ? -1 : 0;
  });
  steps.Run([&] {
    std::string text = cp1252::FromQString(size->text());
    // Only the first comma becomes a point, so "10,5" reads as 10.5 and is stored as 21 half
    // points.
    if (const size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    font.Size = vb::CIntSat(vb::Val(text) / 0.5);
  });
  // No underline selected (-1) is stored as 0.
  steps.Run([&] { font.Underline = static_cast<int16_t>(std::max(0, underline->currentIndex())); });
  for (int e = 0; e < kEffectCount; ++e)
    steps.Run([&] {
      if (auto* box = ctl<QCheckBox>(&dialog, "chkEffects", e))
        font.Effects[static_cast<size_t>(e)] = box->isChecked() ? -1 : 0;
    });
  steps.Run([&] { font.Color[0] = ToVbColor(sample->palette().color(QPalette::WindowText)); });
}

}  // namespace kelm
