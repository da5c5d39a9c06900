#include "pass_times.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string_view>

#include "core/status.h"

namespace kelm::driver {

namespace {

enum class Pass { Other, Scan, Evaluation, CallFinding, RoutineReading, Resolution, Count };

constexpr std::array<const char*, static_cast<size_t>(Pass::Count)> kPassNames = {
    "other", "scan", "evaluation", "call finding", "routine reading", "resolution"};

struct PassClock {
  using Clock = std::chrono::steady_clock;
  Pass current = Pass::Other;
  Clock::time_point since;
  std::array<double, static_cast<size_t>(Pass::Count)> seconds{};

  void Switch(Pass next) {
    const Clock::time_point now = Clock::now();
    seconds[static_cast<size_t>(current)] += std::chrono::duration<double>(now - since).count();
    since = now;
    current = next;
  }
};

PassClock gPassClock;

// The pass an action text begins; the current one for texts several passes write.
Pass PassOfAction(std::string_view action, Pass current) {
  auto starts = [action](std::string_view prefix) { return action.substr(0, prefix.size()) == prefix; };
  if (starts("Extracting")) return Pass::Scan;
  if (starts("Evaluating")) return Pass::Evaluation;
  if (starts("Finding Procedure Calls")) return Pass::CallFinding;
  if (starts("Reading Procedures") || starts("Analyzing Procedures")) return Pass::RoutineReading;
  if (starts("Resolving References") || starts("Resolving File References")) return Pass::Resolution;
  if (starts("Loading OLE") || starts("Creating OLE") || starts("Resolving OLE") || starts("Sorting OLE") ||
      starts("Preprocessing") || starts("Finding User Fields"))
    return Pass::Other;
  return current;
}

}  // namespace

void StartPassClock() {
  gPassClock = PassClock{};
  gPassClock.since = PassClock::Clock::now();
  SetStatusListener([](StatusField field) {
    if (field != StatusField::Action) return;
    const Pass next = PassOfAction(StatusText(StatusField::Action), gPassClock.current);
    if (next != gPassClock.current) gPassClock.Switch(next);
  });
}

std::string StopPassClock() {
  SetStatusListener(nullptr);
  gPassClock.Switch(Pass::Other);
  std::string line = "passes:";
  for (size_t i = 1; i <= kPassNames.size(); ++i) {
    const size_t k = i % kPassNames.size();  // "other" last
    char figure[64];
    std::snprintf(figure, sizeof figure, "%s %s %.3f s", i == 1 ? "" : ",", kPassNames[k], gPassClock.seconds[k]);
    line += figure;
  }
  return line + "\n";
}

}  // namespace kelm::driver
