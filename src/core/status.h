// The texts of the status window, which long operations write: the action,
// file and routine being processed, the step percentage ("Complete") and the
// overall percentage ("AComplete", which also takes "shrink" and "restore").
// The texts are kept here whether or not the window is loaded; the window shows
// them while it is.
#pragma once
#include <functional>
#include <string>

namespace kelm {

enum class StatusField { Action, File, Routine, Complete, Overall };

void StatusAction(const std::string& text);
void StatusFile(const std::string& text);
void StatusRoutine(const std::string& text);
void StatusComplete(const std::string& text);
void StatusOverall(const std::string& text);

const std::string& StatusText(StatusField field);
// Empties every text.
void ClearStatusTexts();

// The status window listens while it is loaded (nullptr: nobody listens).
void SetStatusListener(std::function<void(StatusField)> listener);

// A fraction in the format "#0%".
std::string PercentText(double fraction);

}  // namespace kelm
