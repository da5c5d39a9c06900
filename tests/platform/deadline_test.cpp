// Deadlines and the waits that poll until one: bounded by the clock, not by the number of polls, on a fake clock, the steady clock and the clock WaitMS spends.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/deadline.h"
#include "platform/system.h"

namespace kelm::platform {
namespace {

// A clock that moves only when a pause is made: each pause of n ms takes
// slowness * n ms, as a poll does on a busy machine.
struct FakeMsClock {
  int64_t now = 1000;
  int64_t slowness = 1;
  std::vector<int64_t> pauses;
  MsClock Clock() {
    return [this] { return now; };
  }
  std::function<void(int64_t)> Pause() {
    return [this](int64_t ms) {
      pauses.push_back(ms);
      now += slowness * ms;
    };
  }
};

TEST(Deadline, ExpiresWhenItsTimeHasPassedOnItsClock) {
  FakeMsClock clock;
  const Deadline deadline(100, clock.Clock());
  EXPECT_FALSE(deadline.Expired());
  EXPECT_EQ(deadline.RemainingMs(), 100);
  clock.now += 60;
  EXPECT_EQ(deadline.RemainingMs(), 40);
  clock.now += 40;
  EXPECT_TRUE(deadline.Expired());
  EXPECT_EQ(deadline.RemainingMs(), 0);
  clock.now += 500;
  EXPECT_EQ(deadline.RemainingMs(), 0);
}

TEST(Deadline, PollUntilEndsWithTheEffectOrTheTimeAndNeverByCountingPolls) {
  constexpr int64_t kNever = -1;
  struct Case {
    const char* name;
    int64_t totalMs, pollMs, slowness;
    int64_t readyAtMs;  // clock time since the start from which ready answers true; kNever
    bool result;
    std::vector<int64_t> pauses;
    int asked;
  } cases[] = {
      {"ready at once: no pause", 100, 20, 1, 0, true, {}, 1},
      {"ready after two polls", 100, 20, 1, 40, true, {20, 20}, 3},
      {"never: asked once more at the deadline", 100, 20, 1, kNever, false, {20, 20, 20, 20, 20}, 6},
      {"the last pause ends at the deadline", 50, 20, 1, kNever, false, {20, 20, 10}, 4},
      {"ready only after the deadline", 100, 20, 1, 101, false, {20, 20, 20, 20, 20}, 6},
      {"slow polls: fewer of them, the same time", 100, 20, 3, kNever, false, {20, 20}, 3},
      {"slow polls see an effect within the time", 100, 20, 3, 60, true, {20}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMsClock clock;
    clock.slowness = c.slowness;
    const int64_t start = clock.now;
    int asked = 0;
    auto ready = [&] {
      ++asked;
      return c.readyAtMs != kNever && clock.now - start >= c.readyAtMs;
    };
    EXPECT_EQ(PollUntil(ready, c.totalMs, c.pollMs, clock.Pause(), clock.Clock()), c.result);
    EXPECT_EQ(clock.pauses, c.pauses);
    EXPECT_EQ(asked, c.asked);
  }
}

TEST(Deadline, SleepUntilMeasuresTheSteadyClock) {
  int asked = 0;
  EXPECT_TRUE(SleepUntil([&] { return ++asked > 0; }, 10000, 5));
  EXPECT_EQ(asked, 1) << "true at once: no sleep";
  const int64_t start = SteadyMs();
  EXPECT_FALSE(SleepUntil([] { return false; }, 30, 5));
  EXPECT_GE(SteadyMs() - start, 30);
}

TEST(Deadline, WaitsThroughWaitMSFollowTheClockATestWaitAdvances) {
  std::vector<int32_t> waits;
  SetWaitForTests([&](int32_t ms) { waits.push_back(ms); });
  const int64_t start = WaitClockMs();
  EXPECT_FALSE(WaitMSUntil([] { return false; }, 50, 20));
  EXPECT_EQ(waits, (std::vector<int32_t>{20, 20, 10}));
  EXPECT_EQ(WaitClockMs() - start, 50);
  waits.clear();
  EXPECT_TRUE(WaitMSUntil([&] { return WaitClockMs() - start >= 90; }, 1000, 20));
  EXPECT_EQ(waits, (std::vector<int32_t>{20, 20}));
  waits.clear();
  WaitMSInSteps(100, 10);
  EXPECT_EQ(waits, std::vector<int32_t>(10, 10));
  SetWaitForTests({});
}

}  // namespace
}  // namespace kelm::platform
