// Window slots under a window manager that draws frames (the display's openbox): a window saved and restored run after run keeps its size and place, and a placement code places the framed window by its real size.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QScreen>
#include <QTreeWidget>
#include <cmath>

#include "app/winpos.h"
#include "core/settings.h"
#include "core/shell.h"
#include "x11_testing.h"

namespace kelm {
namespace {

using testing::x11::WaitUntil;

constexpr int kFramedBoundMs = 30000;

bool Framed(const QWidget& w) { return w.frameGeometry().size() != w.geometry().size(); }

// A window as the main window is built: no size of its own until it is first shown.
struct FramedTestWindow : QMainWindow {
  FramedTestWindow() { setCentralWidget(new QTreeWidget(this)); }
};

class FramedWindowSlot : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings& s = CurrentSettings();
    s.General[gen::RetainWindowPos] = gen::RetainBetweenSessions;
    s.Windows[kMainWindowSlot] = WindowStatus{};
    GetWorkArea();
  }
  // Shows the window and waits until the window manager has framed it.
  static void ShowFramed(QWidget& w) {
    w.show();
    ASSERT_TRUE(WaitUntil([&] { return w.isVisible() && Framed(w); }, kFramedBoundMs)) << "the window was never framed";
  }
};

TEST_F(FramedWindowSlot, AWindowKeepsItsSizeAndPlaceRunAfterRun) {
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    FramedTestWindow w;
    w.resize(600, 400);  // the designed place, used while the slot holds nothing
    w.move(100, 80);
    GetPut_WindowStatus(0, &w, kMainWindowSlot);
    ShowFramed(w);
    EXPECT_TRUE(WaitUntil([&] { return w.size() == QSize(600, 400) && w.frameGeometry().topLeft() == QPoint(100, 80); },
                          kFramedBoundMs))
        << w.width() << "x" << w.height() << " at " << w.frameGeometry().x() << "," << w.frameGeometry().y();
    GetPut_WindowStatus(1, &w, kMainWindowSlot);
  }
}

TEST_F(FramedWindowSlot, PlacementCodesPlaceTheFramedWindow) {
  for (int code : {-1, -4}) {  // centre, bottom right
    SCOPED_TRACE(code);
    CurrentSettings().Windows[kMainWindowSlot].Left = code;
    FramedTestWindow w;
    GetPut_WindowStatus(0, &w, kMainWindowSlot);
    ShowFramed(w);
    const QRect wa = w.screen()->availableGeometry();
    auto expected = [&] {
      const QSize f = w.frameGeometry().size();
      if (code == -1)
        return QPoint(wa.left() + (wa.width() - f.width()) / 2,
                      wa.top() + static_cast<int>(std::lround((wa.height() - f.height()) / 2.5)));
      return QPoint(wa.right() + 1 - f.width(), wa.bottom() + 1 - f.height());
    };
    EXPECT_TRUE(WaitUntil([&] { return (w.frameGeometry().topLeft() - expected()).manhattanLength() <= 1; },
                          kFramedBoundMs))
        << "frame at " << w.frameGeometry().x() << "," << w.frameGeometry().y() << ", size "
        << w.frameGeometry().width() << "x" << w.frameGeometry().height() << "; expected at " << expected().x()
        << "," << expected().y();
  }
}

}  // namespace
}  // namespace kelm
