// Deadlines for the waits that poll for an effect (a window in front, keys
// handled, a file saved): a wait is measured on a steady clock, so it lasts the
// time it names however long each poll takes on a busy machine, and a clock
// set back or forward does not change it. Nothing here fails.
#pragma once
#include <cstdint>
#include <functional>

namespace kelm::platform {

// Milliseconds on std::chrono::steady_clock, from an arbitrary start.
int64_t SteadyMs();

// A clock in milliseconds: SteadyMs, or a test's own.
using MsClock = std::function<int64_t()>;

// The moment lengthMs after its making, on clock.
class Deadline {
 public:
  explicit Deadline(int64_t lengthMs, MsClock clock = SteadyMs);
  // True once the moment has come.
  bool Expired() const { return RemainingMs() == 0; }
  // Milliseconds until then; 0 once expired.
  int64_t RemainingMs() const;

 private:
  MsClock clock_;
  int64_t end_;
};

// Asks ready until it answers true, pausing pollMs between two questions with
// pause(ms), for at most totalMs on clock: ready is asked at once, after each
// pause and once more when the time is up (the last pause ends then); true as
// soon as it answers true, false when it never did. A ready true at once pauses
// not at all.
bool PollUntil(const std::function<bool()>& ready, int64_t totalMs, int64_t pollMs,
               const std::function<void(int64_t ms)>& pause, const MsClock& clock);
// The same on the steady clock, sleeping the thread between questions.
bool SleepUntil(const std::function<bool()>& ready, int64_t totalMs, int64_t pollMs);

}  // namespace kelm::platform
