// SPDX-License-Identifier: MIT
// The process clock on POSIX: installing clocks, the real clock's descriptor wait (readiness,
// hang-up, a signal in the middle), pauses that are never short even with both cores busy,
// step timers on their schedule, and the idle hook.
#include "process_clock.h"

#include <gtest/gtest.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "signal_disposition.h"

namespace tarnwick::test {
namespace {

TEST(ProcessClock, InstalledClocksNestAndNullRestoresTheRealClock) {
  Clock& real = ProcessClock();
  VirtualClock outer;
  VirtualClock inner;
  {
    ScopedClock a(outer);
    EXPECT_EQ(&ProcessClock(), &outer);
    {
      ScopedClock b(inner);
      EXPECT_EQ(&ProcessClock(), &inner);
    }
    EXPECT_EQ(&ProcessClock(), &outer);
  }
  EXPECT_EQ(&ProcessClock(), &real);
  SetProcessClock(&outer);
  EXPECT_EQ(SetProcessClock(nullptr), &outer);
  EXPECT_EQ(&ProcessClock(), &real);
}

int lateWriter = -1;
void WriteOnSignal(int) {
  const char byte = 'x';
  [[maybe_unused]] const ssize_t n = write(lateWriter, &byte, 1);
}

TEST(RealClock, WaitReadableSeesDataAndHangUpAndSurvivesSignals) {
  RealClock clock;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(clock.WaitReadable(fds[0], 0));

  // A signal that interrupts the wait does not end it: the byte its handler writes does.
  lateWriter = fds[1];
  {
    const ScopedSignalDisposition alarm(SIGALRM, WriteOnSignal);
    itimerval timer{};
    timer.it_value.tv_usec = 20000;
    ASSERT_EQ(setitimer(ITIMER_REAL, &timer, nullptr), 0);
    EXPECT_TRUE(clock.WaitReadable(fds[0], 10000));
  }
  EXPECT_EQ(clock.Stats().waits, 2);

  char byte = 0;
  ASSERT_EQ(read(fds[0], &byte, 1), 1);
  close(fds[1]);
  EXPECT_TRUE(clock.WaitReadable(fds[0], 10000));  // the writer hung up
  close(fds[0]);
}

int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Child processes that keep every core busy for as long as they live.
class BusyCores {
 public:
  BusyCores() {
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    for (long i = 0; i < (cores > 0 ? cores : 2); ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      if (pid > 0) children_.push_back(pid);
    }
  }
  ~BusyCores() {
    for (const pid_t pid : children_) kill(pid, SIGKILL);
    for (const pid_t pid : children_) waitpid(pid, nullptr, 0);
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  std::vector<pid_t> children_;
};

// Every pause lasts at least its time, also when the sleeps before it ended late because the
// processor was busy: no sleep borrows from another.
TEST(RealClock, NoSleepReturnsEarlyWhileTheCoresAreBusy) {
  RealClock clock;
  BusyCores busy;
  const int64_t asked[] = {1, 20, 3, 20, 20, 7, 200, 20, 20, 20, 50, 1, 20, 20, 200, 20};
  for (int round = 0; round < 4; ++round) {
    for (const int64_t ms : asked) {
      const int64_t start = MonotonicNs();
      clock.SleepMs(ms);
      const int64_t took = MonotonicNs() - start;
      EXPECT_GE(took, ms * 1000000) << "a sleep of " << ms << " ms took " << took << " ns";
    }
  }
}

TEST(RealClock, StepsKeepTheirScheduleWithoutEndingEarly) {
  RealClock real;
  ScopedClock use(real);
  const int64_t start = MonotonicNs();
  StepTimer steps(20);
  for (int i = 1; i <= 10; ++i) {
    steps.Next();
    // Step i ends no earlier than the start plus i steps.
    EXPECT_GE(MonotonicNs() - start, i * 20 * 1000000LL) << "step " << i;
    if (i == 3) {
      const int64_t late = MonotonicNs();
      while (MonotonicNs() - late < 35 * 1000000LL) {
      }  // a step's work that overran the next step
    }
  }
}

std::vector<int64_t> hookTimes;
void RecordHookTime() { hookTimes.push_back(ProcessClock().NowMs()); }

// The hook runs between slices of at most 20 ms, never re-entered, and changes no deadline.
TEST(IdleHook, RunsBetweenSlicesOfEverySleepAndWaitOnTheVirtualClock) {
  VirtualClock clock;
  ScopedClock use(clock);
  hookTimes.clear();
  {
    ScopedIdleHook hook(RecordHookTime);
    clock.SleepMs(100);
    EXPECT_EQ(clock.NowMs(), 100);
    EXPECT_FALSE(clock.WaitReadable(0, 45));
    EXPECT_EQ(clock.NowMs(), 145);
    clock.SleepMs(20);  // one slice, not cut: the hook runs after it
    clock.SleepMs(3);   // too soon after the last run
  }
  clock.SleepMs(100);  // uninstalled
  // Between slices, and after a sleep or wait once half a slice has passed since the last run.
  EXPECT_EQ(hookTimes, (std::vector<int64_t>{20, 40, 60, 80, 100, 120, 140, 165}));
}

int hookSleeps = 0;
void SleepingHook() {
  ++hookSleeps;
  ProcessClock().SleepMs(15);  // runs without the hook: no recursion
}

TEST(IdleHook, ASlowHookNeverShortensTheRealSleep) {
  hookSleeps = 0;
  ScopedIdleHook hook(SleepingHook);
  const int64_t start = MonotonicNs();
  ProcessClock().SleepMs(100);
  EXPECT_GE(MonotonicNs() - start, 100 * 1000000LL);
  EXPECT_GE(hookSleeps, 1);
}

int hookPipe = -1;
int hookCalls = 0;
void WriteOnThirdCall() {
  if (++hookCalls == 3) {
    const char byte = 'k';
    [[maybe_unused]] const ssize_t n = write(hookPipe, &byte, 1);
  }
}

TEST(IdleHook, RunsInsideARealDescriptorWait) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  hookPipe = fds[1];
  hookCalls = 0;
  RealClock clock;
  {
    ScopedIdleHook hook(WriteOnThirdCall);
    EXPECT_TRUE(clock.WaitReadable(fds[0], 10000));  // the hook's byte ends the wait
  }
  EXPECT_EQ(hookCalls, 3);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace tarnwick::test
