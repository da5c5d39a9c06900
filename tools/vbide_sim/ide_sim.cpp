/*
 * Simulates a form-design IDE under Qt and X11. It builds an owner window, a main window with File
 * and Window menus, and a project window that holds a list, or a tree where HasExplorer holds.
 * Designer windows open either inside an MDI client or as top-level windows, chosen by a
 * user-registry value. An application-wide event filter catches every spontaneous key and routes
 * it through Dispatch: to the topmost modal KeyDialog, a pending menu, an Alt or Ctrl accelerator,
 * or the project view. The state is published as X11 properties (classes, captions, list and tree
 * contents, the caret, disabled, active MDI child, key counts), and a client message on the tree
 * selects an item by handle. Start must follow construction to show the windows and load the
 * project.
 */
#include "ide_sim.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QSaveFile>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include <xcb/xcb.h>

#include "designer_view.h"
#include "key_dialog.h"
#include "platform/cp1252.h"
#include "platform/deadline.h"
#include "platform/kelm_x11_protocol.h"
#include "platform/user_registry.h"
#include "x11_props.h"

namespace vbide_sim {
namespace protocol = kelm::platform::x11protocol;

namespace {

const QString kAppName = QStringLiteral("Microsoft Visual Basic");
// The class names are published on the windows so that a reader of the X properties can tell the
// windows apart; each "5"/"3" pair is chosen by HasExplorer.
const char* const kMainClass = "wndclass_desked_gsk";
const char* const kOwnerClass5 = "IDEOwner";
const char* const kOwnerClass3 = "ThunderMain";
const char* const kProjectClass = "Project";
const char* const kListBoxClass = "listbox";
const char* const kPaletteClass = "VBFloatingPalette";
const char* const kPanelClass = "PROJECT";
const char* const kTreeClass = "Systreeview32";
const char* const kMdiClientClass = "MDIClient";
const char* const kDesignerClass5 = "ThunderFormDC";
const char* const kDesignerClass3 = "ThunderForm";
// When this environment variable is "1", Start runs a modal "New Project" dialog before the
// project given on the command line is loaded.
const char* const kStartupDialogVariable = "KELM_VBIDE_STARTUP_DIALOG";
const char* const kSdiValue = "SDI";
// MDI mode is taken only when the registry value, trimmed, equals this string; an absent value or
// any other text leaves the windows top-level.
const char* const kSdiMdi = "0";
// Tree items keep a pre-order handle, numbered from 1, under kHandleRole, and an index into
// project_.files under kFileRole: -1 for the root and the folders.
constexpr int kHandleRole = Qt::UserRole;
constexpr int kFileRole = Qt::UserRole + 1;
// Each new designer is offset by this many pixels times the number already open. With two open,
// the third sits at 48,48 inside the MDI client, or at kFirstDesignerPlace plus 48,48, which is
// 168,188.
constexpr int kCascade = 24;
// Bounds of the focus waits, on the steady clock, and how often they look.
constexpr int kHandOverMs = 500;
constexpr int kHandOverPollMs = 10;
constexpr int kActivateMs = 1500;
constexpr int kActivatePollMs = 50;
constexpr QPoint kProjectWindowPlace{860, 120};
constexpr QPoint kFirstDesignerPlace{120, 140};
// The bytes of a form's ".frx" companion when the form had none.
const QByteArray kNewFrx("\x08\x00\x00\x00KELM", 8);

// A main window whose close box runs a function instead of closing.
class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(std::function<void()> closeRequested) : closeRequested_(std::move(closeRequested)) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    // Deferred to the event loop, so that ExitCommand, which may run a nested modal loop, does not
    // run inside the close event.
    QTimer::singleShot(0, this, closeRequested_);
  }

 private:
  std::function<void()> closeRequested_;
};

// A tool window that hides when asked to close.
class ToolWindow : public QWidget {
 protected:
  // Hidden rather than closed, so that Window > Project or Ctrl+R can show the same widget again.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    hide();
  }
};

// Uppercase letter after the first '&': "&File" gives 'F', "E&xit" gives 'X'. Text without '&', or
// ending in it, gives a null QChar, which never equals a letter from LetterOf in Dispatch.
QChar MnemonicOf(const QString& text) {
  const int amp = text.indexOf('&');
  return amp >= 0 && amp + 1 < text.size() ? text[amp + 1].toUpper() : QChar();
}

QChar LetterOf(const QKeyEvent* key) {
  // Only A to Z map to a letter, and always to the uppercase one, whether Shift is held or not;
  // any other key gives a null QChar.
  if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) return QChar('A' + (key->key() - Qt::Key_A));
  return {};
}

// Dispatch returns early on these, so pressing a modifier alone does not use up a pending menu.
bool IsModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
         key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// The key is the fixed prefix, then the string from RegistryVersion, then ".0".
QString RegistryKey(IdeVersion version) {
  return "Software\\Microsoft\\Visual Basic\\" + RegistryVersion(version) + ".0";
}

void PreOrder(QTreeWidgetItem* item, const std::function<void(QTreeWidgetItem*)>& visit) {
  // Parent first, then each child in order; FillTree's handle numbering and PublishTree's record
  // order both depend on this order.
  visit(item);
  for (int i = 0; i < item->childCount(); ++i) PreOrder(item->child(i), visit);
}

