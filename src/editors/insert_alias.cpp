// The insert-alias dialog: six sorted lists (the aliases of the four scopes, the
// tests of the template text language and the other names), the text to insert
// built from clicks (Shift appends), type-ahead in the lists, and the search for
// the token selected in the editor's text box.
#include "editors/insert_alias.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "app/help.h"
#include "app/utility_widgets.h"
#include "core/errhandl.h"
#include "platform/cp1252.h"
#include "platform/vbrt.h"
#include "template/aliases.h"
#include "template/records.h"

namespace kelm {

namespace {

// The tabs and the scope of the aliases each lists.
namespace aliastab {
constexpr int Project = 0, File = 1, Routine = 2, Identifier = 3, Tests = 4, Other = 5, Count = 6;
}
constexpr const char* kAliasTabs = "Project|File|Routine|Identifier|Tests|Other";
// The scope prefix a token of each tab carries.
constexpr std::array<const char*, aliastab::Count> kPrefixes = {"Proj", "File", "Proc", "ID", "", ""};
// The ScopeMask bit of the tabs 0..3.
constexpr std::array<int32_t, 4> kScopeBits = {1, 2, 4, 8};

// The alias listed as one entry per public category.
constexpr int32_t kNumPublicSlot = 57;
constexpr std::array<const char*, 6> kPublicCategories = {"Constants", "Variables", "Types",
                                                          "Enums",     "Declares",  "Procedures"};
// The slots of the Other tab.
constexpr int32_t kOtherFirst = 132, kOtherLast = 145, kOlePartFirst = 160, kOlePartLast = 173;

// The tests of the template text language, as the Tests tab lists them.
constexpr std::array<const char*, 3> kPlainTests = {"NotZero", "Document", "Hypertext"};
constexpr std::array<const char*, 8> kFileTypes = {"Frm", "Bas", "Cls", "Ctl", "Pag", "Dsr", "Dob", "CC"};
constexpr std::array<const char*, 6> kProcTypes = {"Sub", "Func", "Ret", "Prop", "Method", "Event"};
constexpr std::array<const char*, 2> kOperators = {"=", "!="};

// Tokens of the Other tab begin with one of these (lower case).
constexpr std::array<const char*, 4> kOtherStarts = {"enumeration", "template", "control", "ole_"};

constexpr int kKeyShift = 16;

using cp1252::Q;
using cp1252::S;


// A list that reports the mouse button going down (with Shift held or not) and,
// after the list has handled it, coming up again.
class AliasList : public QListWidget {
 public:
  using QListWidget::QListWidget;
  std::function<void(bool shift)> pressed;
  std::function<void()> released;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (pressed) pressed(event->modifiers() & Qt::ShiftModifier);
    QListWidget::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QListWidget::mouseReleaseEvent(event);
    if (released) released();
  }
};

class frmInsertAlias : public DialogBase {
 public:
  explicit frmInsertAlias(QWidget* parent);

  // Lists the tests again (the sections' jump codes may have changed).
  void FillTests();
  // Clears what a use left behind that must not reach the next: the Shift state and the search.
  void Reset() {
    append_ = false;
    ClearSearch();
  }
  QListWidget* List(int tab) const { return lstAlias_[static_cast<size_t>(tab)]; }

 protected:
  void cmd_Click(int index) override;
  void lblSetup_Change() override;
  void KeyDown(int& keyCode, int shift) override;
  void FormPaint(QPainter& painter) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(int tab, std::vector<QString> entries);
  void lstAlias_Click(int tab, bool append);
  bool lstAlias_KeyPress(int tab, QKeyEvent* key);
  void SetSearch(const QString& text);
  void lblSearch_Change();
  void ClearSearch() { SetSearch(QString()); }
  int TabOfList(QObject* object) const;

