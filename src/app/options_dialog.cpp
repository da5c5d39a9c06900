/*
 * Implements the General Options dialog. The constructor builds five tab frames, fills their
 * lists, and loads them from the current settings with GetPut_GenOptToForm(0); OK stores them back
 * with GetPut_GenOptToForm(1) and closes only if that succeeds. On the output-directory tab, four
 * text boxes share a drive list and a folder tree: activeDirBox_ names the box last focused, which
 * receives the folder picked in the tree, and syncingLists_ stops the lists from writing back
 * while a box is moving them. ShowGenOpt runs the dialog modally and then unloads it.
 */
#include "app/options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <vector>

#include "app/filechooser.h"
#include "app/utility_widgets.h"
#include "app/winpos.h"
#include "app/unattended_front.h"
#include "core/files.h"
#include "core/utility.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "platform/vbrt.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

constexpr int kNumDirBoxes = 4;     // txtDir(1..4): Paths(1..4)
constexpr int kNumAppPaths = 5;     // txtPath(1..5): FilePaths(1..5)
constexpr int kNumVBPaths = 5;      // txtVBPath(0..4): VBPaths(0..4)
// Within this range, the indices gen::BinaryFiles through gen::TVFraction are skipped on both load
// and store.
constexpr int kNumGeneral = 26;     // General(0..25) pass through the dialog
constexpr int kNumOptions = 3;      // option buttons per group

// Index 0 is the caption above the drive list and folder tree; 1 to 4 label the four text boxes.
const char* const kDirCaptions[kNumDirBoxes + 1] = {"Set", "&Documents", "Hyperte&xt", "&Bitmaps", "&Temp"};
// Index 0 is left empty so that captions line up with txtPath(1..5).
const char* const kPathCaptions[kNumAppPaths + 1] = {"",
                                                     "RTF &Word Processor",
                                                     "H&elp Compiler (16)",
                                                     "Help &Compiler (32)",
                                                     "Help Compiler (HTM&L)",
                                                     "Help &Tool"};
const char* const kVBPathCaptions[kNumVBPaths] = {"VB &3", "VB 4  &16 Bit", "VB &4  32 Bit", "VB &5", "VB &6"};
const char* const kRetainWinCaptions[kNumOptions] = {"Do&n't retain or restore", "&During sessions",
                                                     "&Between sessions"};
const char* const kRetainTabCaptions[kNumOptions] = {"Don't r&etain or restore", "D&uring sessions",
                                                     "Between &sessions"};

// Pairs a General setting index with the caption of the check box that shows it; the same index
// names the control chkGO(index) and keys chkGO_.
struct CheckCaption {
  int setting;
  const char* caption;
};
// TutorMode gets a box that is hidden once built, so loading and storing still find
// chkGO_[TutorMode].
const CheckCaption kHelpChecks[] = {{gen::PositionHelp, "&Position Help Window"},
                                    {gen::SlideCallingWindow, "S&lide Calling Window"},
                                    {gen::HelpMinOnMin, "&Synchronize window states"},
                                    {gen::TutorMode, "&Tutorial Mode"}};
// Each General index not skipped and not given its own case in GetPut_GenOptToForm needs a box in
// one of these two tables, because the default case there uses chkGO_[i] directly.
const CheckCaption kInterfaceChecks[] = {{gen::ShowAnalysisOptions, "Sho&w options before analysis"},
                                         {gen::ShowBMPStatusReport, "Run &status report after bitmap generation"},
                                         {gen::ShowBMPWarning, "Bitmap check be&fore doc generation"},
                                         {gen::DoubleClickEdit, "&Double Click = Node Edit"},
                                         {gen::ShowPaths, "Show &paths on recent file list"},
                                         {gen::ErrorLogging, "&Log errors to disk (kelmerr.log)"},
                                         {gen::IncrementalSave, "Allow incremental sa&ves"},
                                         {gen::AllowCustomColors, "Allow &custom color selection"},
                                         {gen::NoStop, "Run non&-stop"},
                                         {gen::Confirmations, "Pr&eserve section selections"},
                                         {gen::EditDocking, "Alig&n editing windows w/ tree view"},
                                         {gen::PreserveTreeState, "Preserve &tree state"}};

