// A tabbed dialog driven by real key presses and mouse clicks, and the strip's
// body drawn wholly inside the dialog.
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

#include "core/shell.h"
#include "app/tabstrip.h"
#include "app/winpos.h"
#include "platform/screen.h"

using namespace kelm;

namespace {

// A dialog as the tabbed dialogs are built: frames fraTab(i), key preview for
// the strip, mouse-up and paint handlers.
class TabbedDialog : public QDialog {
 public:
  TabbedDialog() {
    resize(420, 260);
    for (int i = 0; i < 5; ++i) {
      auto* f = new QFrame(this);
      f->setObjectName(QString("fraTab(%1)").arg(i));
      f->resize(380, 150);
    }
    edit = new QLineEdit(findChild<QWidget*>("fraTab(0)"));
    edit->move(10, 10);
    // A button whose access key is also a tab's: the strip takes the key.
    help = new QPushButton("&Help", this);
    help->move(300, 225);
    connect(help, &QPushButton::clicked, this, [this] { ++helpClicks; });
    InitTabStruct(this, tabs, "Spacing|Pagination|Borders|Shading|Tabs", 6);
    InstallKeyPreview(this, [this](int& keyCode, int shift) {
      CheckChangeTab(this, tabs, keyCode, shift, 0, 0, 0, 6);
    });
  }
  TabStruct tabs;
  QLineEdit* edit = nullptr;
  QPushButton* help = nullptr;
  int helpClicks = 0;

 protected:
  void paintEvent(QPaintEvent*) override { DrawTabs(this, tabs); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::RightButton) return;
    int none = 0;
    CheckChangeTab(this, tabs, none, VBShift(static_cast<int>(e->modifiers())), 1,
                   PixelsToTwipsX(e->position().toPoint().x()), PixelsToTwipsY(e->position().toPoint().y()), 6);
  }
};

}  // namespace

class TabStripEventsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { platform::SetScreenForTests({0, 0, 15360, 11520}, 15360, 11520, 15); }

  void keysAndClicksSwitchTabs() {
    TabbedDialog d;
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.edit->setFocus();
    QTRY_VERIFY(d.tabs.HotkeyCode[3] != 0);  // drawn

    QTest::keyClick(d.edit, Qt::Key_H, Qt::AltModifier);
    QCOMPARE(d.tabs.CurrentTab, 3);
    QCOMPARE(d.helpClicks, 0);
    QVERIFY(d.findChild<QWidget*>("fraTab(3)")->isVisible());
    QVERIFY(!d.findChild<QWidget*>("fraTab(0)")->isVisible());
    QCOMPARE(CurrentSettings().Windows[6].LastTab, 3);

    QTest::keyClick(&d, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(d.tabs.CurrentTab, 4);
    QTest::keyClick(&d, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(d.tabs.CurrentTab, 0);

    // Alt with a letter no tab uses is left to the dialog.
    d.edit->setFocus();
    QTest::keyClick(d.edit, Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(d.tabs.CurrentTab, 0);

    // A click on the second tab's header; a right click changes nothing.
    const int y = (30 + 150) / 15;
    QTest::mouseClick(&d, Qt::RightButton, {}, QPoint(200, y));
    QCOMPARE(d.tabs.CurrentTab, 0);
    QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(d.tabs.TabX[1] / 15 + 5, y));
    QCOMPARE(d.tabs.CurrentTab, 1);
    QVERIFY(d.findChild<QWidget*>("fraTab(1)")->isVisible());
  }

  // The strip runs to one pixel short of the dialog's right edge: its border is
  // drawn on that last column and on the body's last row.
  void theBodysBorderIsInsideTheDialog() {
    TabbedDialog d;
    const QImage image = d.grab().toImage();
    const QColor border = d.palette().color(QPalette::WindowText);
    const int right = d.width() - 1;
    const int bottom = (30 + d.tabs.BoxHeight) / 15;
    QCOMPARE(right, (15 + d.tabs.StripWidth) / 15);
    QCOMPARE(image.pixelColor(right, 100), border);
    QCOMPARE(image.pixelColor(200, bottom), border);
    QVERIFY(image.pixelColor(right - 1, 100) != border);  // the shadow inside it
  }
};

QTEST_MAIN(TabStripEventsTest)
#include "tabstrip_qtest.moc"
