// The window shown while the program waits for an open Visual Basic IDE to
// close before a run (frmIDEClose): it says what the wait is for and offers
// Cancel, so that a save question nobody has answered yet never holds the
// program silently. Not modal; it goes when the object goes.
#pragma once
#include <memory>
#include <string>

namespace kelm {

class IDECloseWaitWindow;

class IDECloseWait {
 public:
  // Shows the window at once with the text; without a running application
  // nothing is shown and the wait can only end by itself.
  explicit IDECloseWait(const std::string& text);
  ~IDECloseWait();
  IDECloseWait(const IDECloseWait&) = delete;
  IDECloseWait& operator=(const IDECloseWait&) = delete;
  // True once the user pressed Cancel (or closed the window).
  bool Cancelled() const;

 private:
  std::unique_ptr<IDECloseWaitWindow> window_;
};

inline constexpr const char* kIDECloseForm = "frmIDEClose";
// The text shown while an open IDE is asked to close.
inline constexpr const char* kIDECloseWaitText =
    "Waiting for Visual Basic to close. If it asks whether to save changes, answer its question.";

}  // namespace kelm
