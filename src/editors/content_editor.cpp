#include "editors/content_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextCursor>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/filechooser.h"
#include "app/utility_styles.h"
#include "app/utility_widgets.h"
#include "app/winpos.h"
#include "app/unattended_front.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/shell.h"
#include "editors/content_subdialogs.h"
#include "editors/editor_dialogs.h"
#include "editors/include_dialog.h"
#include "editors/tree.h"
#include "editors/insert_alias.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "template/compare.h"
#include "template/fonttable.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

using cp1252::Q;

// The focused-box codes: 0 and 1 for txtText(0) and txtText(1), 1001 + i for
// txtColName(i), -(i + 1) for txtColContent(i).
constexpr int32_t kColNameCode = 1001;

constexpr int kContentMargin = 12;
constexpr int kContentRowHeight = 24;
constexpr int kColumnPitch = 28;
constexpr int kContentButtonWidth = 90;
constexpr int kContentButtonHeight = 28;
constexpr int kPathButton = 26;
// The design client size and the minimum sizes (twips) of the kinds.
constexpr int kDesignWidth = 560, kDesignHeight = 400;
constexpr int32_t kMinWidthTwips = 6750, kMinTextHeightTwips = 4600, kMinPathHeightTwips = 3900;
// The Bitmap entries and their item data ("Schematic" is never offered).
const std::array<int32_t, 3> kBitmapEntries = {0, 1, kBitmapOther};

int32_t ClampKind(int32_t kind) { return std::clamp(kind, contentkind::Text, contentkind::Bitmap); }

TopicContent* CurrentContentItem() {
  const CTI& c = CurrentCTI;
  auto& sections = CurrentData.Layout.Sections;
  if (c.Section < 1 || c.Section >= static_cast<int32_t>(sections.size()) || c.Topic < 0 || c.Topic > 1 ||
      c.Item < 1 || c.Item > kMaxTopicContents)
    return nullptr;
  return &sections[static_cast<size_t>(c.Section)].Topics[static_cast<size_t>(c.Topic)].Contents[static_cast<size_t>(
      c.Item)];
}

const TableFormat* TableDef(int32_t n) {
  const int32_t count = std::min<int32_t>(CurrentData.Counts[cat::TableDefs], UpperBound(CurrentData.TableDefs));
  return n >= 1 && n <= count ? &CurrentData.TableDefs[static_cast<size_t>(n)] : nullptr;
}

std::string SelectedText(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return cp1252::FromQString(line->selectedText());
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
    return cp1252::FromQString(plain->textCursor().selectedText().replace(QChar::ParagraphSeparator, "\r\n"));
  return {};
}

class frmEditTopicContent : public DialogBase {
 public:
  explicit frmEditTopicContent(QWidget* parent);

  int32_t Kind() const { return kind_; }
  int32_t ChosenTable() const { return chosenTable_; }
  void lblColCount_Change(int32_t n);
  bool InsertFile(const std::string& path);

 protected:
  void lblSetup_Change() override;
  void cmd_Click(int index) override;
  void FormPaint(QPainter& painter) override;
  void FormUnload() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildMenus();
  void WatchFocus(QWidget* box, int32_t code);
  void Place();
  void dlstStyle1_Click();
  void ShowPath(bool show);
  void imgPath_Click();
  void cmdEditTable_Click(int index);
  void EditTableDefinition();
  void EditRowEnumeration();
  void mnuFile_Click(int index);
  void mnuEdit_Click(int index);
  void mnuEdit_Show();
  QWidget* FocusedBox() const;

  QMenuBar* menuBar_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QLineEdit* txtText0_ = nullptr;
  QPlainTextEdit* txtText1_ = nullptr;
  QComboBox* dlstStyle0_ = nullptr;
  QComboBox* dlstStyle1_ = nullptr;
  QLabel* lblSubhead_ = nullptr;
  QLabel* lblSHStyle_ = nullptr;
  QLabel* lblContentType_ = nullptr;
  QLabel* lblContentSubtype_ = nullptr;
  QLabel* lblRows_ = nullptr;
  QLabel* lblColCount_ = nullptr;
  std::array<QPushButton*, 2> cmdEditTable_{};
  QScrollArea* columnArea_ = nullptr;
  QWidget* columnHost_ = nullptr;
  std::vector<QLineEdit*> colName_, colContent_;
  QLineEdit* txtPath_ = nullptr;
  QToolButton* imgPath_ = nullptr;

