// The dialog base: answers through the Tag from the modal loop and from the
// scripted runner, controls found by name, the setup value, help per tab from F1
// and the Help button, focus handlers, select-all on focus and the window slot.
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/dialog_base.h"
#include "app/help.h"
#include "app/winpos.h"
#include "core/shell.h"
#include "platform/dialogs.h"
#include "platform/screen.h"

using namespace kelm;

namespace {

constexpr int kSlot = 6;
constexpr int32_t kHelpBase = 23200;

class SampleDialog : public DialogBase {
 public:
  SampleDialog() : DialogBase(nullptr, "frmSample", kSlot, kHelpBase) {
    setFixedSize(420, 300);
    for (int i = 0; i < 3; ++i) AddTabFrame(i)->resize(380, 180);
    QWidget* first = ctl<QWidget>(this, "fraTab", 0);
    for (int i = 0; i < 2; ++i) {
      txtName[i] = new QLineEdit(first);
      txtName[i]->setObjectName(ControlName("txtName", i));
      txtName[i]->setGeometry(10, 10 + 40 * i, 200, 24);
    }
    SelectAllOnFocus(txtName[0]);
    OnFocusChange(txtName[0], [this] { ++got; }, [this] { ++lost; });
    const char* const captions[3] = {"OK", "Cancel", "Help"};
    for (int i = 0; i < 3; ++i) AddCommand(i, captions[i])->setGeometry(120 + 100 * i, 262, 90, 28);
    SetUpTabs("Spacing|Pagination|Borders");
    RestoreWindowSlot();
  }
  QLineEdit* txtName[2] = {};
  int got = 0, lost = 0, setupRuns = 0;
  bool refuseOK = false;

 protected:
  void lblSetup_Change() override {
    ++setupRuns;
    SetSetup(Setup() + "!");
  }
  void cmd_Click(int index) override {
    if (index == cmdidx::OK && refuseOK) return;
    DialogBase::cmd_Click(index);
  }
};

}  // namespace

class DialogBaseTest : public QObject {
  Q_OBJECT

  platform::ScriptedFront front_;
  platform::DialogFront* previousFront_ = nullptr;

 private slots:
  void initTestCase() {
    platform::SetScreenForTests({0, 0, 15360, 11520}, 15360, 11520, 15);
    previousFront_ = platform::SetFront(&front_);
  }
  void cleanupTestCase() { platform::SetFront(previousFront_); }
  void init() { CurrentSettings() = Settings{}; }
  void cleanup() {
    QVERIFY2(front_.unexpected.empty(), front_.unexpected.empty() ? "" : front_.unexpected.front().c_str());
  }

