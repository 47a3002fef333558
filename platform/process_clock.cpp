// SPDX-License-Identifier: MIT
// process_clock.cpp - the real and the virtual clock, the step timer, the idle hook, and the
// process-wide choice of clock. The real clock's sleeps are real_clock.cpp's, on the monotonic
// time and waits of the system (posix/real_clock_posix.cpp, win32/real_clock_win32.cpp).
#include "process_clock.h"

#include <chrono>
#include <ctime>

namespace tarnwick {
namespace {

constexpr int64_t kNsPerMs = 1000000;

InstalledSlot<IdleHook>& IdleSlot() {
  static InstalledSlot<IdleHook> slot;
  return slot;
}

// Set while the hook runs, so a wait inside the hook never starts it again.
bool inIdleHook = false;

RealClock& TheRealClock() {
  static RealClock clock;
  return clock;
}

InstalledSlot<Clock*>& ClockSlot() {
  static InstalledSlot<Clock*> slot;
  return slot;
}

}  // namespace

bool Clock::IdleHookWanted() { return IdleSlot().Get() != nullptr && !inIdleHook; }

// idleRanMs_ records when the hook last finished, for RunIdleHookIfDue.
void Clock::RunIdleHook() {
  const IdleHook hook = IdleSlot().Get();
  if (hook == nullptr || inIdleHook) return;
  inIdleHook = true;
  hook();
  inIdleHook = false;
  idleRanMs_ = NowMs();
}

// Runs the hook when at least half a slice has passed since its last run.
void Clock::RunIdleHookIfDue() {
  if (IdleHookWanted() && NowMs() - idleRanMs_ >= kIdleSliceMs / 2) RunIdleHook();
}

// Advances virtual time one kIdleSliceMs slice at a time, running the hook after each slice. If
// kIdleSliceMs were 100, a 250 ms run would step 100, hook, 100, hook, then jump the last 50.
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

// The virtual clock never reports a descriptor readable. It counts the whole timeout as waited and
// advances by it.
bool VirtualClock::WaitReadable(int /*fd*/, int64_t ms) {
  stats_.waits += 1;
  if (ms > 0) {
    stats_.waitedMs += ms;
    RunTo(nowMs_ + ms);
  }
  return false;
}

// The output depends only on nowMs_, measured from a fixed start, and tm_isdst is always 0.
std::tm VirtualClock::LocalTime() {
  // The calendar arithmetic of <chrono>, so that the time zone of the process plays no part.
  using namespace std::chrono;
  const sys_seconds start = sys_days{year{2011} / July / 5} + hours{9} + minutes{15} + seconds{2};
  const sys_seconds now = start + seconds{nowMs_ / 1000};
  const sys_days day = floor<days>(now);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{now - day};
  std::tm out{};
  out.tm_year = static_cast<int>(date.year()) - 1900;
  out.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  out.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  out.tm_hour = static_cast<int>(time.hours().count());
  out.tm_min = static_cast<int>(time.minutes().count());
  out.tm_sec = static_cast<int>(time.seconds().count());
  out.tm_wday = static_cast<int>(weekday{day}.c_encoding());
  out.tm_yday = static_cast<int>((day - sys_days{date.year() / January / 1}).count());
  out.tm_isdst = 0;
  return out;
}

Clock& ProcessClock() {
  Clock* installed = ClockSlot().Get();
  return installed != nullptr ? *installed : TheRealClock();
}

// Returns the previous clock, or the real one if none was set, so a caller can reinstall it.
// Installing nullptr makes ProcessClock fall back to the real clock.
Clock* SetProcessClock(Clock* clock) {
  Clock* previous = ClockSlot().Exchange(clock);
  return previous != nullptr ? previous : &TheRealClock();
}

// The timer binds to the process clock current at construction. A negative step is clamped to 0.
StepTimer::StepTimer(int64_t stepMs)
    : clock_(ProcessClock()), startNs_(clock_.NowNs()), stepMs_(stepMs > 0 ? stepMs : 0) {}

void StepTimer::Next() { NextAt(endMs_ + stepMs_); }

// endMs_ never moves backward, and each sleep aims at an absolute deadline, so work between steps
// causes no drift. With a 20 ms step, the deadlines are start+20, +40, +60.
void StepTimer::NextAt(int64_t offsetMs) {
  clock_.CountPause(offsetMs - endMs_);
  if (offsetMs > endMs_) endMs_ = offsetMs;
  clock_.SleepUntilNs(startNs_ + endMs_ * kNsPerMs);
}

IdleHook SetIdleHook(IdleHook hook) { return IdleSlot().Exchange(hook); }

}  // namespace tarnwick
