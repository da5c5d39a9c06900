// The main window of the program: the layout tree on the left, the
// project-information panel drawn on the right, the splitter between them, the
// four command buttons along the bottom, the menu bar and the tree's pop-up menus.
#pragma once
#include <QMainWindow>
#include <array>
#include <string>

#include "app/file_commands.h"
#include "app/main_layout.h"
#include "app/main_menus.h"
#include "editors/tree.h"

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QMenu;
class QAction;

namespace kelm {

// The command buttons (cmd).
namespace mainbutton {
constexpr int Analyze = 0, Generate = 1, Help = 2, Exit = 3;
constexpr int kCount = 4;
}  // namespace mainbutton

class MainClientArea;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow();
  // The Load handler: command-line file, caption, placement, tree, first-run help.
  void FormLoad();

  // The File menu; index 11 is Exit (also run by the Exit button and the close
  // box). A person asked for it.
  void FileMenuClick(int index);
  // The program is asked to end from outside (SIGTERM, the desktop session
  // ending): the Exit command as by asks for it (file_commands.h). True when
  // the window has unloaded.
  bool CloseOnRequest(Requester by);
  // The command buttons: Analyze, Generate, Help, Exit.
  void CommandClick(int index);
  void BitmapsMenuClick(int index);
  void OptionsMenuClick(int index);
  void HelpMenuClick(int index);

  // Draws the project-information panel again from the loaded project or template.
  void ShowProjectInfo();
  // Clears the panel and shows one text on its first line until the panel is
  // next drawn from the data ("Reading Project1.vbp...").
  void ShowPanelNotice(const std::string& text);
  // The menu states that follow the load state.
  void ManageMenus();

  // A file dropped on the window or the tree.
  void FileDropped(const std::string& file);

  // Tree events and the tree's menus.
  void NodeClick(QTreeWidgetItem* node);
  void TreeMenuClick(int index);
  void InsertMenuClick(int position);
  void FormatMenuClick(int index);
  // Builds the tree again after an edit and gives it back its expanded state.
  void UpdateTreeView();
  // Sets up the tree's edit menus for the selected node.
  void SetUpTVEditMenu();

  QTreeWidget* Tree() const { return tree_; }
  // The item of the selected node.
  const CTI& CurrentItem() const { return cti_; }
  QPushButton* Command(int index) const { return cmd_[static_cast<size_t>(index)]; }
  MainMenus& Menus() { return menus_; }
  QMenu* FileMenu() const { return menus_.file; }
  QAction* ExitAction() const { return menus_.fileItems[filemenu::kExit]; }
  QWidget* Border() const { return border_; }
  float TreeFraction() const { return treeFraction_; }
  const MainLayout& Layout() const { return layout_; }
  // The unload handler has run: the program is ending.
  bool Unloaded() const { return unloaded_; }
  // The program is ending: the window has unloaded, or its Exit went on (the
  // window may still be closing).
  bool Ending() const { return unloaded_ || programClosing_; }
  // The Analyze and Generate buttons.
  void EnableAnalyze(bool on);
  void EnableGenerate(bool on);

  // Called by the client area.
  void LayOut();
  void PaintPanel(QPainter& painter);
  void ClientMousePress(int x, int y);
  void ClientMouseMove(int x, int y);
  void ClientMouseRelease();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The unload handler; false when the user keeps the program running.
  bool Unload();
  // Runs the File command of index for who asked for it and, on Exit, closes;
  // true when the window has unloaded.
  bool RunFileCommand(int index, Requester by);
  // Keeps the help window's state with the main window's.
  void FollowWithHelpWindow();
  void TreeMouseUp();
  void TreeDoubleClick();
  void ShowPopup(QMenu* menu);

  MainClientArea* client_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QWidget* border_ = nullptr;
  std::array<QPushButton*, mainbutton::kCount> cmd_{};
  MainMenus menus_;
  MainLayout layout_;
  CTI cti_;
  int32_t layoutMargin_ = 4;
  float treeFraction_ = 0.39f;
  bool dragging_ = false;
  bool resizeBusy_ = false;
  int lastWindowState_ = 0;
  std::string panelNotice_;
  bool programClosing_ = false;
  bool inOutsideClose_ = false;
  bool exitAsking_ = false;  // an Exit command runs its protection of unsaved work
  // Who asked for the Exit that closes the window.
  Requester exitBy_ = Requester::kPerson;
  bool unloaded_ = false;
};

// The main window while the program runs (nullptr before it is loaded).
extern MainWindow* MainForm;

}  // namespace kelm
