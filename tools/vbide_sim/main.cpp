// Stand-in for the Visual Basic IDE (versions 3, 4 16-bit, 4 32-bit, 5 and 6),
// for driving it from another program under X11. The version is the one named
// by the link it is started under (vbide_sim-3, vbide_sim-4_16, vbide_sim-4_32,
// vbide_sim-5, vbide_sim-6; any other name plays VB6). Its arguments, joined by
// blanks and trimmed (quotes around them taken off), name a ".vbp" or ".mak"
// project to load; without arguments the project is loaded by keys (File, Open
// Project).
// Environment: KELM_USER_REGISTRY (the registry file holding the SDI setting of
// VB5/VB6), KELM_VBIDE_STARTUP_DIALOG=1 (a modal "New Project" dialog at start).
// Ends with status 0 when it is closed or on SIGTERM, 1 without an X11 display.
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include "ide_sim.h"
#include "ide_version.h"
#include "x11_props.h"

namespace {

constexpr int kSignalPollMs = 100;
volatile std::sig_atomic_t g_terminate = 0;

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_IM_MODULE", "none");  // keys reach the windows as typed, not through an input method
  QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
  QApplication app(argc, argv);
  if (!vbide_sim::x11::Available()) {
    std::fprintf(stderr, "vbide_sim: needs an X11 display\n");
    return 1;
  }
  const QString programName = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QString project = arguments.join(' ').trimmed();
  if (project.size() >= 2 && project.startsWith('"') && project.endsWith('"')) {
    project = project.mid(1, project.size() - 2).trimmed();
  }

  vbide_sim::IdeSim ide(vbide_sim::VersionOfProgramName(programName));
  ide.Start(project);

  std::signal(SIGTERM, [](int) { g_terminate = 1; });
  QTimer signalPoll;
  QObject::connect(&signalPoll, &QTimer::timeout, [] {
    if (g_terminate) QCoreApplication::quit();
  });
  signalPoll.start(kSignalPollMs);
  return app.exec();
}