  int32_t kind_ = contentkind::Text;
  int32_t chosenTable_ = 0;
  int32_t shownColumns_ = -1;  // the highest column-box index shown
  int32_t focusCode_ = 0;
  bool busy_ = false;
};

frmEditTopicContent::frmEditTopicContent(QWidget* parent)
    : DialogBase(parent, form::EditTopicContent, -1, kContentHelp[contentkind::Text]) {
  setWindowTitle("Edit Topic Content");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
  BuildMenus();
  txtText0_ = new QLineEdit(this);
  txtText0_->setObjectName(ControlName("txtText", 0));
  lblSubhead_ = new QLabel("Subhead Te&xt", this);
  lblSubhead_->setBuddy(txtText0_);
  dlstStyle0_ = new QComboBox(this);
  dlstStyle0_->setObjectName(ControlName("dlstStyle", 0));
  lblSHStyle_ = new QLabel("&Subhead Style", this);
  lblSHStyle_->setObjectName("lblSHStyle");
  lblSHStyle_->setBuddy(dlstStyle0_);
  dlstStyle1_ = new QComboBox(this);
  dlstStyle1_->setObjectName(ControlName("dlstStyle", 1));
  lblContentType_ = new QLabel("Conte&nt Style", this);
  lblContentType_->setObjectName("lblContentType");
  lblContentType_->setBuddy(dlstStyle1_);
  lblRows_ = new QLabel(this);
  lblRows_->setObjectName("lblRows");
  const char* const tableCaptions[2] = {"&Row Enumeration", "Edit Table &Definition"};
  for (int i = 0; i < 2; ++i) {
    cmdEditTable_[static_cast<size_t>(i)] = new QPushButton(tableCaptions[i], this);
    cmdEditTable_[static_cast<size_t>(i)]->setObjectName(ControlName("cmdEditTable", i));
    cmdEditTable_[static_cast<size_t>(i)]->setAutoDefault(false);
    connect(cmdEditTable_[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdEditTable_Click(i); });
  }
  lblColCount_ = new QLabel(this);
  lblColCount_->setObjectName("lblColCount");
  lblColCount_->hide();
  txtText1_ = new QPlainTextEdit(this);
  txtText1_->setObjectName(ControlName("txtText", 1));
  txtText1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  lblContentSubtype_ = new QLabel("&Content Text", this);
  lblContentSubtype_->setObjectName("lblContentSubtype");
  lblContentSubtype_->setBuddy(txtText1_);
  columnArea_ = new QScrollArea(this);
  columnHost_ = new QWidget;
  columnArea_->setWidget(columnHost_);
  columnArea_->setFrameShape(QFrame::NoFrame);
  columnArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtPath_ = new QLineEdit(this);
  txtPath_->setObjectName("txtPath");
  imgPath_ = new QToolButton(this);
  imgPath_->setObjectName("imgPath");
  imgPath_->setText("...");
  imgPath_->setToolTip("Browse");
  connect(imgPath_, &QToolButton::clicked, this, [this] { imgPath_Click(); });
  const char* const captions[3] = {"OK", "Cancel", "Help"};
  for (int i = cmdidx::OK; i <= cmdidx::Help; ++i) AddCommand(i, captions[i]);
  WatchFocus(txtText0_, 0);
  WatchFocus(txtText1_, 1);
  connect(dlstStyle1_, &QComboBox::currentIndexChanged, this, [this] { dlstStyle1_Click(); });
  resize(kDesignWidth, kDesignHeight);
  Steps load("frmEditTopicContent.Form_Load");
  load.Run([&] {
    FillStyleList(1, dlstStyle0_);
    dlstStyle0_->model()->sort(0);
    dlstStyle0_->setCurrentIndex(-1);
  });
  // The design pair of column boxes.
  load.Run([&] { lblColCount_Change(1); });
  load.Run([&] { lblColCount_Change(0); });
  Place();
}