const char* const kDirNote =
    "Your settings here determine where Kelm will suggest output be directed. Note that %PROJECT% serves as an "
    "alias for the directory of the project being documented.";

using cp1252::Q;
using cp1252::S;

// A caption without its access-key marks.
std::string WithoutAmpersand(const QString& caption) {
  std::string text = S(caption);
  // Removes every '&', so "&Documents" becomes "Documents".
  text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
  return text;
}

// Shows exactly the option button of the value checked (none for a value out of range).
void SelectOption(const std::map<int, QRadioButton*>& group, int32_t value) {
  // Auto-exclusivity is switched off around setChecked because an exclusive button cannot be
  // unchecked on its own; this lets an out-of-range value leave every button off.
  for (const auto& [index, button] : group) {
    button->setAutoExclusive(false);
    button->setChecked(index == value);
    button->setAutoExclusive(true);
  }
}

// The index of the first option button checked, or -1.
int SelectedOption(const std::map<int, QRadioButton*>& group) {
  // The map is ordered by index, so "first" means the lowest index.
  for (const auto& [index, button] : group)
    if (button->isChecked()) return index;
  return -1;
}

QLabel* NewNamedLabel(const QString& caption, const QString& name, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

QLineEdit* NewTextBox(const QString& name, QWidget* parent, QLabel* label) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  // Default minimum width in pixels; the directory boxes lower it to 220.
  box->setMinimumWidth(260);
  if (label) label->setBuddy(box);
  return box;
}

QToolButton* NewBrowseImage(const QString& name, QWidget* parent) {
  auto* image = new QToolButton(parent);
  image->setObjectName(name);
  image->setAutoRaise(true);
  // Browse images take no focus, so Tab moves from box to box.
  image->setFocusPolicy(Qt::NoFocus);
  image->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
  image->setToolTip("Browse");
  return image;
}

}  // namespace

// Order matters: the controls must exist before the lists are filled, and the lists must be filled
// before GetPut_GenOptToForm(0) selects their entries by index. The saved window position and tabs
// are restored last.
frmGenOpt::frmGenOpt(QWidget* parent) : DialogBase(parent, "frmGenOpt", kGenOptSlot, kGenOptHelp) {
  setWindowTitle("General Options");
  UseFixedBorder();
  BuildOutputDirs(AddTabFrame(genopttab::OutputDirs));
  BuildAppPaths(AddTabFrame(genopttab::AppPaths));
  BuildHelpSystem(AddTabFrame(genopttab::HelpSystem));
  BuildRetain(AddTabFrame(genopttab::Retain));
  BuildInterface(AddTabFrame(genopttab::Interface));
  AddOKCancelHelp();
  LayOutTabbedDialog();

  // Load.
  for (int n = 0; n <= kMaxRecentFiles; ++n) cmbFLSize_->addItem(QString("%1 Files").arg(n));
  for (const auto& unit : UnitOfMeasureNames) cmbUnitOfMeasure_->addItem(Q(std::string(unit)));
  GetPut_GenOptToForm(0);
  // The drive list was set before its change signal was connected, so the free-space label is
  // still empty at this point; it is filled here for the current drive.
  if (lblAV_->text().isEmpty()) drvDir_Change();
  RestoreWindowSlot();
  SetUpTabs(kGenOptTabs);
}

