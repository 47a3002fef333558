// SPDX-License-Identifier: MIT
// silent_port.h - a serial port that never answers, for the end-to-end tests of the programs:
// a pseudo-terminal linked as a COM port of a sandbox, whose far end nobody reads or writes.
// The test holds the device side open as well, so the line stays up between the programs
// that open and close it.
//
//   Sandbox sandbox{"entry"};
//   SilentPort port;
//   ASSERT_TRUE(port.LinkAs(sandbox, 1));   // COM1 is now the silent port
//   RunChild({ProgramPath("TarnwickCL"), port.SlavePath(), "status"}, options);
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pty_pair.h"
#include "sandbox.h"

namespace tarnwick::test {

class SilentPort {
 public:
  // Makes the port COMcom of sandbox; the failure says which step went wrong.
  ::testing::AssertionResult LinkAs(const Sandbox& sandbox, int com);
  const std::string& SlavePath() const { return pty_.SlavePath(); }

 private:
  PtyPair pty_;
};

}  // namespace tarnwick::test