void frmEditTopicContent::BuildMenus() {
  menuBar_ = new QMenuBar(this);
  QMenu* file = menuBar_->addMenu("&File");
  editMenu_ = menuBar_->addMenu("&Edit");
  auto add = [this](QMenu* menu, const char* name, int index, const char* caption, QKeySequence keys,
                    void (frmEditTopicContent::*handler)(int)) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(ControlName(name, index));
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, [this, handler, index] { (this->*handler)(index); });
  };
  add(file, "mnuFile", filemenu::Insert, "&Insert...", {}, &frmEditTopicContent::mnuFile_Click);
  file->addSeparator();
  add(file, "mnuFile", filemenu::OK, "&OK", {}, &frmEditTopicContent::mnuFile_Click);
  add(file, "mnuFile", filemenu::Cancel, "&Cancel", {}, &frmEditTopicContent::mnuFile_Click);
  add(editMenu_, "mnuEdit", editmenu::Cut, "Cu&t", QKeySequence("Ctrl+X"), &frmEditTopicContent::mnuEdit_Click);
  add(editMenu_, "mnuEdit", editmenu::Copy, "&Copy", QKeySequence("Ctrl+C"), &frmEditTopicContent::mnuEdit_Click);
  add(editMenu_, "mnuEdit", editmenu::Paste, "&Paste", QKeySequence("Ctrl+V"), &frmEditTopicContent::mnuEdit_Click);
  add(editMenu_, "mnuEdit", editmenu::Delete, "De&lete", QKeySequence("Del"), &frmEditTopicContent::mnuEdit_Click);
  editMenu_->addSeparator();
  add(editMenu_, "mnuEdit", editmenu::SelectAll, "Select &All", {}, &frmEditTopicContent::mnuEdit_Click);
  editMenu_->addSeparator();
  add(editMenu_, "mnuEdit", editmenu::InsertAlias, "&Insert Alias...", QKeySequence("Ctrl+I"),
      &frmEditTopicContent::mnuEdit_Click);
  add(editMenu_, "mnuEdit", editmenu::InsertJump, "Insert &Jump", QKeySequence("Ctrl+J"),
      &frmEditTopicContent::mnuEdit_Click);
  editMenu_->addSeparator();
  add(editMenu_, "mnuEdit", editmenu::Inclusion, "&Inclusion Criteria", {}, &frmEditTopicContent::mnuEdit_Click);
  // The standard editing keys stay with the text boxes; the menu shows them.
  for (QAction* action : editMenu_->actions())
    if (action->objectName() != ControlName("mnuEdit", editmenu::InsertAlias) &&
        action->objectName() != ControlName("mnuEdit", editmenu::InsertJump))
      action->setShortcutContext(Qt::WidgetShortcut);
  connect(editMenu_, &QMenu::aboutToShow, this, [this] { mnuEdit_Show(); });
}

void frmEditTopicContent::WatchFocus(QWidget* box, int32_t code) {
  OnFocusChange(
      box,
      [this, box, code] {
        focusCode_ = code;
        // Enter makes a new line in the content text.
        if (box == txtText1_ && Command(cmdidx::OK)) Command(cmdidx::OK)->setDefault(false);
      },
      [this, box] {
        if (box == txtText1_ && Command(cmdidx::OK)) Command(cmdidx::OK)->setDefault(true);
      });
}