// Labels go on even grid rows and their boxes on the odd row below. The note follows them, and a
// stretching row keeps everything at the top.
void frmGenOpt::BuildOutputDirs(QWidget* frame) {
  auto* boxes = new QGridLayout();
  for (int j = 1; j <= kNumDirBoxes; ++j) {
    lblDir_[j] = NewNamedLabel(kDirCaptions[j], ControlName("lblDir", j), frame);
    txtDir_[j] = NewTextBox(ControlName("txtDir", j), frame, lblDir_[j]);
    txtDir_[j]->setMinimumWidth(220);
    boxes->addWidget(lblDir_[j], 2 * (j - 1), 0);
    boxes->addWidget(txtDir_[j], 2 * (j - 1) + 1, 0);
    SelectAllOnFocus(txtDir_[j]);
    // Focusing a box points the lists at its folder; leaving it with an invalid folder points them
    // there again.
    OnFocusChange(txtDir_[j], [this, j] { txtDir_GotFocus(j); }, [this, j] { txtDir_LostFocus(j); });
  }
  auto* note = NewNamedLabel(kDirNote, "lblDirNote", frame);
  note->setWordWrap(true);
  boxes->addWidget(note, 2 * kNumDirBoxes, 0);
  boxes->setRowStretch(2 * kNumDirBoxes + 1, 1);

  auto* lists = new QVBoxLayout();
  lblDir_[0] = NewNamedLabel(kDirCaptions[0], ControlName("lblDir", 0), frame);
  drvDir_ = new QComboBox(frame);
  drvDir_->setObjectName("drvDir");
  // Lists folders only, without "." and "..", from the file system root, and is never used to
  // change files.
  dirModel_ = new QFileSystemModel(this);
  dirModel_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
  dirModel_->setReadOnly(true);
  dirModel_->setRootPath("/");
  dirDir_ = new QTreeView(frame);
  dirDir_->setObjectName("dirDir");
  dirDir_->setModel(dirModel_);
  dirDir_->setRootIndex(dirModel_->index("/"));
  // Only the name column stays visible.
  for (int c = 1; c < dirModel_->columnCount(); ++c) dirDir_->hideColumn(c);
  dirDir_->header()->hide();
  dirDir_->setMinimumSize(220, 150);
  lblDir_[0]->setBuddy(dirDir_);
  lblAV_ = NewNamedLabel("", "lblAV", frame);
  lists->addWidget(lblDir_[0]);
  lists->addWidget(drvDir_);
  lists->addWidget(dirDir_, 1);
  lists->addWidget(lblAV_);

  // The drive list: the file systems mounted on folders.
  std::vector<QString> roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir()) roots.push_back(volume.rootPath());
  std::sort(roots.begin(), roots.end());
  // Volumes mounted on the same root appear once; unique needs the sorted order to find
  // duplicates.
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  for (const QString& root : roots) drvDir_->addItem(root, root);
  // If the current folder's volume is not in the list, findData gives -1 and no drive is selected.
  drvDir_->setCurrentIndex(drvDir_->findData(QStorageInfo(QDir::currentPath()).rootPath()));
  // Connected after the initial selection, so building the tab does not write into any text box.
  connect(drvDir_, &QComboBox::currentIndexChanged, this, [this] { drvDir_Change(); });
  connect(dirDir_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { dirDir_Change(); });

  auto* row = new QHBoxLayout(frame);
  row->addLayout(boxes, 1);
  row->addSpacing(12);
  row->addLayout(lists, 1);
}

