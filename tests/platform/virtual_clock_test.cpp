// SPDX-License-Identifier: MIT
// The virtual clock on every system: its time and stats, its calendar, and step timers on it.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>

#include "process_clock.h"

namespace tarnwick::test {
namespace {

TEST(VirtualClock, SleepsAndWaitsAdvanceTimeAndAreCounted) {
  VirtualClock clock;
  clock.SleepMs(200);
  clock.SleepMs(0);
  clock.SleepMs(-5);
  EXPECT_FALSE(clock.WaitReadable(0, 20));
  EXPECT_FALSE(clock.WaitReadable(0, -1));
  clock.Advance(1000);
  clock.Advance(-1000);
  EXPECT_EQ(clock.NowMs(), 1220);
  EXPECT_EQ(clock.Stats().sleptMs, 200);
  EXPECT_EQ(clock.Stats().sleeps, 3);
  EXPECT_EQ(clock.Stats().waitedMs, 20);
  EXPECT_EQ(clock.Stats().waits, 2);
  clock.ResetStats();
  EXPECT_EQ(clock.Stats().sleeps, 0);
  EXPECT_EQ(clock.NowMs(), 1220);
}

// The calendar runs from its start date by the clock's time alone: no time zone, no summer
// time, leap days counted.
TEST(VirtualClock, LocalTimeStartsOnItsDateAndRunsWithTheClock) {
  struct Case {
    int64_t elapsedMs;
    int year, month, day, hour, minute, second, weekday, yearDay;
  };
  for (const Case& c :
       {Case{0, 2011, 7, 5, 9, 15, 2, 2, 185}, Case{999, 2011, 7, 5, 9, 15, 2, 2, 185},
        Case{58000, 2011, 7, 5, 9, 16, 0, 2, 185},
        Case{(14 * 3600 + 44 * 60 + 58) * 1000LL, 2011, 7, 6, 0, 0, 0, 3, 186},
        Case{27LL * 86400 * 1000, 2011, 8, 1, 9, 15, 2, 1, 212},
        Case{180LL * 86400 * 1000, 2012, 1, 1, 9, 15, 2, 0, 0},
        Case{(180LL + 59) * 86400 * 1000, 2012, 2, 29, 9, 15, 2, 3, 59}}) {
    VirtualClock clock;
    clock.Advance(c.elapsedMs);
    const std::tm t = clock.LocalTime();
    EXPECT_EQ(t.tm_year + 1900, c.year) << c.elapsedMs;
    EXPECT_EQ(t.tm_mon + 1, c.month) << c.elapsedMs;
    EXPECT_EQ(t.tm_mday, c.day) << c.elapsedMs;
    EXPECT_EQ(t.tm_hour, c.hour) << c.elapsedMs;
    EXPECT_EQ(t.tm_min, c.minute) << c.elapsedMs;
    EXPECT_EQ(t.tm_sec, c.second) << c.elapsedMs;
    EXPECT_EQ(t.tm_wday, c.weekday) << c.elapsedMs;
    EXPECT_EQ(t.tm_yday, c.yearDay) << c.elapsedMs;
    EXPECT_EQ(t.tm_isdst, 0) << c.elapsedMs;
  }
}

TEST(VirtualClock, StepsEndExactlyOnTheirScheduleAndCountAsPauses) {
  VirtualClock clock;
  ScopedClock use(clock);
  clock.Advance(7);
  StepTimer steps(20);
  steps.Next();
  clock.Advance(30);  // work that took longer than a step
  steps.Next();
  EXPECT_EQ(clock.NowMs(), 7 + 40 + 30 - 20);  // the second step was already over: no sleep
  steps.Next();
  EXPECT_EQ(clock.NowMs(), 7 + 60);
  EXPECT_EQ(clock.Stats().sleeps, 3);
  EXPECT_EQ(clock.Stats().sleptMs, 60);
}

}  // namespace
}  // namespace tarnwick::test
