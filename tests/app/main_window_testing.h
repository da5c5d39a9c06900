// Aids of the main-window tests: menu entries by name and the default template in CurrentData.
#pragma once
#include <QString>

class QAction;
class QWidget;

namespace kelm::testing {

// The action of a window (menu entries included) by object name; nullptr when none.
QAction* NamedAction(QWidget* window, const QString& name);
// CurrentData holds the default template the program builds when it has none.
void LoadDefaultTemplate();

}  // namespace kelm::testing