// A path as a project file names it: relative to the project's folder when inside it.
QString ListedPath(const QDir& folder, const QString& path) {
  const QString relative = folder.relativeFilePath(path);
  // A path that the relative form escapes with ".." is kept whole with native separators. An
  // inside path gets backslashes: folder /p and path /p/forms/a.frm give "forms\a.frm".
  return relative.startsWith("..") ? QDir::toNativeSeparators(path) : QString(relative).replace('/', '\\');
}

}  // namespace

IdeSim::IdeSim(IdeVersion version) : version_(version) {
  // Only versions with an explorer read the setting, so others are never in MDI mode.
  if (HasExplorer(version_)) {
    try {
      const auto sdi = kelm::platform::userregistry::ReadValue(RegistryKey(version_).toStdString(), kSdiValue);
      mdi_ = sdi.has_value() && QString::fromStdString(*sdi).trimmed() == kSdiMdi;
    } catch (const std::exception&) {
      // A registry file that cannot be read holds no setting: the IDE starts in its own mode.
    }
  }
  // Interned once so that nativeEventFilter can compare each client message's type against it.
  selectAtom_ = x11::Intern(protocol::kTreeSelectMessage);

  // owner_ is never shown here; Start makes it the X owner of main_.
  owner_ = new QWidget;
  owner_->setWindowTitle(kAppName);
  x11::SetWindowClass(owner_, HasExplorer(version_) ? kOwnerClass5 : kOwnerClass3);

  main_ = new MainWindow([this] { ExitCommand(); });
  main_->setWindowTitle(kAppName);
  // The '&' letters in these menu titles and item texts are the keys that Dispatch and RunMenuItem
  // match, so changing a text changes its key.
  fileMenu_ = main_->menuBar()->addMenu("&File");
  connect(fileMenu_->addAction("&Open Project..."), &QAction::triggered, this, [this] { OpenProjectCommand(); });
  connect(fileMenu_->addAction("Save File &As..."), &QAction::triggered, this, [this] { SaveFileAsCommand(); });
  fileMenu_->addSeparator();
  connect(fileMenu_->addAction("E&xit"), &QAction::triggered, this, [this] { ExitCommand(); });
  windowMenu_ = main_->menuBar()->addMenu("&Window");
  connect(windowMenu_->addAction("P&roject"), &QAction::triggered, this, [this] { ShowProjectCommand(); });
  // The MDI client is the central widget: a direct child window of the main window.
  if (mdi_) {
    mdiClient_ = new QWidget;
    // A native window of its own gives the MDI client an X window to carry its class, caption and
    // active-child property.
    mdiClient_->setAttribute(Qt::WA_NativeWindow);
    mdiClient_->setAutoFillBackground(true);
    mdiClient_->setPalette(QPalette(Qt::darkGray));
    main_->setCentralWidget(mdiClient_);
  } else {
    main_->setCentralWidget(new QWidget);
  }
  x11::SetWindowClass(main_, kMainClass);
  if (mdiClient_ != nullptr) {
    x11::SetWindowClass(mdiClient_, kMdiClientClass);
    // The MDI client starts with an empty caption, and PublishMdiActive records that no designer
    // is active yet.
    x11::SetChildCaption(mdiClient_, QString());
    PublishMdiActive();
  }

  projectWindow_ = new ToolWindow;
  auto* layout = new QVBoxLayout(projectWindow_);
  layout->setContentsMargins(2, 2, 2, 2);
  // The explorer is three nested native windows (palette, panel, tree), each with its own class,
  // so the tree can be found by class and addressed by its X window id.
  if (HasExplorer(version_)) {
    projectWindow_->setWindowTitle("Project");
    projectPanel_ = new QWidget;
    projectPanel_->setAttribute(Qt::WA_NativeWindow);
    auto* panelLayout = new QVBoxLayout(projectPanel_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    tree_ = new QTreeWidget;
    tree_->setAttribute(Qt::WA_NativeWindow);
    tree_->setHeaderHidden(true);
    panelLayout->addWidget(tree_);
    layout->addWidget(projectPanel_);
    x11::SetWindowClass(projectWindow_, kPaletteClass);
    x11::SetWindowClass(projectPanel_, kPanelClass);
    x11::SetChildCaption(projectPanel_, "Project");
    x11::SetWindowClass(tree_, kTreeClass);
    // Any change of the current item republishes the caret and the records, whether it came from a
    // key or from a client message.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { PublishTree(); });
    PublishTree();
  } else {
    projectWindow_->setWindowTitle("Project");
    list_ = new QListWidget;
    list_->setAttribute(Qt::WA_NativeWindow);
    layout->addWidget(list_);
    x11::SetWindowClass(projectWindow_, kProjectClass);
    x11::SetWindowClass(list_, kListBoxClass);
    // An empty list is published at once, so the property exists before any project is loaded.
    x11::SetTextList(list_, protocol::kListItems, {});
  }
  projectWindow_->resize(300, 360);
  projectWindow_->move(kProjectWindowPlace);

  // Installed application-wide, so keys for dialogs and designers pass through eventFilter, and X
  // client messages reach nativeEventFilter.
  qApp->installEventFilter(this);
  qApp->installNativeEventFilter(this);
}

IdeSim::~IdeSim() {
  // The filters go first, so no event reaches a half-destroyed object.
  qApp->removeNativeEventFilter(this);
  qApp->removeEventFilter(this);
  // The designer views are deleted before main_: in MDI mode they are children of its client and
  // would otherwise be freed twice.
  for (const auto& designer : designers_) delete designer.view;
  delete projectWindow_;
  delete main_;
  delete owner_;
}

void IdeSim::Start(const QString& projectPath) {
  // Qt drops WM_TRANSIENT_FOR of plain windows as it maps them: owners are set after showing.
  main_->showMaximized();
  x11::SetOwner(main_, owner_);
  projectWindow_->show();
  x11::SetOwner(projectWindow_, main_);
  x11::Activate(main_);
  // The windows now have native windows, so the key-count properties can be set on them.
  PublishKeyCounts();
  // Deferred until the event loop runs, so the startup dialog's nested loop and LoadProject run
  // with the windows already mapped.
  QTimer::singleShot(0, this, [this, projectPath] {
    if (qEnvironmentVariable(kStartupDialogVariable) == "1") {
      KeyDialog* dialog = NewDialog("New Project");
      dialog->AddStatic("Choose the type of project to create.");
      dialog->AddButton("Open", kOk);
      dialog->AddButton("Cancel", kCancel);
      RunModal(dialog);
    }
    if (!projectPath.isEmpty()) LoadProject(projectPath);
  });
}

// ---- keys ----

bool IdeSim::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // A forwarded copy gets Qt's normal handling inside the dialog widget it was sent to.
      if (forwarding_) return false;
      event->accept();  // no Qt shortcut fires: keys go through Dispatch only
      return true;
    case QEvent::KeyPress: {
      // Taken at the first receiver, the window, before Qt looks for a focus widget.
      if (forwarding_ || !event->spontaneous() || !(watched->isWidgetType() || watched->isWindowType())) return false;
      auto* key = static_cast<QKeyEvent*>(event);
      // keysReceived_ counts every spontaneous press. keysPending_ holds the presses whose effect
      // is not done yet, and CountHandledKeys moves them into keysSeen_, so a reader can compare
      // the two published counts.
      ++keysPending_;
      ++keysReceived_;
      PublishKeyCounts();
      // A QPointer, because the dialog may be deleted while Dispatch runs a nested loop; it then
      // reads as null.
      QPointer<KeyDialog> dialog = modal_.empty() ? nullptr : modal_.back();
      // Dispatch may run a command whose RunModal loop delivers further keys through this same
      // filter; the depth tells the nested calls from the outer one.
      ++filterDepth_;
      if (!quitting_) Dispatch(key);
      --filterDepth_;
      // A key that ended a dialog is handled once what the dialog was for is
      // done: the command that ran the dialog counts it when it returns.
      const bool endedDialog = dialog != nullptr && !dialog->isVisible();
      // For example: Enter ends the Open Project dialog at depth 2 and is not counted there.
      // RunModal returns, LoadProject runs, and the outer call at depth 0 counts it.
      if (filterDepth_ == 0 || !endedDialog) CountHandledKeys();
      return true;
    }
    case QEvent::KeyRelease:
      // Spontaneous releases are swallowed like their presses; forwarded copies go through.
      return !forwarding_ && event->spontaneous();
    default:
      return false;
  }
}

