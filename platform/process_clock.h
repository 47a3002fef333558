// SPDX-License-Identifier: MIT
// process_clock.h - the one clock of the process.
//
// Principles of operation
//   Every pause, poll step and timed wait of the protocol core and of the serial library goes
//   through the clock installed here; nothing else in those layers sleeps or reads the time.
//   The real clock sleeps on the system's monotonic clock and waits for a descriptor (on POSIX
//   with poll(), posix/real_clock_posix.cpp; on Windows see win32/real_clock_win32.cpp). A test
//   installs a VirtualClock: sleeping advances its time at once, so an exchange that takes
//   minutes of real time finishes in milliseconds, and timing can be asserted exactly.
//
//   A pause is a lower bound for the adapter: SleepMs(n) returns no earlier than n ms after it
//   was called, however late earlier sleeps ended. A run of equal poll steps keeps to its own
//   schedule with a StepTimer: step i of a wait ends no earlier than the wait's start plus i
//   steps, so the scheduler's wake-up latency does not add up over a long wait, and nothing
//   outside that wait makes a step shorter.
//
//   The idle hook. A front end that must keep handling its own events while the core waits
//   (the dialog program repaints and sees its Abort button only from its event loop) installs
//   an idle hook. Every sleep and timed wait then runs in slices of at most kIdleSliceMs and
//   calls the hook between slices; and after any sleep or wait, however short, the hook runs
//   when half a slice or more has passed since it last ran, so a run of short sleeps (poll
//   steps that each find their character at once) leaves the front end alone for a slice and
//   a half at most. The hook never shortens a sleep (a slice ends at the sleep's deadline at
//   the latest, the hook after a sleep runs once it is over), and it is not re-entered: a
//   sleep inside the hook itself runs without it.
//
// Index
//   kPollStepMs           one step of a poll loop, 20 ms
//   Clock                 the interface: NowMs, NowNs, SleepMs, SleepUntilMs, SleepUntilNs,
//                         WaitReadable, LocalTime
//   RealClock             the default clock
//   VirtualClock          a clock that only moves when somebody sleeps or waits on it
//   ProcessClock()        the installed clock
//   SetProcessClock(c)    install c (nullptr restores the real clock); returns the previous one
//   ScopedClock           installs a clock for the lifetime of a scope
//   StepTimer             equal steps on an absolute schedule
//   IdleHook, SetIdleHook(h), ScopedIdleHook   the front end's idle hook
//   ClockStats            what the process asked the clock for (benchmarks read it)
#pragma once

#include <cstdint>
#include <ctime>

#include "installed.h"

namespace tarnwick {

// One step of every poll loop: the core's waits for a character, the serial library's timed
// waits, the console's wait for a key.
inline constexpr int kPollStepMs = 20;

// The longest stretch a sleep or a timed wait runs without calling the idle hook.
inline constexpr int64_t kIdleSliceMs = 20;

// Totals of what callers asked the clock for, in milliseconds.
struct ClockStats {
  int64_t sleptMs = 0;   // sum of the pauses asked for (SleepMs arguments, StepTimer steps)
  int64_t waitedMs = 0;  // time spent inside WaitReadable (until readiness or the limit)
  int64_t sleeps = 0;    // number of pauses
  int64_t waits = 0;     // number of WaitReadable calls
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic milliseconds since an arbitrary origin.
  virtual int64_t NowMs() = 0;
  // The same in nanoseconds, as precise as the clock is (a StepTimer keeps its schedule in
  // them, so a step is not rounded to whole milliseconds).
  virtual int64_t NowNs() { return NowMs() * 1000000; }
  // Sleeps at least ms milliseconds (nothing for ms <= 0).
  virtual void SleepMs(int64_t ms) = 0;
  // Sleeps until NowMs() >= deadlineMs (nothing when it is already). The real and the virtual
  // clock count it as no pause: a StepTimer counts its steps itself.
  virtual void SleepUntilMs(int64_t deadlineMs) { SleepMs(deadlineMs - NowMs()); }
  // Sleeps until NowNs() >= deadlineNs; the same otherwise.
  virtual void SleepUntilNs(int64_t deadlineNs) {
    SleepUntilMs(deadlineNs / 1000000 + (deadlineNs % 1000000 > 0 ? 1 : 0));
  }
  // Waits until fd is readable (or hung up) or ms milliseconds have passed; true when readable.
  // A virtual clock has no descriptors to watch: it advances by ms and reports false.
  virtual bool WaitReadable(int fd, int64_t ms) = 0;
  // The local date and time.
  virtual std::tm LocalTime() = 0;

