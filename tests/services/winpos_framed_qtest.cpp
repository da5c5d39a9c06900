// Window slots under a window manager that draws frames (Xvfb with openbox): a
// window saved and restored run after run keeps its size and place, and a
// placement code places the framed window by its real size. Skipped without
// Xvfb or openbox.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>
#include <cmath>
#include <cstdlib>

#include "core/shell.h"
#include "app/winpos.h"
#include "framed_display.h"

using namespace kelm;

namespace {

bool Framed(const QWidget& w) { return w.frameGeometry().size() != w.geometry().size(); }

// A window as the main window is built: no size of its own until it is first shown.
struct TestWindow : QMainWindow {
  TestWindow() { setCentralWidget(new QTreeWidget(this)); }
};

}  // namespace

class FramedWindowSlotTest : public QObject {
  Q_OBJECT

 public:
  explicit FramedWindowSlotTest(std::string whyNot) : whyNot_(std::move(whyNot)) {}

 private slots:
  void init() {
    if (!whyNot_.empty()) QSKIP(whyNot_.c_str());
    Settings& s = CurrentSettings();
    s.General[gen::RetainWindowPos] = gen::RetainBetweenSessions;
    s.Windows[kMainWindowSlot] = WindowStatus{};
    GetWorkArea();
  }

  void aWindowKeepsItsSizeAndPlaceRunAfterRun() {
    for (int run = 0; run < 3; ++run) {
      TestWindow w;
      w.resize(600, 400);  // the designed place, used while the slot holds nothing
      w.move(100, 80);
      GetPut_WindowStatus(0, &w, kMainWindowSlot);
      w.show();
      QVERIFY(QTest::qWaitForWindowExposed(&w));
      QTRY_VERIFY(Framed(w));
      QCOMPARE(w.size(), QSize(600, 400));
      QCOMPARE(w.frameGeometry().topLeft(), QPoint(100, 80));
      GetPut_WindowStatus(1, &w, kMainWindowSlot);
    }
  }

  void placementCodesPlaceTheFramedWindow_data() {
    QTest::addColumn<int>("code");
    QTest::newRow("centre") << -1;
    QTest::newRow("bottom right") << -4;
  }
  void placementCodesPlaceTheFramedWindow() {
    QFETCH(int, code);
    CurrentSettings().Windows[kMainWindowSlot].Left = code;
    TestWindow w;
    GetPut_WindowStatus(0, &w, kMainWindowSlot);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(Framed(w));
    const QRect wa = w.screen()->availableGeometry();
    auto expected = [&] {
      const QSize f = w.frameGeometry().size();
      if (code == -1)
        return QPoint(wa.left() + (wa.width() - f.width()) / 2,
                      wa.top() + static_cast<int>(std::lround((wa.height() - f.height()) / 2.5)));
      return QPoint(wa.right() + 1 - f.width(), wa.bottom() + 1 - f.height());
    };
    QTRY_VERIFY2((w.frameGeometry().topLeft() - expected()).manhattanLength() <= 1,
                 qPrintable(QString("frame at %1,%2, size %3x%4; expected at %5,%6")
                                .arg(w.frameGeometry().x())
                                .arg(w.frameGeometry().y())
                                .arg(w.frameGeometry().width())
                                .arg(w.frameGeometry().height())
                                .arg(expected().x())
                                .arg(expected().y())));
  }

 private:
  std::string whyNot_;
};

int main(int argc, char** argv) {
  // The display must run before the application connects to it.
  kelm::testing::FramedDisplay display;
  if (display.Ready()) {
    setenv("DISPLAY", display.Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  QApplication app(argc, argv);
  FramedWindowSlotTest test(display.Ready() ? std::string() : display.Why());
  return QTest::qExec(&test, argc, argv);
}

#include "winpos_framed_qtest.moc"