bool IdeSim::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  // Only the explorer's tree takes selection messages, so list versions ignore all native events.
  if (eventType != "xcb_generic_event_t" || tree_ == nullptr) return false;
  auto* event = static_cast<xcb_generic_event_t*>(message);
  // The mask drops the sent-event bit, so a client message sent by another client with SendEvent
  // still matches.
  if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
  auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
  // Data word 0 carries the pre-order handle of the item to select.
  if (client->type != selectAtom_ || client->window != x11::WindowId(tree_)) return false;
  SelectTreeHandle(client->data.data32[0]);
  return true;
}

void IdeSim::CountHandledKeys() {
  // Nothing pending means no property writes.
  if (keysPending_ == 0) return;
  keysSeen_ += keysPending_;
  keysPending_ = 0;
  PublishKeyCounts();
}

void IdeSim::PublishKeyCounts() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // A window without a native window yet is skipped; Start and RunModal publish again once
    // theirs exist.
    if (!window->testAttribute(Qt::WA_WState_Created)) continue;
    x11::SetCardinal(window, protocol::kKeysSeen, keysSeen_);
    x11::SetCardinal(window, protocol::kKeysReceived, keysReceived_);
  }
}

void IdeSim::Forward(QWidget* target, QKeyEvent* key) {
  // A fresh copy is sent synchronously with forwarding_ set, so eventFilter passes it to Qt's
  // handling instead of dispatching it again.
  QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                 key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
  forwarding_ = true;
  QCoreApplication::sendEvent(target, &copy);
  forwarding_ = false;
}