void frmGenOpt::BuildAppPaths(QWidget* frame) {
  // One grid for both groups, so that their boxes line up.
  auto* grid = new QGridLayout(frame);
  grid->setVerticalSpacing(3);
  int row = 0;
  // The row counter is shared across both calls, so the second group continues below the first in
  // the same grid columns.
  auto group = [&](const char* title, const char* name, int first, int count, const char* const* captions,
                   const char* labelName, const char* boxName, const char* imageName, std::map<int, QLabel*>& labels,
                   std::map<int, QLineEdit*>& boxes, std::map<int, QToolButton*>& images) {
    grid->addWidget(NewNamedLabel(title, name, frame), row++, 0, 1, 3);
    for (int i = first; i < first + count; ++i, ++row) {
      labels[i] = NewNamedLabel(captions[i], ControlName(labelName, i), frame);
      labels[i]->setIndent(6);
      boxes[i] = NewTextBox(ControlName(boxName, i), frame, labels[i]);
      images[i] = NewBrowseImage(ControlName(imageName, i), frame);
      SelectAllOnFocus(boxes[i]);
      grid->addWidget(labels[i], row, 0);
      grid->addWidget(boxes[i], row, 1);
      grid->addWidget(images[i], row, 2);
    }
  };
  group("Full Paths for Shelled Applications", "lblAppPaths", 1, kNumAppPaths, kPathCaptions, "lblPath", "txtPath",
        "imgPath", lblPath_, txtPath_, imgPath_);
  // A 10-pixel gap row between the two groups.
  grid->setRowMinimumHeight(row++, 10);
  group("Full Paths for VB Executables (VB*.EXE)", "lblVBPaths", 0, kNumVBPaths, kVBPathCaptions, "lblVBPath",
        "txtVBPath", "imgVBPath", lblVBPath_, txtVBPath_, imgVBPath_);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(row, 1);
  // The index is copied into the lambda because a structured binding cannot be captured directly
  // before C++20.
  for (const auto& [i, image] : imgPath_) connect(image, &QToolButton::clicked, this, [this, i = i] { imgPath_Click(i); });
  for (const auto& [i, image] : imgVBPath_)
    connect(image, &QToolButton::clicked, this, [this, i = i] { imgVBPath_Click(i); });
}

void frmGenOpt::BuildHelpSystem(QWidget* frame) {
  auto* column = new QVBoxLayout(frame);
  for (const CheckCaption& c : kHelpChecks) {
    auto* box = new QCheckBox(c.caption, frame);
    box->setObjectName(ControlName("chkGO", c.setting));
    chkGO_[c.setting] = box;
    column->addWidget(box);
  }
  // Hidden, but still loaded and stored with the other check boxes.
  chkGO_[gen::TutorMode]->hide();
  column->addSpacing(14);
  auto* width = new QGridLayout();
  width->setContentsMargins(8, 6, 8, 6);
  lblMinHWWCaption_ = NewNamedLabel("Minimum Help Window &Width", "lblMinHWWCaption", frame);
  lblMinHWW_ = NewNamedLabel("", "lblMinHWW", frame);
  lblMinHWW_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Room inside the etched box drawn around them.
  lblMinHWWCaption_->setContentsMargins(6, 4, 0, 2);
  lblMinHWW_->setContentsMargins(0, 4, 6, 2);
  scrMinHWW_ = new QScrollBar(Qt::Horizontal, frame);
  scrMinHWW_->setObjectName("scrMinHWW");
  // The value is the minimum help width in percent of the screen, shown by scrMinHWW_Change.
  scrMinHWW_->setRange(1, 100);
  scrMinHWW_->setSingleStep(1);
  scrMinHWW_->setPageStep(5);
  scrMinHWW_->setFocusPolicy(Qt::StrongFocus);
  lblMinHWWCaption_->setBuddy(scrMinHWW_);
  width->addWidget(lblMinHWWCaption_, 0, 0);
  width->addWidget(lblMinHWW_, 0, 1);
  width->addWidget(scrMinHWW_, 1, 0, 1, 2);
  column->addLayout(width);
  column->addStretch(1);
  connect(scrMinHWW_, &QScrollBar::valueChanged, this, [this] { scrMinHWW_Change(); });
}

// Each group has three option buttons whose index is the value stored for that setting.
void frmGenOpt::BuildRetain(QWidget* frame) {
  auto* row = new QHBoxLayout(frame);
  auto group = [&](const char* title, const char* name, const char* optName, const char* const* captions,
                   std::map<int, QRadioButton*>& buttons) {
    auto* box = new QGroupBox(title, frame);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    for (int i = 0; i < kNumOptions; ++i) {
      buttons[i] = new QRadioButton(captions[i], box);
      buttons[i]->setObjectName(ControlName(optName, i));
      column->addWidget(buttons[i]);
    }
    column->addStretch(1);
    row->addWidget(box, 1, Qt::AlignTop);
  };
  group("Retain/Restore Window Positions", "fraRetainWin", "optRetainWin", kRetainWinCaptions, optRetainWin_);
  group("Retain/Restore Last Tab", "fraRetainTab", "optRetainTab", kRetainTabCaptions, optRetainTab_);
}

