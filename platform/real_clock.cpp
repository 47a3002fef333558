// SPDX-License-Identifier: MIT
// real_clock.cpp - the real clock's sleeps, the same on every platform: each is measured from
// the moment of its call to an absolute deadline, and runs the idle hook in slices without
// ever ending before its time. The platform supplies its time and its deadline sleep
// (real_clock.h) and its timed wait for input.
#include "real_clock.h"

#include "process_clock.h"

namespace tarnwick {

using real_clock::kNsPerMs;
using real_clock::MonotonicNs;
using real_clock::SleepToDeadline;

int64_t RealClock::NowMs() { return MonotonicNs() / kNsPerMs; }

int64_t RealClock::NowNs() { return MonotonicNs(); }

void RealClock::SleepMs(int64_t ms) {
  CountPause(ms);
  if (ms <= 0) return;
  // Measured from the exact moment of the call, so the pause is never shorter than ms.
  SleepUntilNs(MonotonicNs() + ms * kNsPerMs);
}

void RealClock::SleepUntilMs(int64_t deadlineMs) { SleepUntilNs(deadlineMs * kNsPerMs); }

// The last slice ends at the deadline, so the hook never shortens the sleep.
void RealClock::SleepUntilNs(int64_t deadlineNs) {
  for (;;) {
    const int64_t now = MonotonicNs();
    if (now >= deadlineNs) break;
    const int64_t sliceEnd = now + kIdleSliceMs * kNsPerMs;
    if (!IdleHookWanted() || sliceEnd >= deadlineNs) {
      SleepToDeadline(deadlineNs);
      break;
    }
    SleepToDeadline(sliceEnd);
    RunIdleHook();
  }
  RunIdleHookIfDue();
}

}  // namespace tarnwick
