// SPDX-License-Identifier: MIT
// real_clock.h - what each platform's real clock supplies to the shared part
// (real_clock.cpp): its monotonic time and a sleep to an absolute deadline on it.
#pragma once

#include <cstdint>

namespace tarnwick::real_clock {

inline constexpr int64_t kNsPerMs = 1000000;
inline constexpr int64_t kNsPerSecond = 1000000000;

// Nanoseconds on a clock that never goes back.
int64_t MonotonicNs();
// Returns once MonotonicNs() reads at least deadlineNs (never earlier).
void SleepToDeadline(int64_t deadlineNs);

}  // namespace tarnwick::real_clock
