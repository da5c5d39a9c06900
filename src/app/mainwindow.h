// The main window of the program.
#pragma once
#include <QMainWindow>
#include <array>
#include <string>

class QTreeWidget;
class QPushButton;
class QMenu;
class QAction;

namespace kelm {

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow();
  // The Load handler: command-line file, caption, placement, tree, first-run help.
  void FormLoad();
  // The File menu; index 11 is Exit (also run by the Exit button and every outside close).
  void FileMenuClick(int index);
  QTreeWidget* Tree() const { return tree_; }
  float TreeFraction() const { return treeFraction_; }
  QAction* ExitAction() const { return exitAction_; }
  // The unload handler has run: the program is ending.
  bool Unloaded() const { return unloaded_; }
  // The Generate button, enabled after an analysis.
  void EnableGenerate(bool on);
  // The Analyze button, enabled once a project is loaded.
  void EnableAnalyze(bool on);
  QMenu* FileMenu() const { return fileMenu_; }
  // Draws the project-information panel again.
  void ShowProjectInfo();
  // Clears the panel and shows text on its first line until it is drawn again.
  void ShowPanelNotice(const std::string& text);
  // The menu states that follow the load state.
  void ManageMenus();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The unload handler; false when the user keeps the program running.
  bool Unload();

  QTreeWidget* tree_ = nullptr;
  std::array<QPushButton*, 4> cmd_{};
  QMenu* fileMenu_ = nullptr;
  QAction* exitAction_ = nullptr;
  std::string panelNotice_;
  int32_t layoutMargin_ = 4;
  float treeFraction_ = 0.39f;
  bool programClosing_ = false;
  bool inOutsideClose_ = false;
  bool unloaded_ = false;
};

// The main window while the program runs (nullptr before it is loaded).
extern MainWindow* MainForm;

}  // namespace kelm
