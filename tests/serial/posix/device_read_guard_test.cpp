// SPDX-License-Identifier: MIT
// A terminal device that poll() reports readable but that has nothing to read (a driver that
// wakes its readers spuriously, or another process that takes the bytes first): a wait on it
// sleeps through its steps instead of spinning on the descriptor.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "port_backend.h"
#include "posix/termios_backend_posix.h"
#include "process_clock.h"
#include "pty_pair.h"
#include "seralto.h"

namespace tarnwick::test {
namespace {

long FindsNothing(int /*fd*/, void* /*buffer*/, std::size_t /*n*/) {
  errno = EAGAIN;
  return -1;
}

int64_t CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

TEST(DeviceReadGuard, AReadableDeviceWithNothingToReadIsNotPolledInALoop) {
  ScopedPortOpener deviceOpener(nullptr);
  PtyPair pty;
  ASSERT_TRUE(pty.Ok()) << pty.Error();
  const int handle = PortOpenPath(pty.SlavePath().c_str(), 1024, 1024);
  ASSERT_GE(handle, 0);
  ASSERT_TRUE(pty.WriteMaster("x"));  // never taken: the slave stays readable throughout
  {
    ScopedDeviceReadCall empty(FindsNothing);
    RealClock real;
    const int64_t start = real.NowMs();
    const int64_t cpuBefore = CpuMs();
    EXPECT_EQ(PortWaitFor(handle, 2000, "OK\r\n"), 1);  // the reply limit
    EXPECT_LT(CpuMs() - cpuBefore, 150) << "ms of processor time";
    EXPECT_GE(real.NowMs() - start, 2000);
    EXPECT_FALSE(PortDeviceGone(handle));  // nothing to read is not a hang-up
  }
  EXPECT_EQ(PortClose(handle), 0);
}

}  // namespace
}  // namespace tarnwick::test
