// Unattended runs (NoStop, set by /NOS or stored in the settings file) show no
// box from start to exit: the front below stands before the program's own front
// for the whole run and, while NoStop is on, answers each question itself and
// writes it with its answer to the error log.
#pragma once
#include "platform/dialogs.h"

namespace kelm {

// NoStop is on.
bool Unattended();

// The extra field of a question that names the answer an unattended run gives
// (a message box answer as a number) instead of the answer of the box's close
// box; the exit's question about unsaved work uses it, since Cancel there would
// keep a program that was asked to end running for ever.
inline constexpr const char* kUnattendedAnswer = "unattendedAnswer";

// Attended, every question goes on to the front given; unattended, a message box
// is answered as its close box would answer it (or as kUnattendedAnswer says), any
// other question is cancelled, and the question is logged. Never fails.
class UnattendedFront : public platform::DialogFront {
 public:
  explicit UnattendedFront(platform::DialogFront* attended) : attended_(attended) {}
  platform::Answer Ask(const platform::Question& q) override;

 private:
  platform::DialogFront* attended_;
};

}  // namespace kelm
