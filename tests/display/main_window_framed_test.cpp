// The real program under a window manager that draws frames (the display's openbox): its main window, once framed, comes back run after run with the size and place its settings file holds.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QProcess>

#include "platform/window_system.h"
#include "program_run.h"
#include "x11_testing.h"

namespace kelm {
namespace {

using platform::Windows;
using testing::x11::WaitUntil;

constexpr int kProgramBoundMs = 60000;

QByteArray ReadSettingsBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The line of a settings file that starts with the key and "=" ("" when none).
QByteArray SettingsKeyLine(const QString& path, const QByteArray& key) {
  for (const QByteArray& line : ReadSettingsBytes(path).split('\n'))
    if (line.startsWith(key + "=")) return line.trimmed();
  return {};
}

// A shown, framed top-level window of the process; 0 while there is none.
platform::WindowHandle FramedWindowOf(int64_t pid) {
  for (platform::WindowHandle w : Windows().TopLevelWindows())
    if (Windows().ProcessId(w) == pid && Windows().IsVisible(w) && testing::x11::HasFrameExtents(w)) return w;
  return 0;
}

TEST(MainWindowFramed, KeepsItsPlaceRunAfterRun) {
  testing::ProgramInstallation app;
  app.env.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
  app.env.insert("QT_QPA_PLATFORM", "xcb");
  const QByteArray stored = "Kelm=1500,1200,9000,6000,0,0";
  // (Init: the help shown at the first start would move the window.)
  {
    QFile ini(app.File("KELM.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[General]\r\nInit=103\r\n[Windows]\r\n" + stored + "\r\n");
  }
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    QProcess kelm;
    kelm.setProcessEnvironment(app.env);
    kelm.setStandardInputFile(QProcess::nullDevice());
    kelm.start(QStringLiteral(KELM_BIN_DIR) + "/kelm6", {"/NOS"});
    ASSERT_TRUE(kelm.waitForStarted(kProgramBoundMs));
    const int64_t pid = kelm.processId();
    // Ready to close, and its window framed by the window manager.
    EXPECT_TRUE(WaitUntil([&] { return testing::CatchesSigterm(pid); }, kProgramBoundMs));
    EXPECT_TRUE(WaitUntil([&] { return FramedWindowOf(pid) != 0; }, kProgramBoundMs)) << "the main window was never framed";
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    ASSERT_TRUE(kelm.waitForFinished(kProgramBoundMs));
    EXPECT_EQ(kelm.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kelm.exitCode(), 0);
    EXPECT_EQ(SettingsKeyLine(app.File("KELM.INI"), "Kelm"), stored);
  }
}

}  // namespace
}  // namespace kelm