void frmGenOpt::BuildInterface(QWidget* frame) {
  auto* checks = new QVBoxLayout();
  checks->setSpacing(2);
  for (const CheckCaption& c : kInterfaceChecks) {
    auto* box = new QCheckBox(c.caption, frame);
    box->setObjectName(ControlName("chkGO", c.setting));
    chkGO_[c.setting] = box;
    checks->addWidget(box);
  }
  checks->addStretch(1);
  auto* lists = new QVBoxLayout();
  auto* sizeLabel = NewNamedLabel("Si&ze of recent file list", "lblFLSize", frame);
  cmbFLSize_ = new QComboBox(frame);
  cmbFLSize_->setObjectName("cmbFLSize");
  sizeLabel->setBuddy(cmbFLSize_);
  auto* unitLabel = NewNamedLabel("Default unit of &measure", "lblUnitOfMeasure", frame);
  cmbUnitOfMeasure_ = new QComboBox(frame);
  cmbUnitOfMeasure_->setObjectName("cmbUnitOfMeasure");
  unitLabel->setBuddy(cmbUnitOfMeasure_);
  lists->addWidget(sizeLabel);
  lists->addWidget(cmbFLSize_);
  lists->addSpacing(12);
  lists->addWidget(unitLabel);
  lists->addWidget(cmbUnitOfMeasure_);
  lists->addStretch(1);
  auto* row = new QHBoxLayout(frame);
  row->addLayout(checks);
  row->addSpacing(16);
  row->addLayout(lists);
}

