#include "app/program.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/services.h"
#include "app/startup.h"
#include "app/system_end.h"
#include "app/unattended_front.h"
#include "editors/editor_dialogs.h"
#include "platform/qt_front.h"
#include "platform/system.h"

namespace kelm {

int RunProgram(int argc, char** argv, int variant, const std::function<void()>& whenUp,
               const std::function<void()>& beforeStartup) {
  QApplication app(argc, argv);
  app.setApplicationName(QString("kelm%1").arg(variant));
  app.setQuitOnLastWindowClosed(false);
  static UnattendedFront front(&platform::ProgramFront());
  platform::SetFront(&front);
  RegisterServiceDialogs();
  InstallEditorDialogs();
  std::vector<std::string> args;
  // The arguments are switches and paths, kept as the file system's bytes.
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  InstallShutdownHandlers();
  if (beforeStartup) beforeStartup();
  const int status = Main(args, variant);
  if (status != kKeepRunning) return status;
  if (whenUp) QTimer::singleShot(0, &app, whenUp);
  const int exitStatus = app.exec();
  // Ended by the system, the program has written all it keeps: it leaves at
  // once, without taking apart what it holds (for the analysis of a large
  // project that takes seconds).
  if (EndRequested()) {
    platform::ReleaseInstanceLock();
    std::fflush(nullptr);
    std::_Exit(exitStatus);
  }
  return exitStatus;
}

}  // namespace kelm
