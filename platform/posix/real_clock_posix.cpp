// SPDX-License-Identifier: MIT
// real_clock_posix.cpp - the real clock on POSIX: CLOCK_MONOTONIC, absolute sleeps, poll().
#include "real_clock.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

#include "process_clock.h"

namespace tarnwick {

using real_clock::kNsPerMs;
using real_clock::kNsPerSecond;
using real_clock::MonotonicNs;

int64_t real_clock::MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

namespace {

timespec TimespecOf(int64_t ns) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
  t.tv_nsec = static_cast<long>(ns % kNsPerSecond);
  return t;
}

}  // namespace

// An absolute deadline makes a sleep that a signal interrupts resume for the rest only.
void real_clock::SleepToDeadline(int64_t deadlineNs) {
  const timespec deadline = TimespecOf(deadlineNs);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

bool RealClock::WaitReadable(int fd, int64_t ms) {
  stats_.waits += 1;
  const int64_t startNs = MonotonicNs();
  const int64_t deadlineNs = startNs + (ms > 0 ? ms : 0) * kNsPerMs;
  bool readable = false;
  for (;;) {
    const int64_t now = MonotonicNs();
    const int64_t leftNs = deadlineNs > now ? deadlineNs - now : 0;
    const bool sliced = IdleHookWanted() && leftNs > kIdleSliceMs * kNsPerMs;
    const int64_t sliceNs = sliced ? kIdleSliceMs * kNsPerMs : leftNs;
    // Rounded up to whole milliseconds, so the wait does not end before its limit.
    const int64_t sliceMs = (sliceNs + kNsPerMs - 1) / kNsPerMs;
    pollfd p{};
    p.fd = fd;
    p.events = POLLIN;
    const int rc = poll(&p, 1, sliceMs > 0x7fffffff ? 0x7fffffff : static_cast<int>(sliceMs));
    if (rc < 0 && errno == EINTR) continue;
    if (rc == 0 && sliced) {
      RunIdleHook();
      continue;
    }
    readable = rc > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
    break;
  }
  stats_.waitedMs += (MonotonicNs() - startNs) / kNsPerMs;
  RunIdleHookIfDue();
  return readable;
}

std::tm RealClock::LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace tarnwick