  std::array<QListWidget*, aliastab::Count> lstAlias_{};
  QLabel* lblSearch_ = nullptr;
  QLabel* lblInsert_ = nullptr;
  bool append_ = false;     // Shift held
  bool searching_ = false;  // the search handler runs
  bool filling_ = false;
  bool clickPending_ = false;  // a mouse press in a list has not yet been seen as a choice
  bool inClick_ = false;       // a mouse button is down in a list
  bool clickShift_ = false;    // Shift was held when it went down
};

frmInsertAlias::frmInsertAlias(QWidget* parent)
    : DialogBase(parent, "frmInsertAlias", kInsertAliasSlot, kInsertAliasHelp) {
  setWindowTitle("Alias Variables Available for Insertion");
  UseFixedBorder();
  const QSize frameSize(420, 240);
  for (int tab = 0; tab < aliastab::Count; ++tab) {
    QFrame* frame = AddTabFrame(tab);
    auto* list = new AliasList(frame);
    list->setObjectName(ControlName("lstAlias", tab));
    list->setGeometry(10, 8, frameSize.width() - 20, frameSize.height() - 16);
    list->installEventFilter(this);
    list->pressed = [this](bool shift) {
      clickShift_ = shift;
      inClick_ = clickPending_ = true;
      ClearSearch();
    };
    list->released = [this] { inClick_ = clickPending_ = false; };
    lstAlias_[static_cast<size_t>(tab)] = list;
    QObject::connect(list, &QListWidget::currentRowChanged, this, [this, tab](int row) {
      // A list taking the focus makes its first entry current without choosing it.
      if (filling_ || row < 0 || !List(tab)->item(row)->isSelected()) return;
      clickPending_ = false;
      lstAlias_Click(tab, inClick_ ? clickShift_ : append_);
    });
    QObject::connect(list, &QListWidget::itemClicked, this, [this, tab] {
      // A click on the entry already current chooses it again.
      if (clickPending_) lstAlias_Click(tab, clickShift_);
      clickPending_ = false;
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this] { PressCommand(cmdidx::OK); });
    OnFocusChange(list, nullptr, [this] { ClearSearch(); });
  }
  AddCommand(cmdidx::OK, "&Insert")->setEnabled(false);
  AddCommand(cmdidx::Cancel, "Close");
  AddCommand(cmdidx::Help, "&Help");
  LayOutTabbedDialog(frameSize);

  // Under the tab box: the type-ahead text, then the text to insert, then the buttons.
  const int top = Command(cmdidx::OK)->y();
  const int width = this->width() - 20;
  lblSearch_ = new QLabel(this);
  lblSearch_->setObjectName("lblSearch");
  lblSearch_->setGeometry(10, top, width, 20);
  lblSearch_->setFrameShape(QFrame::Box);
  lblSearch_->hide();
  auto* caption = new QLabel("Alias to Insert", this);
  caption->setGeometry(10, top + 26, width, 18);
  lblInsert_ = new QLabel(this);
  lblInsert_->setObjectName("lblInsert");
  lblInsert_->setGeometry(10, top + 46, width, 24);
  lblInsert_->setFrameShape(QFrame::Panel);
  lblInsert_->setFrameShadow(QFrame::Sunken);
  lblInsert_->setTextFormat(Qt::PlainText);
  const int buttons = top + 80;
  for (int i = cmdidx::OK; i <= cmdidx::Help; ++i) Command(i)->move(Command(i)->x(), buttons);
  setFixedSize(this->width(), buttons + Command(cmdidx::OK)->height() + 10);

  RunStep("frmInsertAlias.Form_Load", [&] {
    InitAliasTable();
    std::array<std::vector<QString>, 4> scoped;
    std::vector<QString> other;
    for (int32_t slot = 1; slot <= kNumAliases; ++slot) {
      const AliasDef& alias = AliasTable[static_cast<size_t>(slot)];
      if (alias.Name.empty()) continue;
      for (int tab = aliastab::Project; tab <= aliastab::Identifier; ++tab) {
        if (!(alias.ScopeMask & kScopeBits[static_cast<size_t>(tab)])) continue;
        if (slot == kNumPublicSlot)
          for (const char* category : kPublicCategories)
            scoped[static_cast<size_t>(tab)].push_back(Q(alias.Name + category));
        else
          scoped[static_cast<size_t>(tab)].push_back(Q(alias.Name));
      }
      if ((slot >= kOtherFirst && slot <= kOtherLast) || (slot >= kOlePartFirst && slot <= kOlePartLast))
        other.push_back(Q(alias.Name));
    }
    for (int tab = aliastab::Project; tab <= aliastab::Identifier; ++tab) Fill(tab, scoped[static_cast<size_t>(tab)]);
    Fill(aliastab::Other, other);
    FillTests();
    RestoreWindowSlot();
    SetUpTabs(kAliasTabs);
  });
}

void frmInsertAlias::Fill(int tab, std::vector<QString> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  filling_ = true;
  QListWidget* list = List(tab);
  list->clear();
  for (const QString& entry : entries) list->addItem(entry);
  list->setCurrentRow(-1);
  filling_ = false;
}

void frmInsertAlias::FillTests() {
  std::vector<QString> tests;
  for (const char* test : kPlainTests) tests.push_back(QString("If ") + test);
  for (const char* op : kOperators) {
    for (const char* type : kFileTypes) tests.push_back(QString("If FileType") + op + type);
    for (const char* type : kProcTypes) tests.push_back(QString("If ProcType") + op + type);
    const DocumentLayout& layout = CurrentData.Layout;
    const int32_t sections = std::min(layout.NumSections, static_cast<int32_t>(layout.Sections.size()) - 1);
    for (int32_t s = 1; s <= sections; ++s) {
      const std::string& code = layout.Sections[static_cast<size_t>(s)].JumpCode;
      // A section without a jump code cannot be named in a test.
      if (!code.empty()) tests.push_back(QString("If Included") + op + Q(code));
    }
  }
  Fill(aliastab::Tests, std::move(tests));
}

int frmInsertAlias::TabOfList(QObject* object) const {
  for (int tab = 0; tab < aliastab::Count; ++tab) {
    QListWidget* list = List(tab);
    if (object == list) return tab;
  }
  return -1;
}

void frmInsertAlias::lstAlias_Click(int tab, bool append) {
  QListWidgetItem* item = List(tab)->currentItem();
  if (!item) return;
  const QString token = "%" + QString(kPrefixes[static_cast<size_t>(tab)]) + item->text() + "%";
  if (append && !lblInsert_->text().isEmpty())
    lblInsert_->setText(lblInsert_->text() + " " + token);
  else
    lblInsert_->setText(token);
  Command(cmdidx::OK)->setEnabled(true);
}

bool frmInsertAlias::eventFilter(QObject* watched, QEvent* event) {
  const int tab = TabOfList(watched);
  if (tab < 0) return DialogBase::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      return lstAlias_KeyPress(tab, static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Shift) append_ = false;
      break;
    default:
      break;
  }
  return DialogBase::eventFilter(watched, event);
}

