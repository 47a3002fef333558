// process_clock.cpp - the real and the virtual clock, the step timer, the idle hook, and the
// process-wide choice of clock.
#include "process_clock.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

namespace tarnwick {
namespace {

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerSecond = 1000000000;

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

timespec TimespecOf(int64_t ns) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
  t.tv_nsec = static_cast<long>(ns % kNsPerSecond);
  return t;
}

// Sleeps until the monotonic clock reads deadlineNs. An absolute deadline makes a sleep that a
// signal interrupts resume for the rest only.
void SleepToDeadline(int64_t deadlineNs) {
  const timespec deadline = TimespecOf(deadlineNs);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

InstalledSlot<IdleHook>& IdleSlot() {
  static InstalledSlot<IdleHook> slot;
  return slot;
}

bool inIdleHook = false;

// Whether a sleep should be cut into slices for the idle hook: one is installed and this
// sleep is not itself running inside it.
bool IdleHookWanted() { return IdleSlot().Get() != nullptr && !inIdleHook; }

// 5 July 2011, 09:15:02, the local time a virtual clock starts at.
std::tm VirtualEpoch() {
  std::tm t{};
  t.tm_year = 2011 - 1900;
  t.tm_mon = 6;
  t.tm_mday = 5;
  t.tm_hour = 9;
  t.tm_min = 15;
  t.tm_sec = 2;
  t.tm_isdst = 0;
  return t;
}

RealClock& TheRealClock() {
  static RealClock clock;
  return clock;
}

InstalledSlot<Clock*>& ClockSlot() {
  static InstalledSlot<Clock*> slot;
  return slot;
}

}  // namespace

void Clock::RunIdleHook() {
  const IdleHook hook = IdleSlot().Get();
  if (hook == nullptr || inIdleHook) return;
  inIdleHook = true;
  hook();
  inIdleHook = false;
  idleRanMs_ = NowMs();
}

void Clock::RunIdleHookIfDue() {
  if (IdleHookWanted() && NowMs() - idleRanMs_ >= kIdleSliceMs / 2) RunIdleHook();
}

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

void VirtualClock::RunTo(int64_t deadlineMs) {
  while (nowMs_ < deadlineMs) {
    if (!IdleHookWanted() || deadlineMs - nowMs_ <= kIdleSliceMs) {
      nowMs_ = deadlineMs;
      break;
    }
    nowMs_ += kIdleSliceMs;
    RunIdleHook();
  }
  RunIdleHookIfDue();
}

void VirtualClock::SleepMs(int64_t ms) {
  CountPause(ms);
  if (ms > 0) RunTo(nowMs_ + ms);
}

void VirtualClock::SleepUntilMs(int64_t deadlineMs) { RunTo(deadlineMs); }

bool VirtualClock::WaitReadable(int /*fd*/, int64_t ms) {
  stats_.waits += 1;
  if (ms > 0) {
    stats_.waitedMs += ms;
    RunTo(nowMs_ + ms);
  }
  return false;
}

std::tm VirtualClock::LocalTime() {
  std::tm t = VirtualEpoch();
  const int64_t seconds = nowMs_ / 1000;
  // timegm/gmtime_r normalise the calendar without touching the process's time zone.
  std::time_t base = timegm(&t);
  base += static_cast<std::time_t>(seconds);
  std::tm out{};
  gmtime_r(&base, &out);
  out.tm_isdst = 0;
  return out;
}

Clock& ProcessClock() {
  Clock* installed = ClockSlot().Get();
  return installed != nullptr ? *installed : TheRealClock();
}

Clock* SetProcessClock(Clock* clock) {
  Clock* previous = ClockSlot().Exchange(clock);
  return previous != nullptr ? previous : &TheRealClock();
}

StepTimer::StepTimer(int64_t stepMs)
    : clock_(ProcessClock()), startNs_(clock_.NowNs()), stepMs_(stepMs > 0 ? stepMs : 0) {}

void StepTimer::Next() { NextAt(endMs_ + stepMs_); }

void StepTimer::NextAt(int64_t offsetMs) {
  clock_.CountPause(offsetMs - endMs_);
  if (offsetMs > endMs_) endMs_ = offsetMs;
  clock_.SleepUntilNs(startNs_ + endMs_ * kNsPerMs);
}

IdleHook SetIdleHook(IdleHook hook) { return IdleSlot().Exchange(hook); }

}  // namespace tarnwick
