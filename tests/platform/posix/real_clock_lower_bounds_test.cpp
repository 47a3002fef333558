// SPDX-License-Identifier: MIT
// The real clock's pauses are lower bounds, also at the edges where rounding and the idle hook
// could cut them short: timed waits on a descriptor that never becomes readable, and sleeps
// that have less than a slice left after the hook has run. Only lower bounds are asserted, so
// a loaded machine cannot make these tests fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

#include "process_clock.h"

namespace tarnwick::test {
namespace {

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void IdleHookDoingNothing() {}

int64_t hookWorkMs = 0;
// An idle hook that takes hookWorkMs of real time (the dialog repainting, say).
void IdleHookTakingTime() {
  if (hookWorkMs <= 0) return;
  const int64_t end = MonotonicNs() + hookWorkMs * 1000000;
  while (MonotonicNs() < end) {
    const int64_t left = end - MonotonicNs();
    if (left <= 0) break;
    timespec pause{0, static_cast<long>(left)};
    nanosleep(&pause, nullptr);
  }
}

// A pipe whose write end stays open and silent.
class SilentPipe {
 public:
  SilentPipe() { ok_ = pipe(fds_) == 0; }
  ~SilentPipe() {
    if (ok_) {
      close(fds_[0]);
      close(fds_[1]);
    }
  }
  SilentPipe(const SilentPipe&) = delete;
  SilentPipe& operator=(const SilentPipe&) = delete;
  bool Ok() const { return ok_; }
  int ReadEnd() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
  bool ok_ = false;
};

TEST(RealClockLowerBounds, TimedOutWaitsLastAtLeastTheirLimit) {
  SilentPipe line;
  ASSERT_TRUE(line.Ok());
  RealClock clock;
  for (const bool withHook : {false, true}) {
    ScopedIdleHook hook(withHook ? IdleHookDoingNothing : nullptr);
    for (int round = 0; round < 3; ++round) {
      for (const int64_t limitMs : {1, 7, 20, 45}) {
        const int64_t start = MonotonicNs();
        EXPECT_FALSE(clock.WaitReadable(line.ReadEnd(), limitMs));
        const int64_t took = MonotonicNs() - start;
        EXPECT_GE(took, limitMs * 1000000)
            << "a wait of " << limitMs << " ms " << (withHook ? "with" : "without")
            << " the idle hook took " << took << " ns";
      }
    }
  }
}

// The hook runs after each full slice of 20 ms; these sleeps leave between 0 and 20 ms after
// one of its runs, however long the hook itself takes.
TEST(RealClockLowerBounds, SleepsLastTheirTimeWhateverTheIdleHookTakes) {
  RealClock clock;
  ScopedIdleHook hook(IdleHookTakingTime);
  for (const int64_t workMs : {0, 3, 15}) {
    hookWorkMs = workMs;
    for (const int64_t sleepMs : {21, 25, 30, 39, 41, 50, 61}) {
      const int64_t start = MonotonicNs();
      clock.SleepMs(sleepMs);
      const int64_t took = MonotonicNs() - start;
      EXPECT_GE(took, sleepMs * 1000000) << "a sleep of " << sleepMs << " ms with a hook of "
                                         << workMs << " ms took " << took << " ns";
    }
  }
  hookWorkMs = 0;
}

}  // namespace
}  // namespace tarnwick::test