void frmEditTopicContent::lblSetup_Change() {
  RunStep("frmEditTopicContent.lblSetup_Change", [&] {
    kind_ = ClampKind(static_cast<int32_t>(std::atoi(Setup().c_str())));
    SetHelpBase(kContentHelp[kind_]);
    dlstStyle1_->blockSignals(true);
    dlstStyle1_->clear();
    switch (kind_) {
      case contentkind::Text:
        FillStyleList(1, dlstStyle1_);
        dlstStyle1_->model()->sort(0);
        break;
      case contentkind::Table: {
        const int32_t count = std::min<int32_t>(CurrentData.Counts[cat::TableDefs], UpperBound(CurrentData.TableDefs));
        for (int32_t n = 1; n <= count; ++n) dlstStyle1_->addItem(Q(CurrentData.TableDefs[static_cast<size_t>(n)].Name), n);
        dlstStyle1_->model()->sort(0);
        break;
      }
      case contentkind::File:
        for (size_t i = 0; i < FilePartNames.size(); ++i)
          dlstStyle1_->addItem(Q(std::string(FilePartNames[i])), static_cast<int>(i));
        break;
      default:
        for (int32_t data : kBitmapEntries)
          dlstStyle1_->addItem(Q(std::string(BitmapKindNames[static_cast<size_t>(data)])), data);
        break;
    }
    dlstStyle1_->setCurrentIndex(-1);
    dlstStyle1_->blockSignals(false);
    const bool text = kind_ == contentkind::Text, table = kind_ == contentkind::Table;
    txtText1_->setVisible(text);
    lblRows_->setVisible(table);
    for (auto* button : cmdEditTable_) button->setVisible(table);
    columnArea_->setVisible(table);
    if (table) {
      if (shownColumns_ < 0) lblColCount_Change(1);
    }
    // The path shows once "Other (Specify)" is chosen.
    ShowPath(false);
    static const char* const typeCaptions[4] = {"Conte&nt Style", "&Table Type", "File Content &Type",
                                                "&Bitmap Type"};
    static const char* const subtypeCaptions[4] = {"&Content Text", "Colum&n Names / Content",
                                                   "&Name of text file to include", "&Name of bitmap file to include"};
    lblContentType_->setText(typeCaptions[kind_]);
    lblContentSubtype_->setText(subtypeCaptions[kind_]);
    lblContentSubtype_->setBuddy(text ? static_cast<QWidget*>(txtText1_)
                                      : table ? static_cast<QWidget*>(colName_.front()) : txtPath_);
    const int32_t minHeight = kind_ <= contentkind::Table ? kMinTextHeightTwips : kMinPathHeightTwips;
    setMinimumSize(TwipsToPixelsX(kMinWidthTwips), TwipsToPixelsY(minHeight));
    GetPut_WindowStatus(0, this, kContentSlots[kind_]);
    Place();
  });
}

void frmEditTopicContent::ShowPath(bool show) {
  txtPath_->setVisible(show);
  imgPath_->setVisible(show);
  if (kind_ >= contentkind::File) lblContentSubtype_->setVisible(show);
  else lblContentSubtype_->setVisible(true);
  if (isVisible()) update();
}

void frmEditTopicContent::dlstStyle1_Click() {
  const int row = dlstStyle1_->currentIndex();
  const int32_t data = row < 0 ? -1 : dlstStyle1_->itemData(row).toInt();
  switch (kind_) {
    case contentkind::Text:
      if (data >= 1 && data < static_cast<int32_t>(CurrentData.Styles.size())) {
        SFont font;
        GetStyleFont(data, font);
        ApplyFontToControl(font, txtText1_);
        SetTabStops(CurrentData.Styles[static_cast<size_t>(data)], txtText1_);
      }
      update();
      break;
    case contentkind::Table:
      if (const TableFormat* def = TableDef(data)) {
        chosenTable_ = data;
        lblColCount_Change(std::clamp(def->ColumnCount, 0, kMaxTableColumns));
      }
      break;
    default:
      ShowPath(row >= 0 && row == dlstStyle1_->count() - 1);
      break;
  }
}

