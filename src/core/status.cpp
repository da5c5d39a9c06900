#include "core/status.h"

#include <array>

#include "core/shell.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

std::array<std::string, 5>& Texts() {
  static std::array<std::string, 5> texts;
  return texts;
}

std::function<void(StatusField)>& Listener() {
  static std::function<void(StatusField)> listener;
  return listener;
}

void Set(StatusField field, const std::string& text) {
  Texts()[static_cast<size_t>(field)] = text;
  if (Listener()) Listener()(field);
}

}  // namespace

void StatusAction(const std::string& text) {
  Set(StatusField::Action, text);
  if (text.empty()) {
    Set(StatusField::File, "");
    if (DisplayUpdating == 2) Set(StatusField::Routine, "");
  }
}
void StatusFile(const std::string& text) { Set(StatusField::File, text); }
void StatusRoutine(const std::string& text) { Set(StatusField::Routine, text); }
void StatusComplete(const std::string& text) { Set(StatusField::Complete, text); }
void StatusOverall(const std::string& text) { Set(StatusField::Overall, text); }

const std::string& StatusText(StatusField field) { return Texts()[static_cast<size_t>(field)]; }

void ClearStatusTexts() {
  for (auto& t : Texts()) t.clear();
}

void SetStatusListener(std::function<void(StatusField)> listener) { Listener() = std::move(listener); }

std::string PercentText(double fraction) { return vb::FormatNumber(fraction, "#0%"); }

}  // namespace kelm