// Keys in a list feed the search label; keys that are no characters (arrows,
// pages) move in the list as usual. True when the key is consumed.
bool frmInsertAlias::lstAlias_KeyPress(int tab, QKeyEvent* key) {
  if (key->key() == Qt::Key_Shift) {
    append_ = true;
    return false;
  }
  const QString typed = key->text();
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ClearSearch();
      if (List(tab)->currentItem() && Command(cmdidx::OK)->isEnabled()) PressCommand(cmdidx::OK);
      return true;
    case Qt::Key_Escape:
      // Esc with no search going on closes the dialog.
      if (lblSearch_->text().isEmpty()) return false;
      ClearSearch();
      return true;
    case Qt::Key_Backspace:
      lblSearch_->show();
      SetSearch(lblSearch_->text().chopped(std::min<qsizetype>(1, lblSearch_->text().size())));
      return true;
    default:
      break;
  }
  if (typed.isEmpty() || typed.at(0).unicode() < 32 || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    return false;
  lblSearch_->show();
  SetSearch(lblSearch_->text() + typed);
  return true;
}

void frmInsertAlias::SetSearch(const QString& text) {
  if (text.isEmpty()) lblSearch_->hide();
  if (text == lblSearch_->text()) return;
  lblSearch_->setText(text);
  lblSearch_Change();
}

void frmInsertAlias::lblSearch_Change() {
  if (searching_) return;
  searching_ = true;
  RunStep("frmInsertAlias.lblSearch_Change", [&] {
    const QString search = lblSearch_->text();
    QListWidget* list = List(CurrentTab());
    if (search.isEmpty() || list->count() == 0) return;
    const int current = list->currentRow();
    // The entry already chosen stays while it still fits what is typed.
    if (current >= 0 && list->item(current)->text().startsWith(search, Qt::CaseInsensitive)) return;
    for (int n = 1; n <= list->count(); ++n) {
      const int row = (current + n) % list->count();
      if (list->item(row)->text().startsWith(search, Qt::CaseInsensitive)) {
        list->setCurrentRow(row);
        return;
      }
    }
    lblSearch_->setText(search.chopped(1));
    if (lblSearch_->text().isEmpty()) lblSearch_->hide();
  });
  searching_ = false;
}

void frmInsertAlias::cmd_Click(int index) {
  ClearSearch();
  // One help topic for the whole dialog, whatever tab is shown.
  if (index == cmdidx::Help)
    ShowHelp(this, kInsertAliasHelp);
  else
    DialogBase::cmd_Click(index);
}

void frmInsertAlias::lblSetup_Change() {
  const int tab = static_cast<int>(vb::Val(Setup()));
  if (tab >= 0 && tab < aliastab::Count) SelectTab(tab);
}

void frmInsertAlias::KeyDown(int& keyCode, int shift) {
  if (keyCode == kKeyShift) append_ = true;
  DialogBase::KeyDown(keyCode, shift);
}

