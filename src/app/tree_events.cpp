// The tree's events and its edit menus.
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

#include "app/mainwindow.h"

namespace kelm {

void MainWindow::NodeClick(QTreeWidgetItem*) { SetUpTVEditMenu(); }
void MainWindow::SetUpTVEditMenu() {}
void MainWindow::TreeMenuClick(int) {}
void MainWindow::InsertMenuClick(int) {}
void MainWindow::FormatMenuClick(int) {}
void MainWindow::UpdateTreeView() {}
void MainWindow::TreeMouseUp(QMouseEvent*) {}
void MainWindow::TreeDoubleClick() {}
void MainWindow::ShowPopup(QMenu*) {}
bool MainWindow::eventFilter(QObject* watched, QEvent* event) { return QMainWindow::eventFilter(watched, event); }

}  // namespace kelm