void IdeSim::Dispatch(QKeyEvent* key) {
  // The topmost dialog takes every key, modifiers included, and nothing else sees it.
  if (!modal_.empty()) {
    modal_.back()->HandleKey(key);
    return;
  }
  if (IsModifierKey(key->key())) return;
  // Shift is masked out, so Alt+Shift+F acts as Alt+F, while Alt+Ctrl together matches neither
  // branch below.
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
  const QChar letter = LetterOf(key);
  // A pending menu takes exactly one following key: a matching letter runs its item, and any other
  // key just closes the menu. Alt+F then X runs Exit.
  if (menu_ != Menu::None) {
    const Menu menu = menu_;
    menu_ = Menu::None;
    if (menu == Menu::File) RunMenuItem(fileMenu_, letter);
    if (menu == Menu::Window) RunMenuItem(windowMenu_, letter);
    // Alt+Minus then C closes the topmost designer.
    if (menu == Menu::ChildSystem && letter == 'C') CloseActiveDesigner();
    return;
  }
  if (mods == Qt::AltModifier) {
    if (letter == MnemonicOf(fileMenu_->title())) menu_ = Menu::File;
    if (letter == MnemonicOf(windowMenu_->title())) menu_ = Menu::Window;
    if (key->key() == Qt::Key_Minus) menu_ = Menu::ChildSystem;
    return;
  }
  if (mods == Qt::ControlModifier) {
    // Ctrl+R shows the explorer only in versions that have one; other Ctrl keys are dropped.
    if (key->key() == Qt::Key_R && HasExplorer(version_)) ShowExplorerCommand();
    return;
  }
  // With a designer focused, plain keys are dropped.
  if (focus_ == Focus::ProjectList || focus_ == Focus::Explorer) ProjectKey(key);
}

void IdeSim::RunMenuItem(QMenu* menu, QChar letter) {
  if (letter.isNull()) return;
  for (QAction* action : menu->actions()) {
    // The first non-separator action with that mnemonic is triggered synchronously, so its command
    // runs inside Dispatch.
    if (!action->isSeparator() && MnemonicOf(action->text()) == letter) {
      action->trigger();
      return;
    }
  }
}

// Home, End, Up and Down move the selection of the project list or explorer;
// Enter opens the designer of the selected form-like file.
void IdeSim::ProjectKey(QKeyEvent* key) {
  const int k = key->key();
  if (list_ != nullptr) {
    const int rows = list_->count();
    // An empty list ignores every key, Enter included.
    if (rows == 0) return;
    // With no current row (-1), Down and Up both land on row 0, while other keys keep -1.
    int row = list_->currentRow();
    if (k == Qt::Key_Home) row = 0;
    if (k == Qt::Key_End) row = rows - 1;
    if (k == Qt::Key_Down) row = std::min(row + 1, rows - 1);
    if (k == Qt::Key_Up) row = std::max(row - 1, 0);
    list_->setCurrentRow(row);
  } else if (tree_ != nullptr && tree_->topLevelItemCount() > 0) {
    QTreeWidgetItem* item = tree_->currentItem();
    // With no current item, any key starts from the first top-level item. End has no meaning in
    // the tree.
    if (k == Qt::Key_Home || item == nullptr) item = tree_->topLevelItem(0);
    // itemBelow and itemAbove walk the visible items, and FillTree expands them all.
    if (k == Qt::Key_Down && tree_->itemBelow(item) != nullptr) item = tree_->itemBelow(item);
    if (k == Qt::Key_Up && tree_->itemAbove(item) != nullptr) item = tree_->itemAbove(item);
    tree_->setCurrentItem(item);
  }
  if (k == Qt::Key_Return || k == Qt::Key_Enter) {
    const int file = SelectedFile();
    // The root and folders carry -1, and only form-like kinds open a designer.
    if (file >= 0 && IsFormLike(project_.files[static_cast<size_t>(file)].kind)) OpenDesigner(file);
  }
}

// ---- dialogs ----

KeyDialog* IdeSim::NewDialog(const QString& title) {
  // Parented to main_; keys the dialog passes on reach its widgets through Forward.
  return new KeyDialog(main_, title, [this](QWidget* target, QKeyEvent* key) { Forward(target, key); });
}

int IdeSim::RunModal(KeyDialog* dialog) {
  // Pushed before showing, so keys that arrive at once already go to this dialog.
  modal_.push_back(dialog);
  SetDisabled(true);
  // A menu pending when the dialog opened is dropped.
  menu_ = Menu::None;
  dialog->show();
  // The key that opened the dialog has had its effect: the dialog is up (and
  // the main window marked disabled before it).
  CountHandledKeys();
  PublishKeyCounts();
  EnsureActive(dialog);
  QEventLoop loop;
  connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  // A dialog that already finished while it was shown is not waited for; exec would never see its
  // finished signal.
  if (dialog->isVisible()) loop.exec();
  const int answer = dialog->result();
  modal_.pop_back();
  // The disabled mark stays while any dialog is still stacked.
  if (modal_.empty()) SetDisabled(false);
  // As Windows does, the focus goes back to the window that had it before the
  // dialog; asked for before the dialog goes, so that keys are not lost between.
  QWidget* next = main_;
  // A stacked dialog gets the focus back first. Otherwise the window for focus_ gets it, but not
  // while quitting.
  if (!modal_.empty()) {
    EnsureActive(next = modal_.back());
  } else if (!quitting_) {
    next = ActivateFocus();
  }
  RemoveOnceActive(dialog, next);
  return answer;
}