void frmInsertAlias::FormPaint(QPainter&) {
  // The list of the tab shown takes the focus that a hidden list held.
  QWidget* focus = focusWidget();
  QListWidget* list = List(CurrentTab());
  if (isVisible() && focus != list && (!focus || !focus->isVisible() || TabOfList(focus) >= 0)) list->setFocus();
}

// The dialog, kept loaded between uses.
QPointer<frmInsertAlias>& LoadedAliasForm() {
  static QPointer<frmInsertAlias> dialog;
  return dialog;
}

// Where the tab search of a token starts, and the test forms written short.
int TabOfToken(std::string& token) {
  for (int tab = aliastab::Project; tab <= aliastab::Routine; ++tab) {
    std::string prefix = cp1252::LowerCase(kPrefixes[static_cast<size_t>(tab)]);
    if (token.starts_with(prefix)) {
      token.erase(0, prefix.size());
      return tab;
    }
  }
  if (token.starts_with("id")) {
    token.erase(0, 2);
    return aliastab::Identifier;
  }
  if (token.starts_with("if")) {
    const std::string rest = token.size() > 3 ? token.substr(3) : std::string();
    if (rest.starts_with("ft"))
      token = "if filetype" + rest.substr(2);
    else if (rest.starts_with("pt"))
      token = "if proctype" + rest.substr(2);
    else if (rest.starts_with("inc=") || rest.starts_with("inc!"))
      token = "if included" + rest.substr(3);
    return aliastab::Tests;
  }
  for (const char* start : kOtherStarts)
    if (token.starts_with(start)) return aliastab::Other;
  return aliastab::Tests;
}

}  // namespace

DialogBase& InsertAliasDialog(QWidget* parent) {
  QPointer<frmInsertAlias>& dialog = LoadedAliasForm();
  if (!dialog)
    dialog = new frmInsertAlias(parent);
  else
    dialog->FillTests();
  return *dialog;
}

int32_t FindAndSelectCurrentAlias(const std::string& text, DialogBase& dialog) {
  int32_t result = 0;
  RunStep("FindAndSelectCurrentAlias", [&] {
    std::string token = cp1252::LowerCase(vb::Trim(text));
    if (token.size() < 2 || token.front() != '%' || token.back() != '%') return;
    token = token.substr(1, token.size() - 2);
    const int tab = TabOfToken(token);
    dialog.SelectTab(tab);
    auto* list = ctl<QListWidget>(&dialog, "lstAlias", tab);
    if (!list) return;
    int found = -1;
    for (int row = 0; row < list->count() && found < 0; ++row)
      if (cp1252::EqualsNoCase(S(list->item(row)->text()), token)) found = row;
    list->setCurrentRow(found);
    result = tab + 1;
  });
  return result;
}

std::string AliasToInsert(const DialogBase& dialog) {
  const auto* label = ctl<QLabel>(&dialog, "lblInsert");
  return label ? S(label->text()) : std::string();
}

bool RunInsertAlias(QWidget* textBox) {
  if (!textBox) return false;
  auto* line = qobject_cast<QLineEdit*>(textBox);
  auto* edit = qobject_cast<QTextEdit*>(textBox);
  auto* plain = qobject_cast<QPlainTextEdit*>(textBox);
  if (!line && !edit && !plain) return false;
  // The multi-line boxes share their cursor handling.
  const auto cursorOf = [&] { return edit ? edit->textCursor() : plain->textCursor(); };
  const auto setCursor = [&](const QTextCursor& c) {
    if (edit)
      edit->setTextCursor(c);
    else
      plain->setTextCursor(c);
  };
  // The selection the text replaces, kept while the dialog has the focus.
  int start = 0, length = 0;
  QString selected;
  if (line) {
    selected = line->selectedText();
    start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    length = static_cast<int>(selected.size());
  } else {
    const QTextCursor cursor = cursorOf();
    selected = cursor.selectedText();
    start = cursor.selectionStart();
    length = cursor.selectionEnd() - start;
  }
  QWidget* owner = textBox->window() ? textBox->window()->parentWidget() : nullptr;
  auto& dialog = static_cast<frmInsertAlias&>(InsertAliasDialog(owner));
  dialog.Reset();
  if (!selected.isEmpty()) FindAndSelectCurrentAlias(S(selected), dialog);
  dialog.SetTag("");
  if (!dialog.ShowModal()) return false;
  const std::string text = AliasToInsert(dialog);
  if (text.empty()) return false;
  if (line) {
    if (length > 0)
      line->setSelection(start, length);
    else
      line->setCursorPosition(start);
  } else {
    QTextCursor cursor = cursorOf();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    setCursor(cursor);
  }
  InsertTextIntoTextBox(text, textBox);
  textBox->setFocus();
  return true;
}

}  // namespace kelm