  const ClockStats& Stats() const { return stats_; }
  void ResetStats() { stats_ = ClockStats{}; }
  // Counts a pause of ms asked for by a caller that sleeps with SleepUntilMs.
  void CountPause(int64_t ms) {
    stats_.sleeps += 1;
    if (ms > 0) stats_.sleptMs += ms;
  }

 protected:
  // Whether a sleep should be cut into slices for the idle hook: one is installed and this
  // sleep is not itself running inside it.
  static bool IdleHookWanted();
  // Runs the idle hook (when one is installed and not running already) and notes when.
  void RunIdleHook();
  // Runs it when half a slice or more has passed since it last ran: at the end of a sleep.
  void RunIdleHookIfDue();

  ClockStats stats_;

 private:
  int64_t idleRanMs_ = 0;  // NowMs() when the idle hook last ended
};

class RealClock final : public Clock {
 public:
  int64_t NowMs() override;
  int64_t NowNs() override;
  void SleepMs(int64_t ms) override;
  void SleepUntilMs(int64_t deadlineMs) override;
  // Sleeps until the monotonic clock reads deadlineNs, in slices with the idle hook.
  void SleepUntilNs(int64_t deadlineNs) override;
  bool WaitReadable(int fd, int64_t ms) override;
  std::tm LocalTime() override;
};

class VirtualClock final : public Clock {
 public:
  // The virtual local time starts at 5 July 2011, 09:15:02 and runs with NowMs.
  VirtualClock() = default;
  int64_t NowMs() override { return nowMs_; }
  void SleepMs(int64_t ms) override;
  void SleepUntilMs(int64_t deadlineMs) override;
  bool WaitReadable(int fd, int64_t ms) override;
  std::tm LocalTime() override;
  // Moves time forward without counting it as a sleep.
  void Advance(int64_t ms) {
    if (ms > 0) nowMs_ += ms;
  }

 private:
  // Moves time to deadlineMs, calling the idle hook between slices and after the end.
  void RunTo(int64_t deadlineMs);
  int64_t nowMs_ = 0;
};

Clock& ProcessClock();
Clock* SetProcessClock(Clock* clock);

class ScopedClock : public ScopedInstall<Clock*, &SetProcessClock> {
 public:
  explicit ScopedClock(Clock& clock) : ScopedInstall(&clock) {}
};

// Equal steps on an absolute schedule, from the moment the timer is made: the i-th Next()
// returns no earlier than start + i * stepMs. A step that ended late leaves less time to the
// next one, so a wait of k steps takes k steps, not k steps plus k wake-up latencies.
class StepTimer {
 public:
  explicit StepTimer(int64_t stepMs);
  // Sleeps until the end of the next step.
  void Next();
  // Sleeps until offsetMs after the start: a last step that is shorter than the others.
  void NextAt(int64_t offsetMs);

 private:
  Clock& clock_;
  int64_t startNs_;
  int64_t stepMs_;
  int64_t endMs_ = 0;  // the end of the last step, from the start
};

// Called between the slices of every sleep and timed wait while installed (nullptr: none).
using IdleHook = void (*)();
IdleHook SetIdleHook(IdleHook hook);
using ScopedIdleHook = ScopedInstall<IdleHook, &SetIdleHook>;

}  // namespace tarnwick