// Action 0 loads the form from the settings; any other action stores it. The store path returns
// false when a folder is rejected, and then nothing is stored.
bool frmGenOpt::GetPut_GenOptToForm(int action) {
  Settings& s = CurrentSettings();
  Steps steps("frmGenOpt.GetPut_GenOptToForm");
  if (action == 0) {
    return steps.Run([&] {
      for (int j = 1; j <= kNumDirBoxes; ++j)
        txtDir_[j]->setText(platform::PathToQString(RemoveBackslash(s.Paths[static_cast<size_t>(j)])));
      for (int j = 1; j <= kNumAppPaths; ++j) txtPath_[j]->setText(platform::PathToQString(s.FilePaths[static_cast<size_t>(j)]));
      for (int j = 0; j < kNumVBPaths; ++j) txtVBPath_[j]->setText(platform::PathToQString(s.VBPaths[static_cast<size_t>(j)]));
      for (int i = 0; i < kNumGeneral; ++i) {
        const int32_t value = s.General[static_cast<size_t>(i)];
        if (i >= gen::BinaryFiles && i <= gen::TVFraction) continue;
        switch (i) {
          case gen::MinHelpWidth:
            scrMinHWW_->setValue(value);
            scrMinHWW_Change();  // also when the value was already there
            break;
          case gen::RetainWindowPos: SelectOption(optRetainWin_, value); break;
          case gen::RetainLastTab: SelectOption(optRetainTab_, value); break;
          case gen::NumRecentFiles:
            // A stored value with no matching entry leaves the list without a selection.
            cmbFLSize_->setCurrentIndex(value >= 0 && value < cmbFLSize_->count() ? value : -1);
            break;
          case gen::UnitOfMeasure:
            cmbUnitOfMeasure_->setCurrentIndex(value >= 0 && value < cmbUnitOfMeasure_->count() ? value : -1);
            break;
          default: chkGO_[i]->setChecked(value != 0); break;
        }
      }
    });
  }

  // Every folder is checked before any is stored.
  std::array<std::string, kNumDirBoxes + 1> folders;
  // A folder containing the path alias is kept as typed, apart from its trailing separator; any
  // other folder must pass ValidatePathSpec and is trimmed. A rejected folder gets the stored
  // value back in its box, and its tab is shown with the box focused.
  for (int j = 1; j <= kNumDirBoxes; ++j) {
    bool valid = true;
    if (!steps.Run([&] {
          const std::string text = platform::PathFromQString(txtDir_[j]->text());
          if (ContainsPathAlias(text)) {
            folders[static_cast<size_t>(j)] = AddBackslash(text);
          } else if (ValidatePathSpec(text, false)) {
            folders[static_cast<size_t>(j)] = AddBackslash(vb::Trim(text));
          } else {
            valid = false;
            txtDir_[j]->setText(platform::PathToQString(RemoveBackslash(s.Paths[static_cast<size_t>(j)])));
            SelectTab(genopttab::OutputDirs);
            txtDir_[j]->setFocus(Qt::OtherFocusReason);
          }
        }))
      return false;
    if (!valid) return false;
  }
  // Reached only after all four folders passed, so either everything is stored or nothing is.
  return steps.Run([&] {
    for (int j = 1; j <= kNumDirBoxes; ++j) s.Paths[static_cast<size_t>(j)] = folders[static_cast<size_t>(j)];
    for (int j = 1; j <= kNumAppPaths; ++j) s.FilePaths[static_cast<size_t>(j)] = platform::PathFromQString(txtPath_[j]->text());
    for (int j = 0; j < kNumVBPaths; ++j) s.VBPaths[static_cast<size_t>(j)] = platform::PathFromQString(txtVBPath_[j]->text());
    for (int i = 0; i < kNumGeneral; ++i) {
      int32_t& value = s.General[static_cast<size_t>(i)];
      if (i >= gen::BinaryFiles && i <= gen::TVFraction) continue;
      switch (i) {
        case gen::MinHelpWidth: value = scrMinHWW_->value(); break;
        case gen::RetainWindowPos:
        case gen::RetainLastTab: {
          // A group without a selected button keeps its value.
          const int selected = SelectedOption(i == gen::RetainWindowPos ? optRetainWin_ : optRetainTab_);
          if (selected >= 0) value = selected;
          break;
        }
        case gen::NumRecentFiles:
        case gen::UnitOfMeasure: {
          // So does a list without a selected entry.
          const int index = (i == gen::NumRecentFiles ? cmbFLSize_ : cmbUnitOfMeasure_)->currentIndex();
          if (index >= 0) value = index;
          break;
        }
        default: value = chkGO_[i]->isChecked() ? 1 : 0; break;
      }
    }
    // Runs after General has been updated, so session options follow the values just stored.
    InitSessionOptions(s);
  });
}

// OK closes only when storing succeeds; every other button goes straight to DialogBase.
void frmGenOpt::cmd_Click(int index) {
  if (index == cmdidx::OK && !GetPut_GenOptToForm(1)) return;
  DialogBase::cmd_Click(index);
}

// The first box and the last browse image of each group are passed as the corners of its etched
// box.
void frmGenOpt::FormPaint(QPainter& painter) {
  switch (CurrentTab()) {
    case genopttab::AppPaths:
      DrawEtchedBox(painter, this, txtPath_[1], imgPath_[kNumAppPaths]);
      DrawEtchedBox(painter, this, txtVBPath_[0], imgVBPath_[kNumVBPaths - 1]);
      break;
    case genopttab::HelpSystem: DrawEtchedBox(painter, this, lblMinHWWCaption_, scrMinHWW_); break;
    default: break;
  }
}

// With no active box, later changes in the folder tree write nowhere.
void frmGenOpt::FormUnload() { activeDirBox_ = 0; }

