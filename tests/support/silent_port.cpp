// SPDX-License-Identifier: MIT
#include "silent_port.h"

namespace tarnwick::test {

::testing::AssertionResult SilentPort::LinkAs(const Sandbox& sandbox, int com) {
  // The checks run in order and each failure names its step; holding the slave open keeps the line
  // up between the programs.
  if (!pty_.Ok()) return ::testing::AssertionFailure() << "no pseudo-terminal: " << pty_.Error();
  if (pty_.HoldSlave() < 0) {
    return ::testing::AssertionFailure() << "cannot hold " << pty_.SlavePath() << " open";
  }
  if (!sandbox.LinkCom(com, pty_.SlavePath())) {
    return ::testing::AssertionFailure() << "cannot link COM" << com << " to " << pty_.SlavePath();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tarnwick::test
