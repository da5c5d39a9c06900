// The Code Analysis dialog the analysis confirms its parameters with, as the
// window layer installs it.
#include <utility>

#include "analysis/passes.h"

namespace kelm {

namespace {

CodeAnalysisDialog& InstalledDialog() {
  static CodeAnalysisDialog dialog;
  return dialog;
}

}  // namespace

CodeAnalysisDialog SetCodeAnalysisDialog(CodeAnalysisDialog dialog) {
  CodeAnalysisDialog previous = std::move(InstalledDialog());
  InstalledDialog() = std::move(dialog);
  return previous;
}

bool RunCodeAnalysisDialog(std::array<int32_t, 65>& parameters) {
  const CodeAnalysisDialog& dialog = InstalledDialog();
  return dialog ? dialog(parameters) : true;
}

}  // namespace kelm
