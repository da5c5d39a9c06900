// The Visual Basic IDE stand-in: its windows (owner, main window, project window
// or explorer, designers, dialogs), the project it has loaded, and the key
// dispatcher that plays the IDE's menus and keys.
//
// Every key press that reaches any of its windows goes through one application
// event filter. The filter hands it to the dialog in front, else to the window that has the
// focus in the IDE's own reckoning (not the X input focus, which follows later):
// Windows routes type-ahead the same way. Qt's own shortcuts never fire. A key
// is counted in _KELM_KEYS_RECEIVED (on every top-level window) as it arrives,
// and in _KELM_KEYS_SEEN once it has been handled: when its command has
// returned, or when the dialog it opened is up; a key that ends a dialog counts
// when the command that ran the dialog is done (a file saved, a project
// loaded), so waiting for the count waits for that.
#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <vector>

#include "ide_version.h"
#include "project_model.h"

class QAction;
class QKeyEvent;
class QListWidget;
class QMainWindow;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vbide_sim {

class DesignerView;
class KeyDialog;

class IdeSim : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit IdeSim(IdeVersion version);
  ~IdeSim() override;

  // Shows the windows; then, from the event loop, the start-up dialog (when
  // KELM_VBIDE_STARTUP_DIALOG is "1") and the project given (when not empty).
  void Start(const QString& projectPath);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  enum class Focus { Main, ProjectList, Explorer, Designer };
  enum class Menu { None, File, Window, ChildSystem };

  // Keys.
  void Dispatch(QKeyEvent* key);
  void RunMenuItem(QMenu* menu, QChar letter);
  void ProjectKey(QKeyEvent* key);
  void Forward(QWidget* target, QKeyEvent* key);
  void PublishKeyCounts();
  void CountHandledKeys();

  // Dialogs.
  KeyDialog* NewDialog(const QString& title);
  int RunModal(KeyDialog* dialog);
  void ShowMessage(const QString& text);
  void SetDisabled(bool disabled);

  // Commands.
  void OpenProjectCommand();
  void SaveFileAsCommand();
  void ExitCommand();
  void ShowProjectCommand();
  void ShowExplorerCommand();

  void LoadProject(const QString& path);
  bool SaveProjectFile();
  bool SaveFile(int index, const QString& path, SourceFormat format);
  void RefreshProjectViews();
  void FillList();
  void FillTree();
  void PublishTree();
  void SelectTreeHandle(uint32_t handle);
  int SelectedFile() const;
  void OpenDesigner(int index);
  void CloseActiveDesigner();
  void PublishMdiActive();
  void FocusProjectView();
  // Brings the window with the IDE's focus to the front; that window.
  QWidget* ActivateFocus();
  // Activates a top-level window, asking again until it is active.
  void EnsureActive(QWidget* window);
  // Hides and deletes a top-level window once it has lost the focus (next is to get it).
  void RemoveOnceActive(QWidget* going, QWidget* next);
  void Quit();

  IdeVersion version_;
  bool mdi_ = false;
  Project project_;
  bool loaded_ = false;

  QWidget* owner_ = nullptr;
  QMainWindow* main_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QWidget* mdiClient_ = nullptr;
  QWidget* projectWindow_ = nullptr;  // VB3/VB4 "Project" or VB5/VB6 "VBFloatingPalette"
  QWidget* projectPanel_ = nullptr;   // VB5/VB6 "PROJECT"
  QListWidget* list_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  struct OpenDesignerEntry {
    int file;
    DesignerView* view;
  };
  std::vector<OpenDesignerEntry> designers_;  // the active one last

  std::vector<KeyDialog*> modal_;
  Focus focus_ = Focus::Main;
  Menu menu_ = Menu::None;
  bool forwarding_ = false;
  bool quitting_ = false;
  uint32_t keysSeen_ = 0;
  uint32_t keysReceived_ = 0;
  uint32_t keysPending_ = 0;    // received, not yet handled
  int filterDepth_ = 0;         // key filters running (nested by modal dialogs)
  uint64_t activateRequest_ = 0;
  unsigned long selectAtom_ = 0;
};

}  // namespace vbide_sim