void frmEditTopicContent::lblColCount_Change(int32_t n) {
  RunStep("frmEditTopicContent.lblColCount_Change", [&] {
    n = std::clamp(n, 0, kMaxTableColumns);
    lblColCount_->setText(QString::number(n));
    const int32_t k = shownColumns_;
    for (int32_t i = n; i <= k; ++i) {
      colName_[static_cast<size_t>(i)]->hide();
      colContent_[static_cast<size_t>(i)]->hide();
    }
    const TableFormat* def = TableDef(chosenTable_);
    for (int32_t i = k + 1; i < n; ++i) {
      const auto at = static_cast<size_t>(i);
      const bool created = at < colName_.size();
      if (!created) {
        auto* name = new QLineEdit(columnHost_);
        name->setObjectName(ControlName("txtColName", i));
        auto* content = new QLineEdit(columnHost_);
        content->setObjectName(ControlName("txtColContent", i));
        SelectAllOnFocus(name);
        SelectAllOnFocus(content);
        WatchFocus(name, kColNameCode + i);
        WatchFocus(content, -(i + 1));
        colName_.push_back(name);
        colContent_.push_back(content);
        // Boxes shown again later keep their texts; new ones are named after their column.
        if (def && i + 1 <= def->ColumnCount) name->setText(Q(def->Columns[at + 1].Name));
        QWidget* before = i == 0 ? static_cast<QWidget*>(dlstStyle1_) : colContent_[at - 1];
        setTabOrder(before, name);
        setTabOrder(name, content);
      }
      colName_[at]->show();
      colContent_[at]->show();
    }
    shownColumns_ = n - 1;
    Place();
  });
}

void frmEditTopicContent::Place() {
  if (busy_ || !menuBar_) return;
  busy_ = true;
  const int w = width(), h = height();
  const int top = menuBar_->sizeHint().height();
  menuBar_->setGeometry(0, 0, w, top);
  const int styleWidth = 200;
  lblSubhead_->setGeometry(kContentMargin, top + 8, w - styleWidth - 3 * kContentMargin, 18);
  txtText0_->setGeometry(kContentMargin, top + 26, w - styleWidth - 3 * kContentMargin, kContentRowHeight);
  lblSHStyle_->setGeometry(w - styleWidth - kContentMargin, top + 8, styleWidth, 18);
  dlstStyle0_->setGeometry(w - styleWidth - kContentMargin, top + 26, styleWidth, kContentRowHeight);
  lblContentType_->setGeometry(kContentMargin, top + 58, 240, 18);
  dlstStyle1_->setGeometry(kContentMargin, top + 76, 240, kContentRowHeight);
  const int rowsLeft = 264;
  const int defWidth = 150;
  lblRows_->setGeometry(rowsLeft, top + 58, w - rowsLeft - kContentMargin, 18);
  cmdEditTable_[0]->setGeometry(rowsLeft, top + 74, w - rowsLeft - defWidth - kContentMargin - 8, kContentButtonHeight);
  cmdEditTable_[1]->setGeometry(w - defWidth - kContentMargin, top + 74, defWidth, kContentButtonHeight);
  lblContentSubtype_->setGeometry(kContentMargin, top + 110, w - 2 * kContentMargin, 18);
  const int areaTop = top + 130;
  const int areaBottom = h - kContentButtonHeight - 2 * kContentMargin;
  const QRect area(kContentMargin, areaTop, w - 2 * kContentMargin, std::max(areaBottom - areaTop, kContentRowHeight));
  txtText1_->setGeometry(area);
  columnArea_->setGeometry(area);
  const int hostWidth = area.width() - 18;
  const int half = (hostWidth - 6) / 2;
  for (size_t i = 0; i < colName_.size(); ++i) {
    colName_[i]->setGeometry(0, kColumnPitch * static_cast<int>(i), half, kContentRowHeight);
    colContent_[i]->setGeometry(half + 6, kColumnPitch * static_cast<int>(i), hostWidth - half - 6, kContentRowHeight);
  }
  columnHost_->resize(hostWidth, kColumnPitch * std::max(shownColumns_ + 1, 1));
  txtPath_->setGeometry(kContentMargin + 2, areaTop + 2, area.width() - kPathButton - 8, kContentRowHeight);
  imgPath_->setGeometry(w - kContentMargin - kPathButton - 2, areaTop + 1, kPathButton, kPathButton);
  for (int i = cmdidx::OK; i <= cmdidx::Help; ++i)
    if (QPushButton* button = Command(i))
      button->setGeometry(w - kContentMargin - (3 - i) * (kContentButtonWidth + 8) + 8, h - kContentMargin - kContentButtonHeight, kContentButtonWidth,
                          kContentButtonHeight);
  busy_ = false;
}

