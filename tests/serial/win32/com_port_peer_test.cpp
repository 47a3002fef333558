// SPDX-License-Identifier: MIT
// A real COM port under wine, with a simulated adapter at the far end: scripts/windows-test.sh
// points COMn at TarnwickSim's pseudo-terminal and names n in TARNWICK_TEST_COM. Without that
// variable there is no port to talk to and the test is skipped.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "process_clock.h"
#include "seralto.h"

namespace tarnwick::test {
namespace {

int PeerCom() {
  const char* value = std::getenv("TARNWICK_TEST_COM");
  return value != nullptr ? std::atoi(value) : 0;
}

void Send(int handle, const std::string& text) {
  for (char c : text) ASSERT_EQ(PortWriteChar(handle, static_cast<unsigned char>(c)), 0);
  ASSERT_EQ(PortPumpOutput(handle, 0, 0), 0);
}

TEST(ComPortPeer, AdapterAnswersOverTheWin32Backend) {
  const int com = PeerCom();
  if (com <= 0) GTEST_SKIP() << "TARNWICK_TEST_COM names no port";
  const int handle = PortOpen(com, 1024, 1024);
  ASSERT_GE(handle, 0) << "PortOpen: " << -handle;
  // A COM port has one user at a time.
  EXPECT_EQ(PortOpen(com, 1024, 1024), -EBUSY);
  // 19200 bits/s, no parity, 8 data bits, one stop bit: the simulated adapter's factory line.
  ASSERT_EQ(PortConfigure(handle, 8, 0, 3, 0, 0), 0);
  EXPECT_EQ(PortConfigure(handle, 6, 0, 3, 0, 0), EINVAL);  // no baud code 6
  EXPECT_EQ(PortPurgeInput(handle), 0);
  Send(handle, "AT\r");
  EXPECT_EQ(PortWaitFor(handle, 3000, "OK\r\n"), 0);
  Clock& clock = ProcessClock();
  // Nothing more comes: a wait for more ends at its limit, not before.
  const int64_t quiet = clock.NowMs();
  EXPECT_EQ(PortWaitFor(handle, 220, "OK\r\n"), 1);
  EXPECT_GE(clock.NowMs() - quiet, 220);
  EXPECT_FALSE(PortDeviceGone(handle));
  EXPECT_EQ(PortClose(handle), 0);
  // Closed, the port is free again.
  const int again = PortOpen(com, 64, 64);
  EXPECT_GE(again, 0);
  if (again >= 0) PortClose(again);
}

}  // namespace
}  // namespace tarnwick::test
