/*
 * Builds and runs the Options dialog for document or hypertext output. The constructor builds five
 * tab frames and, at load, fills the style, layout, table and section lists. Setting the setup
 * value picks the mode: lblSetup_Change sets mode_, shows or hides the controls of one mode, and
 * moves CurrentSettings().Output into the controls. GetPut_OptionsToForm moves each option as its
 * own step, using two slots per key for Processing and Defaults, one per mode. On OK the options
 * are read into a copy and stored only when no step aborted. ShowDocHypOptions creates, sets up,
 * shows and unloads the dialog in one call.
 */
#include "editors/doc_options.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "app/filechooser.h"
#include "app/file_commands.h"
#include "app/need_control.h"
#include "app/option_commands.h"
#include "app/utility_styles.h"
#include "app/winpos.h"
#include "app/unattended_front.h"
#include "core/errhandl.h"
#include "core/shell.h"
#include "editors/editor_dialogs.h"
#include "editors/form_values.h"
#include "generate/genstate.h"
#include "generate/textlang.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "template/records.h"
#include "editors/form_controls.h"

namespace kelm {

namespace {

using formctl::kBoxHeight;
using formctl::kKeyReturn;

constexpr int kNumProcessingBoxes = 6;  // chkOpt(0..5): Processing keys Comments..PageBreaks
constexpr int kNumStyleLists = 10;      // dlstStyle(k): Defaults key k
constexpr int kNumAutoJumpValues = 3;   // None, Jump, Popup
constexpr int kNumAutoJumpKeys = 3;
constexpr int kNumHPJTexts = 3;
constexpr int kNumHPJChecks = 3;  // chkHPJ(i): HPJ flags Compression, FTS, SaveTextChanges
constexpr int kNumColors = 2;     // lblWinColor(i): HPJ flags BannerColor, WindowColor
constexpr int kNumContentsTopics = 3;
constexpr int kNumContentStyles = 2;  // dlstContentStyle(i): Contents Level1Style + i
constexpr int kNumBitmaps = 3;
// chkContents(0) Instructions (Document), chkContents(1) ContentsFile (Hypertext).
constexpr int kChkInstructions = 0, kChkContentsFile = 1;
// FillStyleList masks.
// The file chooser's bitmap-file mode.
constexpr int kBitmapFileMode = 11;
// Where the Document mode puts the section list on the General tab (twips).
constexpr int kInsertBeforeLeft = 1520, kInsertBeforeTop = 3180;

constexpr const char* kSetupProc = "frmOptions.lblSetup_Change";
constexpr const char* kTransferProc = "frmOptions.GetPut_OptionsToForm";

const char* const kOptCaptions[kNumProcessingBoxes] = {
    "Apply style to co&mments in code", "Apply style to &VB keywords in code", "Apply style to j&umps",
    "&Retain changes in output paths",  "&Prompt before overwriting existing files", "Pages brea&ks after all topics"};
const char* const kStyleCaptions[kNumStyleLists] = {"&Main topic title", "&Template topic title", "S&ubheading",
                                                    "&Paragraph",        "Source Co&de",          "Comme&nts",
                                                    "&Keywords",         "&Jumps",                "Page &layout",
                                                    "Ta&ble Def"};
// Keys into kStyleCaptions and the dlstStyle lists. The defaults group shows keys 0–3, 8 and 9;
// the assigned group shows keys 4–7.
const int kDefaultStyleLists[] = {0, 1, 2, 3, 8, 9};
const int kAssignedStyleLists[] = {4, 5, 6, 7};
const char* const kAutoJumpFrames[kNumAutoJumpKeys] = {"&Filename", "C&lassname", "&ProcedureName"};
const char* const kAutoJumpValues[kNumAutoJumpValues] = {"None", "Jump", "Popup"};
const char* const kHPJCaptions[kNumHPJTexts] = {"Help &Title", "&Version copyright", "C&itation Notice"};
const char* const kColorCaptions[kNumColors] = {"&Banner background color", "&Window background color"};
const char* const kContentsTopicCaptions[kNumContentsTopics] = {"&None", "Single &Topic", "&Expanded Topics"};
const char* const kBitmapCaptions[kNumBitmaps] = {"Expand &BMP", "Shrin&k BMP", "&Jump BMP"};

// Vertical spacing, in pixels, between rows of controls on the tabs.
constexpr int kRow = 28;

using cp1252::Q;
using cp1252::S;
size_t OptionSlot(int i) { return static_cast<size_t>(i); }

using formctl::MoveFlag;
using formctl::MovePath;
using formctl::MoveText;
using formctl::NewCheck;
using formctl::NewLabel;
using formctl::NewList;
// A record index as the list entry carrying it as item data; nothing selected
// (an index no entry carries) keeps it.
void MoveItemData(int32_t action, int32_t& value, QComboBox* list) {
  // findData gives -1 for a value that no entry carries, which clears the selection. Reading back
  // then skips the write and keeps the value.
  if (action == 0)
    list->setCurrentIndex(list->findData(value));
  else if (list->currentIndex() >= 0)
    value = list->itemData(list->currentIndex()).toInt();
}

// A colour as its swatch; a swatch left at "Auto" keeps a stored automatic value.
void MoveColor(int32_t action, int32_t& color, QLabel* swatch) {
  int32_t shown = color;
  GetPut_ColorToLabel(action, swatch, shown);
  // The value is written back unless the swatch reads 0 while the stored value is 0 or less, or
  // above 0xFFFFFF. So a stored -1 with the swatch at 0 stays -1, but a stored 0x00FF00 with the
  // swatch at 0 becomes 0.
  if (action == 1 && !(shown == 0 && (color <= 0 || color > 0xFFFFFF))) color = shown;
}

// A choice as one of a set of option buttons; none chosen keeps it.
void MoveOption(int32_t action, int32_t& value, const std::vector<QRadioButton*>& options) {
  if (action == 0) {
    // An out-of-range value checks no button and leaves the group as it was.
    if (value >= 0 && value < static_cast<int32_t>(options.size())) options[OptionSlot(value)]->setChecked(true);
  } else {
    // The last checked button wins. With none checked, the value stays.
    for (size_t v = 0; v < options.size(); ++v)
      if (options[v]->isChecked()) value = static_cast<int32_t>(v);
  }
}

}  // namespace

frmOptions::frmOptions(QWidget* parent) : DialogBase(parent, form::Options, slot::Options, kDocumentOptionsHelp) {
  setWindowTitle("Options");
  UseFixedBorder();
  BuildGeneral(AddTabFrame(opttab::General));
  BuildStyles(AddTabFrame(opttab::Styles));
  BuildAutoJumps(AddTabFrame(opttab::AutoJumps));
  BuildHPJ(AddTabFrame(opttab::HPJFile));
  BuildContents(AddTabFrame(opttab::Contents));
  AddOKCancelHelp();
  LayOutTabbedDialog(QSize(600, 260));
  // The lists are filled inside a step named Form_Load, and loaded_ records its result.
  // ShowDocHypOptions does not show a dialog that failed to load.
  loaded_ = RunStep("frmOptions.Form_Load", [&] {
    for (int k = 0; k < kNumStyleLists; ++k) {
      auto* list = ctl<QComboBox>(this, "dlstStyle", k);
      // The PageLayout and TableDef lists carry the 1-based record number as item data, which
      // MoveItemData reads. The other lists get paragraph styles for keys up to CodeStyle and
      // character styles after that.
      if (k == mdef::PageLayout) {
        for (int32_t n = 1; n <= NumPageLayouts(); ++n) list->addItem(Q(PageLayoutAt(n)->Name), n);
      } else if (k == mdef::TableDef) {
        for (int32_t n = 1; n <= NumTableDefs(); ++n) list->addItem(Q(TableDefAt(n)->Name), n);
      } else {
        FillStyleList(k <= mdef::CodeStyle ? kParagraphStyles : kCharacterStyles, list);
      }
    }
    for (int i = 0; i < kNumContentStyles; ++i) FillStyleList(kParagraphStyles, ctl<QComboBox>(this, "dlstContentStyle", i));
    const DocumentLayout& layout = CurrentData.Layout;
    // Sections are 1-based. The loop stops at NumSections or at the vector's end, whichever comes
    // first, so list row r holds section r + 1.
    for (int32_t n = 1; n <= layout.NumSections && n < static_cast<int32_t>(layout.Sections.size()); ++n)
      dlstInsertBefore_->addItem(Q(layout.Sections[OptionSlot(n)].Name));
    RestoreWindowSlot();
  });
}

void frmOptions::BuildGeneral(QWidget* frame) {
  for (int i = 0; i < kNumProcessingBoxes; ++i)
    NewCheck(kOptCaptions[i], ControlName("chkOpt", i), frame, QRect(12, 8 + kRow * i, 400, kBoxHeight));
  NewCheck("&Include Table of Contents instructions", ControlName("chkContents", kChkInstructions), frame,
           QRect(12, 8 + kRow * kNumProcessingBoxes, 400, kBoxHeight));
  // Only the label is placed on the General tab. The section list is built on the Contents tab,
  // and lblSetup_Change moves it here in Document mode.
  auto* label = NewLabel("Insert &before", frame, QRect(12, TwipsToPixelsY(kInsertBeforeTop) + 1, 88, kBoxHeight));
  label->setObjectName(ControlName("lblInsertBefore", 0));
}

void frmOptions::BuildStyles(QWidget* frame) {
  // Each group holds its lists in two columns.
  const auto addLists = [&](QGroupBox* group, const auto& keys) {
    int n = 0;
    for (int k : keys) {
      // The lists fall into two columns 292 pixels apart. For example, the third list (n = 2) goes
      // to x 10, y 26 + 56 = 82.
      const int x = 10 + 292 * (n % 2), y = 26 + kRow * (n / 2);
      QLabel* label = NewLabel(kStyleCaptions[k], group, QRect(x, y, 126, kBoxHeight));
      label->setObjectName(ControlName("lblStyle", k));
      NewList(ControlName("dlstStyle", k), group, QRect(x + 128, y, 156, kBoxHeight + 2), label);
      ++n;
    }
  };
  auto* defaults = new QGroupBox("Default Styles (used when creating new topics)", frame);
  defaults->setGeometry(4, 4, 592, 34 + kRow * 3);
  addLists(defaults, kDefaultStyleLists);
  auto* assigned = new QGroupBox("Assigned Styles (used when generating output)", frame);
  // The assigned group sits below the defaults group, whose height is 34 plus three rows.
  assigned->setGeometry(4, 48 + kRow * 3, 592, 34 + kRow * 2);
  addLists(assigned, kAssignedStyleLists);
}

void frmOptions::BuildAutoJumps(QWidget* frame) {
  NewLabel("Automatic jumps will be inserted per your specification here:", frame, QRect(12, 8, 470, kBoxHeight));
  for (int k = 0; k < kNumAutoJumpKeys; ++k) {
    auto* group = new QGroupBox(kAutoJumpFrames[k], frame);
    group->setGeometry(12 + 160 * k, 40, 150, 120);
    for (int v = 0; v < kNumAutoJumpValues; ++v) {
      auto* option = new QRadioButton(kAutoJumpValues[v], group);
      // The buttons are numbered 3 * key + value, so the second key's third value is
      // optAutoJump(5).
      option->setObjectName(ControlName("optAutoJump", kNumAutoJumpValues * k + v));
      option->setGeometry(14, 26 + kRow * v, 120, kBoxHeight);
    }
  }
}

void frmOptions::BuildHPJ(QWidget* frame) {
  for (int i = 0; i < kNumHPJTexts; ++i) {
    QLabel* label = NewLabel(kHPJCaptions[i], frame, QRect(12, 8 + kRow * i, 120, kBoxHeight));
    auto* box = new QLineEdit(frame);
    box->setObjectName(ControlName("txtHPJ", i));
    box->setGeometry(136, 8 + kRow * i, 350, kBoxHeight);
    label->setBuddy(box);
    SelectAllOnFocus(box);
  }
  const int top = 8 + kRow * kNumHPJTexts + 4;
  // chkHPJ(2) sits directly under the texts whose saving it controls. The control indexes follow
  // the HPJ flag order, not the layout.
  NewCheck("&Preserve changes to title, copyright, && citation", ControlName("chkHPJ", 2), frame,
           QRect(136, top, 350, kBoxHeight));
  NewCheck("Compress help file (Hall/&Zeck Maximum)", ControlName("chkHPJ", 0), frame,
           QRect(12, top + kRow + 8, 300, kBoxHeight));
  NewCheck("Create &full text search (FTS) file", ControlName("chkHPJ", 1), frame,
           QRect(12, top + 2 * kRow + 8, 300, kBoxHeight));
  for (int i = 0; i < kNumColors; ++i) {
    // The swatch rows start three rows below the checks, with 16 extra pixels.
    const int y = top + (3 + i) * kRow + 16;
    auto* button = new QPushButton(kColorCaptions[i], frame);
    button->setObjectName(ControlName("cmdWinColor", i));
    button->setGeometry(12, y, 220, kBoxHeight + 2);
    auto* swatch = new QLabel(frame);
    swatch->setObjectName(ControlName("lblWinColor", i));
    swatch->setGeometry(240, y, 80, kBoxHeight + 2);
    swatch->setFrameShape(QFrame::Panel);
    swatch->setFrameShadow(QFrame::Sunken);
    swatch->setAlignment(Qt::AlignCenter);
    connect(button, &QPushButton::clicked, this, [swatch] { PickLabelColor(swatch, 1); });
  }
}

void frmOptions::BuildContents(QWidget* frame) {
  NewCheck("Generate Contents &File (*.cnt)", ControlName("chkContents", kChkContentsFile), frame,
           QRect(12, 6, 260, kBoxHeight));
  auto* topics = new QGroupBox("Generate Contents Topic(s)", frame);
  topics->setGeometry(12, 32, 200, 36 + kRow * 2 + 14);
  for (int i = 0; i < kNumContentsTopics; ++i) {
    auto* option = new QRadioButton(kContentsTopicCaptions[i], topics);
    option->setObjectName(ControlName("optContents", i));
    option->setGeometry(14, 24 + 26 * i, 170, kBoxHeight);
  }
  const char* const levelCaptions[kNumContentStyles] = {"Level &1 Style", "Level &2 Style"};
  for (int i = 0; i < kNumContentStyles; ++i) {
    QLabel* label = NewLabel(levelCaptions[i], frame, QRect(228, 36 + kRow * i, 90, kBoxHeight));
    NewList(ControlName("dlstContentStyle", i), frame, QRect(320, 36 + kRow * i, 170, kBoxHeight + 2), label);
  }
  QLabel* insert = NewLabel("&Insert before", frame, QRect(228, 36 + kRow * 2, 90, kBoxHeight));
  dlstInsertBefore_ = NewList("dlstInsertBefore", frame, QRect(320, 36 + kRow * 2, 170, kBoxHeight + 2), insert);
  for (int i = 0; i < kNumBitmaps; ++i) {
    const int y = 150 + kRow * i;
    QLabel* label = NewLabel(kBitmapCaptions[i], frame, QRect(20, y, 90, kBoxHeight));
    auto* box = new QLineEdit(frame);
    box->setObjectName(ControlName("txtTOCBitmap", i));
    box->setGeometry(112, y, 340, kBoxHeight);
    label->setBuddy(box);
    SelectAllOnFocus(box);
    auto* image = new QToolButton(frame);
    image->setObjectName(ControlName("imgTOCBitmap", i));
    image->setAutoRaise(true);
    image->setFocusPolicy(Qt::NoFocus);
    image->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    image->setToolTip("Browse");
    image->setGeometry(458, y - 1, 24, 24);
    // i is captured by value, so each button browses its own box.
    connect(image, &QToolButton::clicked, this, [this, i] { BrowseBitmap(i); });
    // While a bitmap box has the focus Enter browses, so OK is not the default button.
    OnFocusChange(
        box, [this] { Command(cmdidx::OK)->setDefault(false); }, [this] { Command(cmdidx::OK)->setDefault(true); });
  }
}

// An empty value returns at once, and the handler clears the setup at its end, so that clearing
// does nothing further.
void frmOptions::lblSetup_Change() {
  const std::string value = Setup();
  if (value.empty()) return;
  Steps steps(kSetupProc);
  // Only "1" selects Hypertext; any other non-empty value means Document.
  const bool hypertext = value == "1";
  mode_ = hypertext ? kHypertext : kDocument;
  steps.Run([&] {
    const bool document = !hypertext;
    setWindowTitle(QString(hypertext ? "Hypertext" : "Document") + " Options");
    SetHelpBase(hypertext ? kHypertextOptionsHelp : kDocumentOptionsHelp);
    NeedControl<QWidget>(this, "dlstStyle", mdef::JumpStyle)->setVisible(document);
    NeedControl<QWidget>(this, "lblStyle", mdef::JumpStyle)->setVisible(document);
    NeedControl<QWidget>(this, "chkOpt", mproc::Jumps)->setVisible(document);
    NeedControl<QWidget>(this, "chkOpt", mproc::PageBreaks)->setVisible(document);
    NeedControl<QWidget>(this, "chkContents", kChkInstructions)->setVisible(document);
    auto* insertLabel = NeedControl<QLabel>(this, "lblInsertBefore", 0);
    insertLabel->setVisible(document);
    // This check is shown only with a project loaded. The transfer reads it only in that state, to
    // decide whether edited HPJ texts are kept.
    NeedControl<QWidget>(this, "chkHPJ", hpj::SaveTextChanges)->setVisible(LoadState == loadstate::kProject);
    if (document) {
      // Reparenting moves the single section list from the Contents tab to the General tab. In
      // Hypertext mode it stays where BuildContents put it.
      dlstInsertBefore_->setParent(NeedControl<QWidget>(this, "fraTab", opttab::General));
      dlstInsertBefore_->move(TwipsToPixelsX(kInsertBeforeLeft), TwipsToPixelsY(kInsertBeforeTop));
      dlstInsertBefore_->show();
      insertLabel->setBuddy(dlstInsertBefore_);
    }
  });
  // This runs after mode_ is set, because GetPut_OptionsToForm refuses while mode_ is negative.
  steps.Run([&] { GetPut_OptionsToForm(0, CurrentSettings().Output); });
  steps.Run([&] {
    SetUpTabs(hypertext ? kHypertextOptionsTabs : kDocumentOptionsTabs);
    // The frames of the tabs this mode does not have stay hidden.
    for (int tab = Tabs().TabCount; tab <= opttab::Contents; ++tab) NeedControl<QWidget>(this, "fraTab", tab)->hide();
  });
  SetSetup("");
}

bool frmOptions::GetPut_OptionsToForm(int32_t action, OutputOptions& o) {
  if ((action != 0 && action != 1) || mode_ < 0) return false;
  Steps steps(kTransferProc);
  const int32_t m = mode_;
  for (int i = 0; i < kNumProcessingBoxes; ++i)
    steps.Run([&] { MoveFlag(action, o.Processing[OptionSlot(i * 2 + m)], NeedControl<QCheckBox>(this, "chkOpt", i)); });
  for (int k = 0; k < kNumStyleLists; ++k)
    steps.Run([&] { MoveItemData(action, o.Defaults[OptionSlot(k * 2 + m)], NeedControl<QComboBox>(this, "dlstStyle", k)); });
  for (int k = 0; k < kNumAutoJumpKeys; ++k)
    steps.Run([&] {
      std::vector<QRadioButton*> options;
      for (int v = 0; v < kNumAutoJumpValues; ++v)
        options.push_back(NeedControl<QRadioButton>(this, "optAutoJump", kNumAutoJumpValues * k + v));
      MoveOption(action, o.AutoJumps[OptionSlot(k)], options);
    });
  steps.Run([&] {
    // The section to insert before is one that exists (the first when the stored one does not).
    int32_t& insertBefore = o.Contents[OptionSlot(cnt::InsertBefore)];
    if (action == 0) {
      const int count = dlstInsertBefore_->count();
      // The stored value is 1-based and the list row is 0-based. A stored 0, or 9 with four
      // sections, clamps to 1 or 4, showing row 0 or row 3.
      dlstInsertBefore_->setCurrentIndex(count == 0 ? -1 : std::clamp(insertBefore, 1, count) - 1);
    } else if (dlstInsertBefore_->currentIndex() >= 0) {
      insertBefore = dlstInsertBefore_->currentIndex() + 1;
    }
  });
  // Document mode moves only the instructions flag beyond the shared options. The HPJ, colour,
  // contents-style, contents-file, contents-topic and bitmap controls are moved only in Hypertext
  // mode.
  if (m == kDocument) {
    steps.Run([&] {
      MoveFlag(action, o.Contents[OptionSlot(cnt::Instructions)], NeedControl<QCheckBox>(this, "chkContents", kChkInstructions));
    });
    // Returns true unless a step aborted; in that case cmd_Click stores nothing.
    return !steps.Aborted();
  }
  for (int i = 0; i < kNumHPJChecks; ++i)
    steps.Run([&] { MoveFlag(action, o.HPJFlags[OptionSlot(i)], NeedControl<QCheckBox>(this, "chkHPJ", i)); });
  const bool projectLoaded = LoadState == loadstate::kProject;
  for (int i = 0; i < kNumHPJTexts; ++i)
    steps.Run([&] {
      auto* box = NeedControl<QLineEdit>(this, "txtHPJ", i);
      std::string& text = o.HPJText[OptionSlot(i)];
      // With a project loaded, the boxes show the text with aliases expanded. They are read back
      // only when the save-changes check is set; otherwise the stored text, aliases included,
      // stays.
      if (action == 0 && projectLoaded) {
        // A loaded project's texts show with their aliases expanded.
        EnumX x;
        box->setText(Q(ExpandedText(text, x)));
      } else if (action == 0 || !projectLoaded ||
                 NeedControl<QCheckBox>(this, "chkHPJ", hpj::SaveTextChanges)->isChecked()) {
        MoveText(action, text, box);
      }
    });
  for (int i = 0; i < kNumColors; ++i)
    steps.Run([&] { MoveColor(action, o.HPJFlags[OptionSlot(hpj::BannerColor + i)], NeedControl<QLabel>(this, "lblWinColor", i)); });
  for (int i = 0; i < kNumContentStyles; ++i)
    steps.Run([&] {
      MoveItemData(action, o.Contents[OptionSlot(cnt::Level1Style + i)], NeedControl<QComboBox>(this, "dlstContentStyle", i));
    });
  steps.Run([&] {
    MoveFlag(action, o.Contents[OptionSlot(cnt::ContentsFile)], NeedControl<QCheckBox>(this, "chkContents", kChkContentsFile));
  });
  steps.Run([&] {
    std::vector<QRadioButton*> options;
    for (int i = 0; i < kNumContentsTopics; ++i) options.push_back(NeedControl<QRadioButton>(this, "optContents", i));
    MoveOption(action, o.Contents[OptionSlot(cnt::ContentsTopic)], options);
  });
  for (int i = 0; i < kNumBitmaps; ++i)
    steps.Run([&] { MovePath(action, o.ContentsBMP[OptionSlot(i)], NeedControl<QLineEdit>(this, "txtTOCBitmap", i)); });
  return !steps.Aborted();
}

void frmOptions::cmd_Click(int index) {
  if (index == cmdidx::OK) {
    // The new options are built whole and stored at once.
    OutputOptions options = CurrentSettings().Output;
    // Reading into a copy means an aborted step leaves CurrentSettings().Output unchanged.
    // Returning early also keeps the dialog open.
    if (!GetPut_OptionsToForm(1, options)) return;
    CurrentSettings().Output = options;
  }
  DialogBase::cmd_Click(index);
}

void frmOptions::KeyDown(int& keyCode, int shift) {
  // Enter without modifiers in a bitmap box browses instead of pressing OK. keyCode is zeroed so
  // the key counts as handled.
  if (keyCode == kKeyReturn && shift == 0)
    for (int i = 0; i < kNumBitmaps; ++i)
      if (focusWidget() == ctl<QWidget>(this, "txtTOCBitmap", i)) {
        keyCode = 0;
        BrowseBitmap(i);
        return;
      }
  DialogBase::KeyDown(keyCode, shift);
}

void frmOptions::FormPaint(QPainter& painter) {
  // On the Contents tab, an etched box is drawn from the first bitmap box to the last browse
  // button.
  if (CurrentTab() == opttab::Contents)
    DrawEtchedBox(painter, this, ctl<QWidget>(this, "txtTOCBitmap", 0), ctl<QWidget>(this, "imgTOCBitmap", 2));
}

void frmOptions::BrowseBitmap(int index) {
  RunStep("frmOptions.imgTOCBitmap_Click", [&] {
    auto* box = NeedControl<QLineEdit>(this, "txtTOCBitmap", index);
    const std::string current = platform::PathFromQString(box->text());
    if (!current.empty()) {
      const size_t cut = current.find_last_of("\\/");
      if (cut != std::string::npos) DialogRequest.InitDir = current.substr(0, cut);
    }
    const PersonChooses person;  // the dialog's button: a person chooses
    const std::string chosen = Kelm_GetDirOrFile(kBitmapFileMode);
    // An empty result, as from cancelling, leaves the box as it was.
    if (!chosen.empty()) box->setText(platform::PathToQString(chosen));
  });
}

void ShowDocHypOptions(int32_t setup) {
  auto dialog = std::make_unique<frmOptions>(QApplication::activeWindow());
  // A dialog whose load step failed is never shown, and unique_ptr deletes it.
  if (!dialog->Loaded()) return;
  // Any setup other than kHypertext is sent as kDocument, so the dialog always opens in one of the
  // two modes.
  dialog->SetSetup(std::to_string(setup == kHypertext ? kHypertext : kDocument));
  dialog->ShowModal();
  dialog->Unload();
}

}  // namespace kelm
