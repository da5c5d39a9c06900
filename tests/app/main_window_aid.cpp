// The aids declared in main_window_testing.h.
#include "main_window_testing.h"

#include <QAction>
#include <QWidget>

#include "core/shell.h"
#include "template/aliases.h"
#include "template/files.h"
#include "template/records.h"
#include "template/vocabulary.h"
#include "testing.h"

namespace kelm::testing {

QAction* NamedAction(QWidget* window, const QString& name) {
  for (QAction* a : window->findChildren<QAction*>())
    if (a->objectName() == name) return a;
  return nullptr;
}

void LoadDefaultTemplate() {
  InitChoiceLists();
  InitAliasTable();
  // Built in a folder of the test's own: a default template that is not there is written where it is looked for.
  static TempDir folder;
  DefaultsFile = folder.File("Defaults.ini");
  GetPut_DefaultData(0, CurrentData, "");
}

}  // namespace kelm::testing