// For example, focusing the Documents box sets the caption to "&Set Documents Directory".
// syncingLists_ stops the drive and tree change handlers from writing back into the box while the
// lists move to its folder.
void frmGenOpt::txtDir_GotFocus(int index) {
  QLineEdit* box = txtDir_[index];
  lblDir_[0]->setText(Q("&Set " + WithoutAmpersand(lblDir_[index]->text()) + " Directory"));
  const std::string text = platform::PathFromQString(box->text());
  if (text.size() >= 2 && !ContainsPathAlias(text)) {
    syncingLists_ = true;
    // The drive list takes the file system that holds the folder.
    const QStorageInfo volume(platform::PathToQString(text));
    if (volume.isValid()) {
      const int drive = drvDir_->findData(volume.rootPath());
      if (drive >= 0) drvDir_->setCurrentIndex(drive);
    }
    ShowFolderInList(text);
    syncingLists_ = false;
  }
  SelectAllText(box);
  activeDirBox_ = index;
}

// An invalid folder without the alias re-runs the focus handling, which points the lists back at
// the box's text and keeps the box active.
void frmGenOpt::txtDir_LostFocus(int index) {
  const std::string text = platform::PathFromQString(txtDir_[index]->text());
  if (ContainsPathAlias(text)) return;
  if (!ValidatePathSpec(text, false)) txtDir_GotFocus(index);
}

// Showing the root in the tree also changes the tree's current item, so dirDir_Change writes the
// root into the active box, if there is one. "#,#" groups the free kilobytes with thousands
// separators.
void frmGenOpt::drvDir_Change() {
  if (syncingLists_) return;
  const std::string root = platform::PathFromQString(drvDir_->currentData().toString());
  if (root.empty()) return;
  ShowFolderInList(root);
  lblAV_->setText(Q(vb::FormatNumber(static_cast<double>(FreeDiskSpaceKB(root)), "#,#") + " KB Free"));
}

// Copies the folder picked in the tree into the box last focused.
void frmGenOpt::dirDir_Change() {
  if (syncingLists_ || activeDirBox_ == 0) return;
  const QModelIndex current = dirDir_->currentIndex();
  if (current.isValid()) txtDir_[activeDirBox_]->setText(dirModel_->filePath(current));
}

// A folder that does not exist, or that the model cannot find, leaves the tree as it is.
void frmGenOpt::ShowFolderInList(const std::string& folder) {
  const std::string path = RemoveBackslash(vb::Trim(folder));
  if (!DirExists(path)) return;
  const QModelIndex index = dirModel_->index(platform::PathToQString(path));
  if (!index.isValid()) return;
  dirDir_->setCurrentIndex(index);
  dirDir_->scrollTo(index);
}

// Fills the shared DialogRequest and opens the file dialog; a Cancelled value other than -1 puts
// the chosen file name into the box.
void frmGenOpt::imgPath_Click(int index) {
  DialogRequestRec& r = DialogRequest;
  const std::string current = platform::PathFromQString(txtPath_[index]->text());
  r.Action = 1;
  r.Flags = cdl::kFileMustExist | cdl::kHideReadOnly;
  r.DialogTitle = "Locate the EXE file for " + WithoutAmpersand(lblPath_[index]->text());
  r.Filter.clear();
  r.FilterIndex = 0;
  r.DefaultExt.clear();
  // The programs here carry no ".exe": no name is proposed but the one in the box.
  r.FileName = FileExists(current) ? current : std::string();
  const PersonChooses person;  // the dialog's button: a person chooses
  frmDialog_Load();
  if (r.Cancelled != -1) txtPath_[index]->setText(platform::PathToQString(r.FileName));
}

// An empty result leaves the box as it is.
void frmGenOpt::imgVBPath_Click(int index) {
  const PersonChooses person;  // the dialog's button: a person chooses
  const std::string path = LocateVBExecutable(index, 0);
  if (!path.empty()) txtVBPath_[index]->setText(platform::PathToQString(path));
}

// For example, the value 40 shows "40% of Screen".
void frmGenOpt::scrMinHWW_Change() { lblMinHWW_->setText(QString("%1% of Screen").arg(scrMinHWW_->value())); }

// The dialog is unloaded whichever way it closed, and the result from ShowModal is returned.
bool ShowGenOpt(QWidget* owner) {
  frmGenOpt dialog(owner);
  const bool ok = dialog.ShowModal();
  dialog.Unload();
  return ok;
}

}  // namespace kelm