void frmEditTopicContent::resizeEvent(QResizeEvent* event) {
  DialogBase::resizeEvent(event);
  if (!isMinimized()) Place();
}

void frmEditTopicContent::FormPaint(QPainter& painter) {
  if (txtPath_->isVisible()) DrawFrameAroundControls(painter, this, txtPath_, imgPath_, 30, true, false);
  if (kind_ == contentkind::Text && txtText1_->isVisible()) {
    const int row = dlstStyle1_->currentIndex();
    const int32_t data = row < 0 ? -1 : dlstStyle1_->itemData(row).toInt();
    if (data >= 1 && data < static_cast<int32_t>(CurrentData.Styles.size()))
      ShowTabStops(this, CurrentData.Styles[static_cast<size_t>(data)], txtText1_);
  }
}

void frmEditTopicContent::imgPath_Click() {
  const std::string current = platform::PathFromQString(txtPath_->text());
  if (!current.empty() && FileExists(current)) {
    DialogRequest.InitDir = std::filesystem::path(current).parent_path().string();
  }
  const PersonChooses person;  // the editor's button: a person chooses
  const std::string chosen = Kelm_GetDirOrFile(kind_ == contentkind::File ? 12 : 11);
  if (!chosen.empty()) txtPath_->setText(platform::PathToQString(chosen));
}

void frmEditTopicContent::cmd_Click(int index) {
  if (index == cmdidx::OK && kind_ >= contentkind::File && txtPath_->isVisible()) {
    const std::string path = platform::PathFromQString(txtPath_->text());
    if (path.empty() || !FileExists(path)) {
      platform::MsgBox("When \"" + std::string(FilePartNames.back()) + "\", you must specify an existing file.",
                       platform::mb::kInformation, "Edit Topic Content");
      return;
    }
  }
  DialogBase::cmd_Click(index);
}

void frmEditTopicContent::FormUnload() { GetPut_WindowStatus(1, this, kContentSlots[kind_]); }

void frmEditTopicContent::cmdEditTable_Click(int index) {
  RunStep("frmEditTopicContent.cmdEditTable_Click", [&] {
    if (index == 1)
      EditTableDefinition();
    else
      EditRowEnumeration();
  });
}

void frmEditTopicContent::EditTableDefinition() {
  EditorDialogs& e = Editors();
  TableFormat* def = const_cast<TableFormat*>(TableDef(chosenTable_));
  if (!def || !e.editTable || !e.tableToForm) return;
  constexpr int kTableSlot = 8;
  const WindowStatus saved = CurrentSettings().Windows[kTableSlot];
  {
    LoadedDialog editor(e.editTable);
    if (!editor) return;
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    PositionFormNearPoint(PixelsToTwipsX(corner.x()), PixelsToTwipsY(corner.y()), &*editor);
    const TableFormat before = *def;
    e.tableToForm(0, *def, *editor);
    if (editor.Show()) {
      e.tableToForm(1, *def, *editor);
      if (TableDiffers(before, *def)) CurrentData.Changed[cat::TableDefs] = -1;
      lblColCount_Change(std::clamp(def->ColumnCount, 0, kMaxTableColumns));
      WaitMS(25);
    }
  }
  CurrentSettings().Windows[kTableSlot] = saved;
}

void frmEditTopicContent::EditRowEnumeration() {
  TopicContent* item = CurrentContentItem();
  if (!item) return;
  const std::string kind = RunRowEnumeration(this, item->Rows);
  if (!kind.empty())
    lblRows_->setText(Q(kind));
  else if (item->Rows.Kind == 0)
    lblRows_->clear();
}

