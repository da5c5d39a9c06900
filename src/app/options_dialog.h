// The General Options dialog (frmGenOpt), opened by Options > General: the
// output and temporary folders, the paths of the programs the program starts and
// of the Visual Basic IDEs, the placement of the help window, what is retained
// between sessions and the interface choices, on five tabs.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "app/dialog_base.h"

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QToolButton;
class QTreeView;

namespace kelm {

constexpr int kGenOptSlot = 16;
constexpr int32_t kGenOptHelp = 18600;
constexpr const char* kGenOptTabs = "Output Dirs|App Paths|Help System|Retain...|Interface";
namespace genopttab {
constexpr int OutputDirs = 0, AppPaths = 1, HelpSystem = 2, Retain = 3, Interface = 4;
}

class frmGenOpt : public DialogBase {
 public:
  // The load: fills the lists, shows the Settings, restores window slot 16 and
  // sets the tab strip up.
  explicit frmGenOpt(QWidget* parent);

  // action 0 moves the Settings into the controls. Action 1 checks every folder
  // box first: when one is not valid (the user was told why) it gets its stored
  // folder back and the focus, and false returns with nothing stored; otherwise
  // every control is stored into the Settings, the run-time options are reset
  // and true returns. An error the user aborts returns false.
  bool GetPut_GenOptToForm(int action);

  // The folder box last entered (1 to 4), 0 none.
  int ActiveDirBox() const { return activeDirBox_; }

 protected:
  void cmd_Click(int index) override;
  void FormPaint(QPainter& painter) override;
  void FormUnload() override;

 private:
  void BuildOutputDirs(QWidget* frame);
  void BuildAppPaths(QWidget* frame);
  void BuildHelpSystem(QWidget* frame);
  void BuildRetain(QWidget* frame);
  void BuildInterface(QWidget* frame);

  void txtDir_GotFocus(int index);
  void txtDir_LostFocus(int index);
  void drvDir_Change();
  void dirDir_Change();
  void imgPath_Click(int index);
  void imgVBPath_Click(int index);
  void scrMinHWW_Change();
  // The folder list shows a folder (nothing when it does not exist).
  void ShowFolderInList(const std::string& folder);

  std::map<int, QLabel*> lblDir_;  // 0 the folder list's caption, 1 to 4 the boxes' labels
  std::map<int, QLineEdit*> txtDir_;
  QComboBox* drvDir_ = nullptr;
  QTreeView* dirDir_ = nullptr;
  QFileSystemModel* dirModel_ = nullptr;
  QLabel* lblAV_ = nullptr;
  std::map<int, QLabel*> lblPath_, lblVBPath_;
  std::map<int, QLineEdit*> txtPath_, txtVBPath_;
  std::map<int, QToolButton*> imgPath_, imgVBPath_;
  std::map<int, QCheckBox*> chkGO_;
  QLabel* lblMinHWWCaption_ = nullptr;
  QScrollBar* scrMinHWW_ = nullptr;
  QLabel* lblMinHWW_ = nullptr;
  std::map<int, QRadioButton*> optRetainWin_, optRetainTab_;
  QComboBox* cmbFLSize_ = nullptr;
  QComboBox* cmbUnitOfMeasure_ = nullptr;

  int activeDirBox_ = 0;
  bool syncingLists_ = false;
};

// Options > General: shows the dialog modally and unloads it. True when it
// closed by OK (the Settings then hold its values); Cancel changes nothing.
bool ShowGenOpt(QWidget* owner);

}  // namespace kelm
