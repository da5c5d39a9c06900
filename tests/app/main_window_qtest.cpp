// The main window on the offscreen platform: its menus and their starting and load-state rules, its layout and
// splitter driven by the mouse, the panel's message line, and the tree's events on the default template: the
// current item, the menu a right click opens, the entries offered and whole-branch expanding; Options > General
// rebuilding the recent files and marking the template's options changed only when they are.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "app/dialog_base.h"
#include "app/mainwindow.h"
#include "app/recent.h"
#include "core/shell.h"
#include "editors/tree.h"
#include "editors/tree_nodes.h"
#include "main_window_testing.h"
#include "template/records.h"

using namespace kelm;

namespace {

QAction* Named(QWidget* window, const QString& name) { return testing::NamedAction(window, name); }

void ResetState() {
  CurrentData = TemplateData{};
  CurrentCTI = CTI{};
  LoadState = 0;
}

using testing::LoadDefaultTemplate;

// Right-clicks the node of key and returns the name of the pop-up menu that opens.
QString RightClickMenu(MainWindow& w, const std::string& key) {
  QTreeWidget* tree = w.Tree();
  QTreeWidgetItem* node = TreeNodes(tree).Item(key);
  tree->scrollToItem(node);
  const QPoint at = tree->visualItemRect(node).center();
  QString shown;
  QTimer::singleShot(0, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      shown = popup->objectName();
      popup->close();
    }
  });
  QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
  QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
  return shown;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ResetState(); }
  void cleanup() { ResetState(); }

  void menusCarryTheirNamesCaptionsAndStartingStates() {
    MainWindow w;
    struct Item {
      const char* name;
      const char* caption;
      const char* shortcut;
      bool enabled, visible;
    };
    const Item items[] = {
        {"mnuFile(0)", "&New Project", "Ctrl+N", true, true},
        {"mnuFile(3)", "&Save Project", "Ctrl+S", false, true},
        {"mnuFile(4)", "Save Project &As...", "Ctrl+A", false, true},
        {"mnuFile(8)", "Sa&ve Template As...", "Ctrl+V", true, true},
        {"mnuFile(9)", "&Print Template...", "Ctrl+P", false, false},
        {"mnuFile(11)", "E&xit", "Ctrl+X", true, true},
        {"mnuFile(13)", "", "", false, false},  // a hidden entry cannot be chosen
        {"mnuBatch(2)", "Process All in &List File...", "Ctrl+I", true, true},
        {"mnuBitmaps(0)", "S&tatus Report", "Ctrl+R", true, true},
        {"mnuBitmaps(3)", "Generate &Schematic Bitmaps", "", false, false},
        {"mnuBitmaps(4)", "Generate &All Bitmaps", "", false, true},
        {"mnuOptions(0)", "&General...", "Ctrl+G", true, true},
        {"mnuOptions(6)", "&Hypertext...", "Ctrl+H", true, true},
        {"mnuHelp(4)", "&About VB Scrivane", "", true, true},
        {"mnuTVEdit(9)", "&Collapse Branch", "", true, true},
        {"mnuInsert(3)", "At B&ottom", "", true, true},
        {"mnuTVEditFormat(5)", "", "", false, false},
    };
    for (const Item& it : items) {
      QAction* a = Named(&w, it.name);
      QVERIFY2(a, it.name);
      QCOMPARE(a->text(), QString(it.caption));
      QCOMPARE(a->shortcut(), QKeySequence(it.shortcut));
      QVERIFY2(a->isEnabled() == it.enabled, it.name);
      QCOMPARE(a->isVisible(), it.visible);
    }
    QVERIFY(!Named(&w, "mnuOptions(1)"));
    QVERIFY(Named(&w, "mnuFile(12)")->isSeparator());
    // The Batch menu is neither shown nor usable; the pop-ups are not on the menu bar.
    QStringList bar;
    for (QAction* a : w.menuBar()->actions())
      if (a->isVisible()) bar << a->text();
    QCOMPARE(bar, (QStringList{"&File", "Bit&maps", "&Options", "&Help"}));
    QVERIFY(!w.Menus().batch->menuAction()->isEnabled());
    QCOMPARE(w.Command(mainbutton::Analyze)->text(), QString("&Analyze"));
    QVERIFY(!w.Command(mainbutton::Analyze)->isEnabled());
    QVERIFY(!w.Command(mainbutton::Generate)->isEnabled());
    QVERIFY(w.Command(mainbutton::Exit)->isEnabled());
  }

  void menuStatesFollowTheLoadState() {
    struct Case {
      int32_t loadState;
      const char* templateFile;
      bool saveTemplate;
    };
    const Case cases[] = {{0, "", false}, {1, "/t/a.kmt", true}, {2, "", false}, {2, "/t/a.kmt", true}};
    MainWindow w;
    for (const Case& c : cases) {
      LoadState = c.loadState;
      CurrentData.FileNames[2] = c.templateFile;
      w.ManageMenus();
      QCOMPARE(Named(&w, "mnuFile(7)")->isEnabled(), c.saveTemplate);
      // Bitmaps are made for a loaded project only; the status report is always there.
      QVERIFY(Named(&w, "mnuBitmaps(0)")->isEnabled());
      for (int i : {1, 2, 4})  // 3 (schematic) is never shown
        QCOMPARE(Named(&w, QString("mnuBitmaps(%1)").arg(i))->isEnabled(), c.loadState == 2);
    }
  }

  void layoutAndSplitterFollowTheMouse() {
    MainWindow w;
    w.resize(700, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget* client = w.centralWidget();
    const MainLayout& l = w.Layout();
    QCOMPARE(w.Tree()->geometry(), QRect(l.tree.Left, l.tree.Top, l.tree.Width, l.tree.Height));
    QCOMPARE(w.Border()->geometry(), QRect(l.border.Left, l.border.Top, l.border.Width, l.border.Height));
    for (int i = 0; i < mainbutton::kCount; ++i) {
      QCOMPARE(w.Command(i)->pos(), QPoint(l.buttonLeft[static_cast<size_t>(i)], l.buttonTop));
      QVERIFY(client->rect().contains(w.Command(i)->geometry()));
    }
    QVERIFY(w.Command(mainbutton::Exit)->geometry().right() < l.border.Left + l.border.Width + 4);

    const int width = client->width();
    const int y = l.tree.Top + 50;
    QTest::mousePress(client, Qt::LeftButton, {}, QPoint(l.splitter.Left + 1, y));
    QCOMPARE(client->cursor().shape(), Qt::SplitHCursor);
    QTest::mouseMove(client, QPoint(width / 2, y));
    QCOMPARE(w.TreeFraction(), 0.5f);
    // On to 95% and 5% of the width: the tree keeps the last share it was allowed.
    QTest::mouseMove(client, QPoint(width * 95 / 100, y));
    QTest::mouseMove(client, QPoint(width * 5 / 100, y));
    QCOMPARE(w.TreeFraction(), 0.5f);
    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(width * 5 / 100, y));
    QCOMPARE(client->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.Tree()->width(), qRound((width - 3 * l.tree.Left) * 0.5));
    // The panel starts right of the splitter.
    QCOMPARE(w.Border()->x(), w.Tree()->width() + 2 * l.tree.Left);
  }

  void panelDrawsTheDataOrAMessage() {
    MainWindow w;
    w.resize(700, 500);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QImage empty = w.centralWidget()->grab().toImage();
    w.ShowPanelNotice("Reading Demo.vbp...");
    const QImage message = w.centralWidget()->grab().toImage();
    QVERIFY(message != empty);
    w.ShowProjectInfo();
    QCOMPARE(w.centralWidget()->grab().toImage(), empty);
  }

  void aClickedNodeBecomesTheCurrentItem() {
    LoadDefaultTemplate();
    MainWindow w;
    LoadTreeView(w.Tree(), -1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int32_t sections = CurrentData.Layout.NumSections;
    QVERIFY(sections > 2);

    QVERIFY(TVSelectKey(w.Tree(), TVNodeKeyString(2, 0, 1)));
    QCOMPARE(w.CurrentItem(), (CTI{node::Content, 2, 0, 1}));
    QCOMPARE(CurrentCTI, w.CurrentItem());
    QCOMPARE(CurrentData.Current[cat::DocumentLayout], 2);
    QVERIFY(Named(&w, "mnuTVEdit(0)")->text().startsWith("&Edit Content C1"));

    QVERIFY(TVSelectKey(w.Tree(), "Sections"));
    QCOMPARE(w.CurrentItem().Kind, node::Section);
    // Outside the sections no section is current (the files read -1 as a reference to nothing there is).
    QCOMPARE(CurrentData.Current[cat::DocumentLayout], 0);
    QVERIFY(!Named(&w, "mnuTVEdit(0)")->isVisible());
    QVERIFY(!Named(&w, "mnuInsert(0)")->isVisible());
    QVERIFY(Named(&w, "mnuInsert(2)")->isVisible());

    // Move Down is not offered on the last section, Move Up not on the first.
    QVERIFY(TVSelectKey(w.Tree(), TVNodeKeyString(sections, -1, -1)));
    QVERIFY(Named(&w, "mnuTVEdit(5)")->isVisible());
    QVERIFY(!Named(&w, "mnuTVEdit(6)")->isVisible());
    QVERIFY(TVSelectKey(w.Tree(), TVNodeKeyString(1, -1, -1)));
    QVERIFY(!Named(&w, "mnuTVEdit(5)")->isVisible());
    QVERIFY(Named(&w, "mnuTVEdit(6)")->isVisible());

    // Expanding the branch opens the section and everything under it; then only collapsing is offered.
    QTreeWidgetItem* section = TreeNodes(w.Tree()).Item(TVNodeKeyString(1, -1, -1));
    QVERIFY(!TreeNodes::Expanded(section));
    Named(&w, "mnuTVEdit(8)")->setVisible(true);
    Named(&w, "mnuTVEdit(8)")->trigger();
    QVERIFY(TreeNodes::Expanded(section));
    QVERIFY(TreeNodes::Expanded(TreeNodes::Child(section)));
    QVERIFY(!Named(&w, "mnuTVEdit(8)")->isVisible());
    QVERIFY(Named(&w, "mnuTVEdit(9)")->isVisible());
  }

  void aRightClickOpensTheMenuOfTheNodesKind() {
    LoadDefaultTemplate();
    MainWindow w;
    LoadTreeView(w.Tree(), -1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TVSelectKey(w.Tree(), "Styles1");
    QCOMPARE(RightClickMenu(w, "Styles1"), QString("Popup2"));
    QCOMPARE(w.CurrentItem(), (CTI{node::Style, -1, -1, 1}));
    QCOMPARE(RightClickMenu(w, "Styles"), QString("Popup2"));
    QCOMPARE(w.CurrentItem().Item, 0);
    QCOMPARE(RightClickMenu(w, "Summary"), QString("Popup"));
    QCOMPARE(w.CurrentItem().Kind, node::Summary);
    QCOMPARE(RightClickMenu(w, "User Fields"), QString("Popup"));
    QCOMPARE(w.CurrentItem().Kind, node::UserFields);
  }

  void generalOptionsRebuildTheRecentFilesAndMarkChangedFolders() {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const std::string other = (dir.path() + "/docs").toStdString();
    QVERIFY(QDir().mkpath(QString::fromStdString(other)));
    Settings& s = CurrentSettings();
    for (int i = path::LastProject; i <= path::Temp; ++i) s.Paths[static_cast<size_t>(i)] = folder;
    s.General[gen::NumRecentFiles] = 4;
    for (int i = 0; i < 4; ++i) s.RecentFiles[static_cast<size_t>(i)] = folder + "p" + std::to_string(i) + ".kmd";
    MainWindow w;
    ShowRecentFilesMenu(w.FileMenu(), filemenu::kRecentBase);
    QVERIFY(Named(&w, "mnuFile(16)")->isVisible());

    ScriptedDialogs runner;
    ScopedDialogRunner scoped(&runner);
    // Only the size of the recent-files list: the menu is rebuilt, the template's options are as they were.
    runner.Expect("frmGenOpt", [](DialogBase& d) {
      ctl<QComboBox>(&d, "cmbFLSize")->setCurrentIndex(2);
      d.PressCommand(0);
    });
    Named(&w, "mnuOptions(0)")->trigger();
    QCOMPARE(s.General[gen::NumRecentFiles], 2);
    QVERIFY(Named(&w, "mnuFile(14)")->isVisible());
    QVERIFY(!Named(&w, "mnuFile(15)")->isVisible());
    QCOMPARE(CurrentData.Changed[cat::Configuration], 0);
    // A new documents folder is an option of the template.
    runner.Expect("frmGenOpt", [&](DialogBase& d) {
      ctl<QLineEdit>(&d, "txtDir", 1)->setText(QString::fromStdString(other));
      d.PressCommand(0);
    });
    Named(&w, "mnuOptions(0)")->trigger();
    QCOMPARE(CurrentData.Changed[cat::Configuration], 1);
    QVERIFY(runner.unexpected.empty());
    QCOMPARE(runner.shown.size(), size_t{2});
  }

  void treeMenusGiveBackTheInsertPositionsTheSectionsGroupHid() {
    MainWindow w;
    TVEditMenuInput group{2, -1, -1, 0, "Sections", true, false, 2, 0};
    ApplyTVEditMenu(w.Menus(), TVEditMenuFor(group));
    QVERIFY(!Named(&w, "mnuInsert(0)")->isVisible());
    QVERIFY(!Named(&w, "mnuTVEdit(0)")->isVisible());
    QCOMPARE(Named(&w, "mnuTVEdit(2)")->text(), QString("&Add New Section"));
    TVEditMenuInput content{4, 1, 0, 2, "C2: Text Body", false, false, 2, 3};
    ApplyTVEditMenu(w.Menus(), TVEditMenuFor(content));
    QVERIFY(Named(&w, "mnuInsert(0)")->isVisible());
    QCOMPARE(Named(&w, "mnuInsert(1)")->text(), QString("&After C2"));
    QCOMPARE(Named(&w, "mnuTVEdit(0)")->text(), QString("&Edit Content C2"));
    QVERIFY(Named(&w, "mnuTVEdit(5)")->isVisible());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_qtest.moc"
