/*
 * Measures waits on the steady clock, or on a clock a test supplies. A Deadline fixes its end time
 * once, when it is made. PollUntil asks a readiness test repeatedly and pauses through a callback
 * between questions, and SleepUntil supplies a thread sleep as that pause.
 */
#include "platform/deadline.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace kelm::platform {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// clock_ is declared before end_, so it is initialised first and can be called to compute the end.
Deadline::Deadline(int64_t lengthMs, MsClock clock) : clock_(std::move(clock)), end_(clock_() + lengthMs) {}

int64_t Deadline::RemainingMs() const { return std::max<int64_t>(0, end_ - clock_()); }

// For example, with totalMs 250 and pollMs 100, it pauses 100, 100, then 50 ms and asks ready four
// times. The last question comes when the remaining time is 0, before false is returned.
bool PollUntil(const std::function<bool()>& ready, int64_t totalMs, int64_t pollMs,
               const std::function<void(int64_t ms)>& pause, const MsClock& clock) {
  const Deadline deadline(totalMs, clock);
  for (;;) {
    if (ready()) return true;
    const int64_t remaining = deadline.RemainingMs();
    if (remaining == 0) return false;
    pause(std::min(pollMs, remaining));
  }
}

bool SleepUntil(const std::function<bool()>& ready, int64_t totalMs, int64_t pollMs) {
  return PollUntil(
      ready, totalMs, pollMs, [](int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
      SteadyMs);
}

}  // namespace kelm::platform
