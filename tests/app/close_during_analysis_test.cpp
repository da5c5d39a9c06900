// The program asked to end while an analysis runs: the exit's question is asked
// once, the analysis stops where it is, the main window does not come back, its
// slot keeps the place it had while it was shown, and the event loop ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "app/main_menus.h"
#include "app/mainwindow.h"
#include "app/status_window.h"
#include "app/winpos.h"
#include "app_testing.h"
#include "core/shell.h"
#include "platform/dialogs.h"
#include "platform/system.h"

namespace kelm {
namespace {

class CloseDuringAnalysisTest : public testing::AppFixture {};

TEST_F(CloseDuringAnalysisTest, TheExitStopsTheAnalysisAndEndsTheEventLoop) {
  platform::SetClockForTests(nullptr);
  Restart({Sample("StockKeeper.kmd")});
  ASSERT_EQ(LoadState, loadstate::kProject);
  QPushButton* analyze = MainForm->Command(mainbutton::Analyze);
  ASSERT_TRUE(analyze->isEnabled());
  CurrentData.Changed[cat::Styles] = 1;
  front.ExpectButton("You have made changes to", platform::mb::kNo);
  const double analysedBefore = CurrentData.Project.DateAnalysed;
  CurrentSettings().General[gen::RetainWindowPos] = gen::RetainBetweenSessions;
  WindowStatus& slot = CurrentSettings().Windows[kMainWindowSlot];
  slot.Left = 1500;
  slot.Top = 1200;
  const WindowStatus placeWhileShown = slot;

  // The exit comes (as SIGTERM brings it) once the analysis shows its status window.
  bool exitAsked = false;
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (exitAsked || !StatusWindowLoaded) return;
    exitAsked = true;
    MainForm->FileMenuClick(filemenu::kExit);
  });
  watch.start();
  bool stillRunning = false;
  QTimer::singleShot(0, analyze, [analyze] { analyze->click(); });
  // Bounded: a loop the exit did not end is ended here and reported.
  QTimer::singleShot(120000, qApp, [&] {
    stillRunning = true;
    QCoreApplication::exit(1);
  });
  const int status = QApplication::exec();
  watch.stop();

  EXPECT_TRUE(exitAsked) << "the analysis showed no status window";
  EXPECT_FALSE(stillRunning) << "the event loop went on after the exit";
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(MainForm->Unloaded());
  EXPECT_FALSE(MainForm->isVisible());
  EXPECT_EQ(CurrentData.Project.DateAnalysed, analysedBefore) << "the analysis ran to its end";
  EXPECT_EQ(CurrentSettings().Windows[kMainWindowSlot], placeWhileShown);
  EXPECT_TRUE(front.queue.empty()) << "the exit did not ask about the unsaved work";
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

}  // namespace
}  // namespace kelm