void IdeSim::ShowMessage(const QString& text) {
  // Escape answers OK, so any of these messages can be dismissed with either key.
  KeyDialog* dialog = NewDialog(kAppName);
  dialog->AddStatic(text);
  dialog->AddButton("OK", kOk);
  dialog->SetEscapeAnswer(kOk);
  RunModal(dialog);
}

void IdeSim::SetDisabled(bool disabled) {
  // Published as 1 while any dialog is up and 0 when the last one ends.
  x11::SetCardinal(main_, protocol::kDisabled, disabled ? 1 : 0);
}

// ---- commands ----

void IdeSim::OpenProjectCommand() {
  KeyDialog* dialog = NewDialog("Open Project");
  QLineEdit* name = dialog->AddNameField("File &name:", QString());
  dialog->AddButton("Open", kOk);
  dialog->AddButton("Cancel", kCancel);
  QString path;
  // OK is refused while the name is blank; Cancel is always accepted. path is filled by reference
  // and read after RunModal returns.
  dialog->SetAnswerCheck([name, &path](DialogAnswer answer) {
    path = name->text().trimmed();
    return answer != kOk || !path.isEmpty();
  });
  if (RunModal(dialog) != kOk) return;
  // LoadProject trims the typed name and strips surrounding quotes.
  LoadProject(path);
}

void IdeSim::SaveFileAsCommand() {
  const int index = SelectedFile();
  // Nothing selected means no dialog opens.
  if (index < 0) return;
  SourceFile& file = project_.files[static_cast<size_t>(index)];
  KeyDialog* dialog = NewDialog("Save File As");
  QLineEdit* name = dialog->AddNameField("File &name:", file.fileName);
  QCheckBox* asText = dialog->AddCheckBox("Save as &Text", 'S', file.format == SourceFormat::Text);
  dialog->AddButton("OK", kOk);
  dialog->AddButton("Cancel", kCancel);
  QString target;
  // Runs on each answer. The typed name is resolved against the project's folder. An existing
  // target opens a stacked question, and No keeps the Save As dialog open.
  dialog->SetAnswerCheck([&](DialogAnswer answer) {
    if (answer != kOk) return true;
    const QString typed = name->text().trimmed();
    if (typed.isEmpty()) return false;
    target = QFileInfo(QFileInfo(project_.path).absoluteDir(), typed).absoluteFilePath();
    if (!QFileInfo::exists(target)) return true;
    KeyDialog* question = NewDialog(kAppName);
    question->AddStatic("Replace existing file?");
    question->AddButton("&Yes", kYes, 'Y');
    question->AddButton("&No", kNo, 'N');
    question->SetEnterAnswer(kYes);
    question->SetEscapeAnswer(kNo);
    return RunModal(question) == kYes;
  });
  if (RunModal(dialog) != kOk) return;
  const SourceFormat format = asText->isChecked() ? SourceFormat::Text : SourceFormat::Binary;
  // On failure the project still refers to the old file.
  if (!SaveFile(index, target, format)) ShowMessage("Path/File access error: " + target);
}

// Writes the file at index to path in format; the project then refers to the new file.
bool IdeSim::SaveFile(int index, const QString& path, SourceFormat format) {
  SourceFile& file = project_.files[static_cast<size_t>(index)];
  // Only the text-format form gets a ".frx" companion; other kinds and binary saves write the
  // source alone.
  if (!WriteSource(path, file.text, format)) return false;
  if (file.kind == FileKind::Form && format == SourceFormat::Text) {
    const QString oldFrx = QFileInfo(file.path).absoluteDir().filePath(QFileInfo(file.path).completeBaseName() + ".frx");
    const QString newFrx = QFileInfo(path).absoluteDir().filePath(QFileInfo(path).completeBaseName() + ".frx");
    QFile old(oldFrx);
    const bool had = old.exists();
    // Text that mentions ".frx" in any case needs a companion even when none existed.
    const bool needs = file.text.toLower().contains(".frx");
    // A different target name copies the old companion, or writes kNewFrx when none existed or the
    // old one cannot be opened. The same name writes kNewFrx only when none existed.
    if ((had || needs) && oldFrx != newFrx) {
      QSaveFile frx(newFrx);
      if (!frx.open(QIODevice::WriteOnly)) return false;
      frx.write(had && old.open(QIODevice::ReadOnly) ? old.readAll() : kNewFrx);
      if (!frx.commit()) return false;
    } else if (needs && !had) {
      QSaveFile frx(newFrx);
      if (!frx.open(QIODevice::WriteOnly)) return false;
      frx.write(kNewFrx);
      if (!frx.commit()) return false;
    }
  }
  file.path = QFileInfo(path).absoluteFilePath();
  file.fileName = QFileInfo(path).fileName();
  file.format = format;
  // Marked dirty, so Exit asks to rewrite the project file with the new name.
  project_.dirty = true;
  RefreshProjectViews();
  return true;
}

