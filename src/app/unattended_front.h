// Unattended runs (NoStop, set by /NOS or stored in the settings file) show no
// box from start to exit but the question a person's own action raises: the
// front below stands before the program's own front for the whole run and, while
// NoStop is on, answers every other question itself and writes it with its
// answer to the error log.
#pragma once
#include "platform/dialogs.h"

namespace kelm {

// NoStop is on.
bool Unattended();

// The extra field of a question that a person's own action raises (the question
// about unsaved changes before an Exit, New or Open that a person started): the
// person is there to answer it, so it is shown also while unattended.
inline constexpr const char* kPersonPresent = "personPresent";

// While a command a person started runs (a File command, a drop, a dialog's
// button), the choosers it opens are shown also while unattended: choosing the
// file is the command itself. Scopes nest; a chooser the program opens of its
// own accord (a batch run, the IDE driver, a step of an analysis) is not in one.
class PersonChooses {
 public:
  PersonChooses();
  ~PersonChooses();
  PersonChooses(const PersonChooses&) = delete;
  PersonChooses& operator=(const PersonChooses&) = delete;
  static bool Active();
};

// Attended, every question goes on to the front given, and so does one marked
// kPersonPresent or a chooser within a PersonChooses scope; unattended, any other
// message box is answered as its close box would answer it, any other question is
// cancelled, and the question is logged. Once the system asked the program to
// end (system_end.h), every question is answered so and logged. A question
// its asker records (platform::kRecordedByAsker, the error routine's box) is
// not logged here: the answer carries why it was not asked
// (platform::kNotAsked) for the asker's own entry. Never fails.
class UnattendedFront : public platform::DialogFront {
 public:
  explicit UnattendedFront(platform::DialogFront* attended) : attended_(attended) {}
  platform::Answer Ask(const platform::Question& q) override;

 private:
  platform::DialogFront* attended_;
};

}  // namespace kelm
