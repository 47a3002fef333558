// SPDX-License-Identifier: MIT
// The real clock on Windows: pauses and timed waits never end early, and a wait on a pipe
// sees input.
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

}  // namespace
}  // namespace tarnwick::test