void IdeSim::ExitCommand() {
  // Ignored while a dialog is up or once quitting.
  if (!modal_.empty() || quitting_) return;
  if (project_.dirty) {
    KeyDialog* question = NewDialog(kAppName);
    QString names;
    // Every file of the project is listed, not only the changed ones.
    for (const SourceFile& file : project_.files) names += "\n" + file.fileName;
    question->AddStatic("Save changes to the following files?" + names);
    question->AddButton("&Yes", kYes, 'Y');
    question->AddButton("&No", kNo, 'N');
    question->AddButton("Cancel", kCancel);
    question->SetEnterAnswer(kYes);
    const int answer = RunModal(question);
    if (answer == kCancel) return;
    // Yes rewrites the project file, and a failure keeps the IDE open; No quits without saving.
    if (answer == kYes && !SaveProjectFile()) {
      ShowMessage("Path/File access error: " + project_.path);
      return;
    }
  }
  Quit();
}

void IdeSim::ShowProjectCommand() {
  projectWindow_->show();
  // The owner is set again after showing, since Qt drops it when a window maps.
  x11::SetOwner(projectWindow_, main_);
  FocusProjectView();
}

// Ctrl+R shows the same project window as Window > Project.
void IdeSim::ShowExplorerCommand() { ShowProjectCommand(); }

QWidget* IdeSim::ActivateFocus() {
  QWidget* window = main_;
  if (focus_ == Focus::Designer && !designers_.empty()) {
    // MDI designers live inside main_, so main_ is activated; a top-level designer is activated
    // itself.
    window = mdiClient_ != nullptr ? static_cast<QWidget*>(main_) : designers_.back().view;
  } else if ((focus_ == Focus::ProjectList || focus_ == Focus::Explorer) && projectWindow_->isVisible()) {
    window = projectWindow_;
  }
  EnsureActive(window);
  return window;
}

// Asks the window manager to activate the window, and again every
// kActivatePollMs while none of the program's windows has the focus, for at
// most kActivateMs: a request for a window not yet mapped is ignored. A later
// request ends the earlier one.
void IdeSim::EnsureActive(QWidget* window) {
  // Each call takes a new number; an earlier poll sees a different number at its next tick and
  // stops.
  const uint64_t request = ++activateRequest_;
  x11::Activate(window);
  // Parented to the window, so the timer goes when the window does.
  auto* poll = new QTimer(window);
  const kelm::platform::Deadline deadline(kActivateMs);
  connect(poll, &QTimer::timeout, window, [this, poll, window, deadline, request] {
    // Another window of ours with the focus is left alone: keys reaching any of
    // them are handed on; only a focus that went nowhere is a problem.
    if (request != activateRequest_ || window->isActiveWindow() || !window->isVisible() || deadline.Expired()) {
      poll->stop();
      poll->deleteLater();
      return;
    }
    // Asks again only when no window of the program is active.
    if (QApplication::activeWindow() == nullptr) x11::Activate(window);
  });
  poll->start(kActivatePollMs);
}

// The window going away stays mapped while it has the focus, until the window
// manager has moved the focus on (at most kHandOverMs): an X window that goes
// while it has the focus leaves the keys typed meanwhile to no window at all,
// where Windows would hand them to the next window.
void IdeSim::RemoveOnceActive(QWidget* going, QWidget* next) {
  Q_UNUSED(next);
  auto remove = [going] {
    going->hide();
    going->deleteLater();
  };
  // A window without the focus, or any window while quitting, goes at once.
  if (quitting_ || !going->isActiveWindow()) {
    remove();
    return;
  }
  // Polls every kHandOverPollMs until the focus moves off the window or kHandOverMs pass.
  auto* poll = new QTimer(going);
  const kelm::platform::Deadline deadline(kHandOverMs);
  connect(poll, &QTimer::timeout, going, [poll, going, deadline, remove] {
    if (!going->isActiveWindow() || deadline.Expired()) {
      poll->stop();
      remove();
    }
  });
  poll->start(kHandOverPollMs);
}

void IdeSim::FocusProjectView() {
  // focus_ is set before the activation, so SelectedFile and Dispatch already treat the project
  // view as focused.
  focus_ = HasExplorer(version_) ? Focus::Explorer : Focus::ProjectList;
  EnsureActive(projectWindow_);
  if (list_ != nullptr) list_->setFocus();
  if (tree_ != nullptr) tree_->setFocus();
}

void IdeSim::Quit() {
  // quitting_ stops Dispatch, ExitCommand and RunModal's focus restore from acting during the
  // shutdown.
  quitting_ = true;
  for (const auto& designer : designers_) designer.view->hide();
  projectWindow_->hide();
  main_->hide();
  QCoreApplication::quit();
}

// ---- the project ----

