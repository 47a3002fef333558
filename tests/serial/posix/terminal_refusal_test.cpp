// SPDX-License-Identifier: MIT
// Opening a terminal in use is refused before anything touches it: a pseudo-terminal that a
// running process has as its controlling terminal, reached by its path or through a COM link,
// and the system console. The refusal names the device and what uses it (what the refusal saw,
// also when that process has ended since); nothing is written and the terminal's modes stay as
// they were.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "open_failure.h"
#include "port_backend.h"
#include "port_list_hint.h"
#include "pty_pair.h"
#include "sandbox.h"
#include "seralto.h"
#include "terminal_modes.h"
#include "terminal_owner.h"

namespace tarnwick::test {
namespace {

// What the calling program adds where a port is missing.

constexpr int kCom = 8;

class TerminalRefusal : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPortOpener(nullptr);  // the device opener
    ASSERT_TRUE(home_.Ok());
    ASSERT_TRUE(owner_.Ready());
    ASSERT_TRUE(home_.LinkCom(kCom, owner_.SlavePath()));
    ASSERT_TRUE(owner_.Pair().SlaveSettings(&before_));
    owner_.Pair().DrainMaster();  // what the owner's shell printed
  }

  ScopedSandbox home_{"refusal"};
  TerminalOwner owner_;
  termios before_{};
};

TEST_F(TerminalRefusal, ATerminalInUseIsNeverOpened) {
  const std::string user =
      "the controlling terminal of sleep (pid " + std::to_string(owner_.Pid()) + ")";
  struct Case {
    const char* how;
    PortAddress address;
  };
  const Case cases[] = {
      {"by path", PortAddress(owner_.SlavePath())},
      {"through a COM link", PortAddress(kCom)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const int handle = PortOpenAddress(c.address, 64, 64);
    if (handle >= 0) PortClose(handle);
    ASSERT_EQ(handle, -EBUSY);
    const std::string text = OpenFailureText(c.address, EBUSY, kListHint);
    EXPECT_NE(text.find(owner_.SlavePath()), std::string::npos) << text;
    EXPECT_NE(text.find(user), std::string::npos) << text;
    EXPECT_EQ(text.find("another program holds"), std::string::npos) << text;
  }
  EXPECT_EQ(owner_.Pair().ReadMaster(1, 100), "");  // nothing written into it
  ExpectTerminalModesRestored(owner_.Pair().MasterFd(), before_);
}

TEST_F(TerminalRefusal, TheLineNamesWhatTheRefusalSawAlsoWhenItHasEndedSince) {
  const PortAddress address(kCom);
  const int handle = PortOpenAddress(address, 64, 64);
  if (handle >= 0) PortClose(handle);
  ASSERT_EQ(handle, -EBUSY);
  // The owner ends before the line is made: a look at the terminal now finds nobody.
  const pid_t pid = static_cast<pid_t>(owner_.Pid());
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  siginfo_t ended{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT), 0);
  const std::string text = OpenFailureText(address, EBUSY, kListHint);
  EXPECT_NE(text.find("the controlling terminal of sleep (pid " + std::to_string(pid) + ")"),
            std::string::npos)
      << text;
}

TEST_F(TerminalRefusal, TheSystemConsoleIsNeverOpened) {
  // Even root, who may open it, is refused, before the open.
  const int handle = PortOpenPath("/dev/console", 64, 64);
  if (handle >= 0) PortClose(handle);
  ASSERT_EQ(handle, -EBUSY);
  const std::string text =
      OpenFailureText(PortAddress(std::string("/dev/console")), EBUSY, kListHint);
  EXPECT_NE(text.find("/dev/console: Device or resource busy; it is the system console"),
            std::string::npos)
      << text;
}

TEST_F(TerminalRefusal, AStaleLinkToAFreePseudoTerminalOpensButIsCalledStale) {
  PtyPair idle;
  ASSERT_TRUE(idle.Ok());
  ASSERT_TRUE(home_.LinkCom(kCom + 1, idle.SlavePath()));
  const int handle = PortOpen(kCom + 1, 64, 64);
  EXPECT_GE(handle, 0);  // nobody uses it: a pseudo-terminal of the user's own is fine
  if (handle >= 0) PortClose(handle);
  const std::string text = OpenFailureText(PortAddress(kCom + 1), EIO, kListHint);
  EXPECT_NE(text.find("the COM link is stale (no TarnwickSim serves its pseudo-terminal): "
                      "remove it with \"rm " +
                      home_.LinkFolder() + "/com9\""),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace tarnwick::test