  void scriptedRunnerAnswersThroughTheTag() {
    ScriptedDialogs runner;
    ScopedDialogRunner scoped(&runner);
    SampleDialog d;
    QCOMPARE(ctl<QLineEdit>(&d, "txtName(1)"), d.txtName[1]);
    QCOMPARE(ctl<QLineEdit>(&d, "txtName", 0), d.txtName[0]);
    QCOMPARE(ctl<QPushButton>(&d, "txtName(0)"), nullptr);  // another type
    QCOMPARE(ctl<QLineEdit>(&d, "txtName(2)"), nullptr);
    QCOMPARE(ctl<QPushButton>(&d, "cmd", 2), d.Command(cmdidx::Help));

    runner.Expect("frmSample", [](DialogBase& dlg) {
      QVERIFY(dlg.isVisible());
      ctl<QLineEdit>(&dlg, "txtName(0)")->setText("typed");
      dlg.PressCommand(cmdidx::OK);
    });
    QVERIFY(d.ShowModal());
    QCOMPARE(d.Tag(), std::string("0"));
    QVERIFY(!d.isVisible());
    QCOMPARE(d.txtName[0]->text(), QString("typed"));

    runner.Expect("frmSample", [](DialogBase& dlg) {
      QVERIFY(dlg.isActiveWindow());  // shown again, it is active again
      dlg.PressCommand(cmdidx::Cancel);
    });
    QVERIFY(!d.ShowModal());
    QCOMPARE(d.Tag(), std::string("1"));

    // Esc presses Cancel.
    runner.Expect("frmSample", [](DialogBase& dlg) {
      dlg.SetTag("");
      QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    QVERIFY(!d.ShowModal());
    QCOMPARE(d.Tag(), std::string("1"));
    QVERIFY(runner.unexpected.empty());

    // No script: Cancel. A script that leaves the dialog open: hidden, not OK.
    QVERIFY(!d.ShowModal());
    QCOMPARE(d.Tag(), std::string("1"));
    d.refuseOK = true;
    runner.Expect("frmSample", [](DialogBase& dlg) {
      dlg.SetTag("");
      dlg.PressCommand(cmdidx::OK);
    });
    QVERIFY(!d.ShowModal());
    QVERIFY(!d.isVisible());
    QCOMPARE(d.Tag(), std::string());
    QCOMPARE(runner.unexpected, (std::vector<std::string>{"no script for frmSample", "frmSample was left open"}));
    QCOMPARE(runner.shown.size(), size_t{5});
  }

  void modalLoopEndsWhenOKHidesTheDialog() {
    SampleDialog d;
    QTimer::singleShot(0, &d, [&d] { d.Command(cmdidx::OK)->click(); });
    QVERIFY(d.ShowModal());
    QCOMPARE(d.Tag(), std::string("0"));
  }

  void setupChangeRunsOnceForEachNewValue() {
    SampleDialog d;
    d.SetSetup("2");
    QCOMPARE(d.setupRuns, 1);
    QCOMPARE(d.Setup(), std::string("2!"));  // set inside the handler: stored, not run again
    d.SetSetup("2!");
    QCOMPARE(d.setupRuns, 1);
    d.SetSetup("3");
    QCOMPARE(d.setupRuns, 2);
  }

  // F1 anywhere and the Help button open the tab's help context: the base on the
  // first tab, base + 100 * (tab + 1) on a later one; keys and clicks switch tabs.
  void helpContextFollowsTheTab() {
    QTemporaryDir dir;
    QFile file(dir.filePath(kHelpFileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(".topic 23200 First\r\n.contents Book\r\none\r\n.topic 23400 Second\r\n.contents Book\r\ntwo\r\n"
               ".topic 23500 Third\r\n.contents Book\r\nthree\r\n");
    file.close();
    HelpAvailable = true;
    HelpFolder = dir.path().toStdString() + "/";
    SampleDialog d;
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.txtName[0]->setFocus();

    QCOMPARE(d.HelpContext(), 23200);
    QTest::keyClick(d.txtName[0], Qt::Key_F1);
    QCOMPARE(HelpViewerTopic(), 23200);

    QTest::keyClick(&d, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(d.CurrentTab(), 1);
    QCOMPARE(d.HelpContext(), 23400);
    QTest::keyClick(&d, Qt::Key_F1);
    QCOMPARE(HelpViewerTopic(), 23400);

    // A click on the third header; a right click elsewhere changes nothing.
    const int y = (d.Tabs().TabTop + d.Tabs().TabHeight / 2) / 15;
    QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(d.Tabs().TabX[2] / 15 + 5, y));
    QCOMPARE(d.CurrentTab(), 2);
    QTest::mouseClick(&d, Qt::RightButton, {}, QPoint(d.Tabs().TabX[0] / 15 + 5, y));
    QCOMPARE(d.CurrentTab(), 2);
    d.Command(cmdidx::Help)->click();
    QCOMPARE(HelpViewerTopic(), 23500);
    QCOMPARE(CurrentSettings().Windows[kSlot].LastTab, 2);

    QVERIFY(d.SelectTab(0));
    QVERIFY(!d.SelectTab(3));
    QCOMPARE(d.HelpContext(), 23200);
    CloseHelp();
    HelpAvailable = false;
    HelpFolder.clear();
  }

  // The focus handlers run when the focus moves between controls, not when another
  // window takes it and gives it back; a click selects the whole text.
  void focusHandlersAndSelectAll() {
    SampleDialog d;
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(d.got, 1);  // the first control gets the focus when the dialog shows
    d.txtName[1]->setFocus(Qt::TabFocusReason);
    QCOMPARE(d.lost, 1);
    d.txtName[0]->setText("some text");
    QTest::mouseClick(d.txtName[0], Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(d.got, 2);
    QTRY_COMPARE(d.txtName[0]->selectedText(), QString("some text"));

    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(d.focusWidget(), d.txtName[0]);
    QCOMPARE(d.got, 2);
    QCOMPARE(d.lost, 1);

    d.txtName[1]->setFocus(Qt::TabFocusReason);
    QCOMPARE(d.lost, 2);
  }

  void windowSlotRestoredOnLoadSavedOnUnload() {
    Settings& s = CurrentSettings();
    s.General[gen::RetainWindowPos] = gen::RetainDuringSession;
    s.Windows[kSlot] = WindowStatus{1500, 1200, 0, 0, 0, 0, 0};
    {
      SampleDialog d;
      QCOMPARE(PlacementOf(&d).Left, 1500);
      QCOMPARE(PlacementOf(&d).Top, 1200);
      MoveWindowTwips(&d, 3000, 2250);
      d.Unload();
      QCOMPARE(s.Windows[kSlot].Left, 3000);
      QCOMPARE(s.Windows[kSlot].Top, 2250);
      MoveWindowTwips(&d, 4500, 2250);  // after the unload: not saved again
    }
    QCOMPARE(s.Windows[kSlot].Left, 3000);
    {
      SampleDialog d;
      MoveWindowTwips(&d, 600, 300);
    }  // destroyed without an unload
    QCOMPARE(s.Windows[kSlot].Left, 600);
  }
};

QTEST_MAIN(DialogBaseTest)
#include "dialog_base_qtest.moc"