QWidget* frmEditTopicContent::FocusedBox() const {
  if (focusCode_ == 0) return txtText0_;
  if (focusCode_ == 1) return txtText1_;
  const int32_t i = focusCode_ > 0 ? focusCode_ - kColNameCode : -focusCode_ - 1;
  if (i < 0 || i >= static_cast<int32_t>(colName_.size())) return nullptr;
  return focusCode_ > 0 ? colName_[static_cast<size_t>(i)] : colContent_[static_cast<size_t>(i)];
}

void frmEditTopicContent::mnuEdit_Show() {
  QWidget* box = FocusedBox();
  const bool selection = box && !SelectedText(box).empty();
  const bool clipboard = QApplication::clipboard() && !QApplication::clipboard()->text().isEmpty();
  for (int index : {editmenu::Cut, editmenu::Copy, editmenu::Delete})
    if (auto* action = ctl<QAction>(this, "mnuEdit", index)) action->setEnabled(selection);
  if (auto* action = ctl<QAction>(this, "mnuEdit", editmenu::Paste)) action->setEnabled(box && clipboard);
}

void frmEditTopicContent::mnuFile_Click(int index) {
  switch (index) {
    case filemenu::Insert: {
      const PersonChooses person;  // the editor's menu: a person chooses
      const std::string path = Kelm_GetDirOrFile(-12);
      if (!path.empty()) InsertFile(path);
      break;
    }
    case filemenu::OK:
      PressCommand(cmdidx::OK);
      break;
    case filemenu::Cancel:
      PressCommand(cmdidx::Cancel);
      break;
    default:
      break;
  }
}

void frmEditTopicContent::mnuEdit_Click(int index) {
  RunStep("frmEditTopicContent.mnuEdit_Click", [&] {
    if (index == editmenu::Inclusion) {
      if (TopicContent* item = CurrentContentItem()) GetPut_Include(this, item->Include, "Item");
      return;
    }
    QWidget* box = FocusedBox();
    if (!box) return;
    auto* line = qobject_cast<QLineEdit*>(box);
    auto* plain = qobject_cast<QPlainTextEdit*>(box);
    switch (index) {
      case editmenu::Cut:
        if (line) line->cut();
        if (plain) plain->cut();
        break;
      case editmenu::Copy:
        if (line) line->copy();
        if (plain) plain->copy();
        break;
      case editmenu::Paste:
        if (line) line->paste();
        if (plain) plain->paste();
        break;
      case editmenu::Delete:
        if (line) line->del();
        if (plain) {
          QTextCursor cursor = plain->textCursor();
          cursor.deleteChar();
          plain->setTextCursor(cursor);
        }
        break;
      case editmenu::SelectAll:
        SelectAllText(box);
        break;
      case editmenu::InsertAlias:
        RunInsertAlias(box);
        break;
      case editmenu::InsertJump:
        RunInsertJump(this, box, SelectedText(box));
        break;
      default:
        break;
    }
  });
}

bool frmEditTopicContent::InsertFile(const std::string& path) {
  std::string bytes;
  int why = 0;
  if (!platform::ReadFileStart(path, static_cast<size_t>(kMaxInsertedChars), bytes, &why)) {
    platform::MsgBox("The file \"" + platform::PathInMessage(path) + "\" " +
                         platform::UnreadableWords(path, why, "doesn't exist") + ".",
                     platform::mb::kInformation, "Insert File");
    return false;
  }
  QString text = Q(bytes);
  text.replace("\r\n", "\n");
  QTextCursor cursor = txtText1_->textCursor();
  if (cursor.selectionStart() == 0) cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  txtText1_->setTextCursor(cursor);
  return true;
}

}  // namespace

DialogBase* LoadEditTopicContent(QWidget* parent) { return new frmEditTopicContent(parent); }

void SetContentColumnCount(DialogBase& dialog, int32_t count) {
  if (auto* editor = dynamic_cast<frmEditTopicContent*>(&dialog)) editor->lblColCount_Change(count);
}

bool InsertContentFile(DialogBase& dialog, const std::string& path) {
  auto* editor = dynamic_cast<frmEditTopicContent*>(&dialog);
  return editor && editor->InsertFile(path);
}

}  // namespace kelm
