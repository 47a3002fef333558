// SPDX-License-Identifier: MIT
// The real clock on Windows: pauses and timed waits never end early, and a wait on a pipe
// sees input; the virtual clock's calendar, which no longer leans on the C library.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

#include "process_clock.h"

namespace tarnwick::test {
namespace {

TEST(RealClockWin32, PausesNeverEndEarly) {
  RealClock clock;
  for (int64_t ms : {1, 2, 5, 15, 16, 17, 40}) {
    const int64_t start = clock.NowNs();
    clock.SleepMs(ms);
    EXPECT_GE(clock.NowNs() - start, ms * 1000000) << ms << " ms";
  }
}

TEST(RealClockWin32, StepsKeepToTheirSchedule) {
  Clock& clock = ProcessClock();  // the real clock: no test here installs another
  const int64_t start = clock.NowNs();
  StepTimer timer(7);
  for (int i = 1; i <= 10; ++i) {
    timer.Next();
    EXPECT_GE(clock.NowNs() - start, i * 7 * 1000000LL) << "step " << i;
  }
}

TEST(RealClockWin32, WaitWithoutDescriptorLastsItsLimit) {
  RealClock clock;
  for (int64_t ms : {0, 1, 3, 20}) {
    const int64_t start = clock.NowNs();
    EXPECT_FALSE(clock.WaitReadable(-1, ms));
    EXPECT_GE(clock.NowNs() - start, ms * 1000000) << ms << " ms";
  }
  EXPECT_EQ(clock.Stats().waits, 4);
}

TEST(RealClockWin32, WaitOnPipeSeesInputAndOtherwiseLastsItsLimit) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(readEnd), _O_RDONLY);
  ASSERT_GE(fd, 0);
  RealClock clock;
  const int64_t start = clock.NowNs();
  EXPECT_FALSE(clock.WaitReadable(fd, 30));
  EXPECT_GE(clock.NowNs() - start, 30 * 1000000LL);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writeEnd, "k", 1, &written, nullptr));
  EXPECT_TRUE(clock.WaitReadable(fd, 5000));
  CloseHandle(writeEnd);
  _close(fd);
}

TEST(VirtualClockWin32, CalendarRunsFromItsStartDate) {
  struct Case {
    int64_t elapsedMs;
    int year, month, day, hour, minute, second, weekday, yearDay;
  };
  for (const Case& c : {Case{0, 2011, 7, 5, 9, 15, 2, 2, 185},
                        Case{(14 * 3600 + 44 * 60 + 58) * 1000LL, 2011, 7, 6, 0, 0, 0, 3, 186},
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

}  // namespace
}  // namespace tarnwick::test