void IdeSim::LoadProject(const QString& path) {
  QString cleaned = path.trimmed();
  // One pair of surrounding quotes is stripped: "\"a.vbp\"" becomes a.vbp.
  if (cleaned.size() >= 2 && cleaned.startsWith('"') && cleaned.endsWith('"')) cleaned = cleaned.mid(1, cleaned.size() - 2);
  Project project;
  // A project that fails to load leaves the current one, and its designers, untouched.
  if (!vbide_sim::LoadProject(cleaned, project)) {
    ShowMessage("File not found: " + cleaned);
    return;
  }
  // Designers of the old project are deleted before it is replaced, and the MDI property then
  // names none.
  for (const auto& designer : designers_) delete designer.view;
  designers_.clear();
  PublishMdiActive();
  project_ = project;
  loaded_ = true;
  // VB3 shows no project name: its caption begins with the application's name.
  main_->setWindowTitle(version_ == IdeVersion::VB3 ? kAppName + " [design]"
                                                     : project_.name + " - " + kAppName + " [design]");
  RefreshProjectViews();
  projectWindow_->show();
  x11::SetOwner(projectWindow_, main_);
  // Each missing file gets its own message, one modal dialog after another.
  for (const QString& missing : project_.missing) ShowMessage("File not found: " + missing);
  FocusProjectView();
}

// Rewrites the project file with the files' current names.
bool IdeSim::SaveProjectFile() {
  // The current project file is reread, and only the path part of the lines naming its files is
  // rewritten.
  QFile in(project_.path);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QDir folder = QFileInfo(project_.path).absoluteDir();
  QByteArray out;
  std::vector<bool> used(project_.files.size(), false);
  while (!in.atEnd()) {
    QByteArray line = in.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    for (size_t i = 0; i < project_.files.size(); ++i) {
      const SourceFile& file = project_.files[i];
      const QByteArray listed = kelm::cp1252::FromQString(file.listedAs).c_str();
      // A line ending with a file's listedAs text (in cp1252) gets that tail replaced, at most
      // once per file and once per line. "Form=Form1.frm" with the file now at /p/sub/New.frm
      // becomes "Form=sub\New.frm".
      if (used[i] || listed.isEmpty() || !line.endsWith(listed)) continue;
      const QByteArray now = kelm::cp1252::FromQString(ListedPath(folder, file.path)).c_str();
      line = line.left(line.size() - listed.size()) + now;
      used[i] = true;
      break;
    }
    out += line + "\r\n";
  }
  in.close();
  QSaveFile file(project_.path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(out);
  // QSaveFile replaces the file only on commit, so a failure leaves the old project file and keeps
  // dirty set.
  if (!file.commit()) return false;
  project_.dirty = false;
  return true;
}

void IdeSim::RefreshProjectViews() {
  const QString caption = "Project - " + project_.name;
  projectWindow_->setWindowTitle(caption);
  if (list_ != nullptr) FillList();
  if (tree_ != nullptr) {
    // The explorer panel's caption property follows the window title.
    x11::SetChildCaption(projectPanel_, caption);
    FillTree();
  }
}

void IdeSim::FillList() {
  const int row = list_->currentRow();
  list_->clear();
  QStringList names;
  for (const SourceFile& file : project_.files) names << file.fileName;
  list_->addItems(names);
  // The previous row is kept when it is still in range.
  if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
  x11::SetTextList(list_, protocol::kListItems, names);
}

void IdeSim::FillTree() {
  // The selection is saved as a file index before clearing, so the same file can be selected again
  // after the rebuild.
  const int selected = SelectedFile();
  // Signals are blocked so the half-built tree is not published; PublishTree runs once at the end.
  const QSignalBlocker blocker(tree_);
  tree_->clear();
  auto* root = new QTreeWidgetItem(tree_, {project_.name + " (" + QFileInfo(project_.path).fileName() + ")"});
  root->setData(0, kFileRole, -1);
  QTreeWidgetItem* current = root;
  // Folders follow FileKind order, and kinds with no files get no folder.
  for (int kind = 0; kind < kFolderCount; ++kind) {
    std::vector<int> members;
    for (size_t i = 0; i < project_.files.size(); ++i) {
      if (static_cast<int>(project_.files[i].kind) == kind) members.push_back(static_cast<int>(i));
    }
    if (members.empty()) continue;
    // Stable, case-insensitive in cp1252, so names that compare equal keep project order.
    std::stable_sort(members.begin(), members.end(), [this](int a, int b) {
      const std::string left = kelm::cp1252::FromQString(project_.files[static_cast<size_t>(a)].objectName);
      const std::string right = kelm::cp1252::FromQString(project_.files[static_cast<size_t>(b)].objectName);
      return kelm::cp1252::CompareNoCase(left, right) < 0;
    });
    auto* folder = new QTreeWidgetItem(root, {FolderName(static_cast<FileKind>(kind))});
    folder->setData(0, kFileRole, -1);
    for (int index : members) {
      const SourceFile& file = project_.files[static_cast<size_t>(index)];
      auto* item = new QTreeWidgetItem(folder, {file.objectName + " (" + file.fileName + ")"});
      item->setData(0, kFileRole, index);
      // The previously selected file is found again; otherwise the root becomes current.
      if (index == selected) current = item;
    }
  }
  uint32_t handle = 0;
  // Handles are numbered in pre-order from 1: the root gets 1, the first folder 2, and its first
  // file 3. 0 is left to mean none.
  PreOrder(root, [&handle](QTreeWidgetItem* item) { item->setData(0, kHandleRole, ++handle); });
  tree_->expandAll();
  tree_->setCurrentItem(current);
  PublishTree();
}

void IdeSim::PublishTree() {
  QStringList records;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    PreOrder(tree_->topLevelItem(i), [&records](QTreeWidgetItem* item) {
      const uint32_t parent = item->parent() != nullptr ? item->parent()->data(0, kHandleRole).toUInt() : 0;
      // Each record is handle, parent handle (0 for the root) and text, separated by tabs, in
      // pre-order.
      records << QString("%1\t%2\t%3").arg(item->data(0, kHandleRole).toUInt()).arg(parent).arg(item->text(0));
    });
  }
  x11::SetTextList(tree_, protocol::kTreeItems, records);
  // The caret is 0 when no item is current.
  const uint32_t caret = tree_->currentItem() != nullptr ? tree_->currentItem()->data(0, kHandleRole).toUInt() : 0;
  x11::SetCardinal(tree_, protocol::kTreeCaret, caret);
}

