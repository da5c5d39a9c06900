// The program: kelm5 and kelm6 are built from this file.
#include <QApplication>

#include "app/services.h"
#include "app/startup.h"
#include "editors/editor_dialogs.h"
#include "platform/cp1252.h"
#include "platform/qt_front.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QString("kelm%1").arg(KELM_VARIANT));
  app.setQuitOnLastWindowClosed(false);
  kelm::platform::SetFront(&kelm::platform::ProgramFront());
  kelm::RegisterServiceDialogs();
  kelm::InstallEditorDialogs();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(kelm::cp1252::FromUtf8(argv[i]));
  kelm::InstallShutdownHandlers();
  int status = kelm::Main(args, KELM_VARIANT);
  if (status != kelm::kKeepRunning) return status;
  return app.exec();
}