void IdeSim::SelectTreeHandle(uint32_t handle) {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    PreOrder(tree_->topLevelItem(i), [this, handle](QTreeWidgetItem* item) {
      // An unknown handle leaves the selection as it was, but still moves the focus to the
      // explorer and republishes.
      if (item->data(0, kHandleRole).toUInt() == handle) tree_->setCurrentItem(item);
    });
  }
  focus_ = Focus::Explorer;
  PublishTree();
}

int IdeSim::SelectedFile() const {
  // A focused designer wins over the project view, giving the topmost designer's file.
  if (focus_ == Focus::Designer && !designers_.empty()) return designers_.back().file;
  if (list_ != nullptr) {
    const int row = list_->currentRow();
    // List rows are in project order, so a row is also a file index.
    return row >= 0 && row < static_cast<int>(project_.files.size()) ? row : -1;
  }
  if (tree_ != nullptr && tree_->currentItem() != nullptr) return tree_->currentItem()->data(0, kFileRole).toInt();
  return -1;
}

// ---- designers ----

void IdeSim::OpenDesigner(int index) {
  for (size_t i = 0; i < designers_.size(); ++i) {
    if (designers_[i].file == index) {
      // A designer that is already open is moved to the back of designers_, which makes it topmost
      // without creating another.
      const OpenDesignerEntry entry = designers_[i];
      designers_.erase(designers_.begin() + static_cast<std::ptrdiff_t>(i));
      designers_.push_back(entry);
      break;
    }
  }
  if (designers_.empty() || designers_.back().file != index) {
    const SourceFile& file = project_.files[static_cast<size_t>(index)];
    // The close box finds its own entry, does nothing while a dialog is up, and swaps the entry to
    // the back so CloseActiveDesigner closes this designer.
    auto* view = new DesignerView(file.formIndex, mdiClient_, [this, index] {
      const auto it = std::find_if(designers_.begin(), designers_.end(), [index](const auto& d) { return d.file == index; });
      if (it == designers_.end() || !modal_.empty()) return;
      std::iter_swap(it, designers_.end() - 1);
      CloseActiveDesigner();
    });
    const QString caption = file.caption.isEmpty() ? file.objectName : file.caption;
    const int step = static_cast<int>(designers_.size()) * kCascade;
    const char* cls = HasExplorer(version_) ? kDesignerClass5 : kDesignerClass3;
    // In MDI mode the view is a native child of the client, carrying its class and caption as
    // properties. Otherwise it is a fixed-size top-level window with a title.
    if (mdiClient_ != nullptr) {
      view->setAttribute(Qt::WA_NativeWindow);
      view->setGeometry(step, step, file.width, file.height);
      x11::SetWindowClass(view, cls);
      x11::SetChildCaption(view, caption);
    } else {
      view->setWindowTitle(caption);
      view->setFixedSize(file.width, file.height);
      view->move(kFirstDesignerPlace + QPoint(step, step));
      x11::SetWindowClass(view, cls);
    }
    designers_.push_back({index, view});
  }
  DesignerView* view = designers_.back().view;
  view->show();
  // The owner is set after showing, for the same Qt reason as in Start.
  if (mdiClient_ == nullptr) x11::SetOwner(view, main_);
  view->raise();
  focus_ = Focus::Designer;
  // In MDI mode main_ holds the X focus and the active child is published; a top-level designer is
  // activated itself.
  if (mdiClient_ != nullptr) {
    PublishMdiActive();
    EnsureActive(main_);
  } else {
    EnsureActive(view);
  }
  PublishKeyCounts();
}

void IdeSim::CloseActiveDesigner() {
  if (designers_.empty()) return;
  DesignerView* view = designers_.back().view;
  designers_.pop_back();
  PublishMdiActive();
  FocusProjectView();
  // An MDI child never holds the X focus and can go at once; a top-level one waits for the focus
  // to hand over.
  if (mdiClient_ != nullptr) {
    view->hide();
    view->deleteLater();
  } else {
    RemoveOnceActive(view, projectWindow_);
  }
}

void IdeSim::PublishMdiActive() {
  if (mdiClient_ == nullptr) return;
  // The property names the topmost designer, or none once all are closed.
  x11::SetWindowProperty(mdiClient_, protocol::kMdiActive, designers_.empty() ? nullptr : designers_.back().view);
}

}  // namespace vbide_sim
