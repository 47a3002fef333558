// SPDX-License-Identifier: MIT
// terminal_modes.h - whether a program left the operator's terminal as it found it.
//
//   OperatorTerminal terminal;                 // a pseudo-terminal as the operator's terminal
//   ASSERT_NO_FATAL_FAILURE(terminal.Hold());  // in SetUp a plain call will do
//   options.terminal = &terminal.pty;
//   ... run the program ...
//   terminal.ExpectModesRestored();
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <cstring>

#include "pty_pair.h"

namespace tarnwick::test {

// Expects the terminal held open as fd to have the settings it had before a run: a program
// that switched it to single keys has put every mode and control character back.
inline void ExpectTerminalModesRestored(int fd, const termios& before) {
  termios after{};
  ASSERT_EQ(tcgetattr(fd, &after), 0);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc), 0);
}

// The operator's terminal of a test: a pseudo-terminal whose slave the test holds open as well
// (held), so that the test sees its modes, with the modes it had before the run (before).
struct OperatorTerminal {
  // Opens the slave and notes its modes; a fatal test failure when either fails.
  void Hold() {
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    held = pty.HoldSlave();
    ASSERT_GE(held, 0);
    ASSERT_EQ(tcgetattr(held, &before), 0);
  }
  void ExpectModesRestored() const { ExpectTerminalModesRestored(held, before); }

  PtyPair pty;
  int held = -1;
  termios before{};
};

}  // namespace tarnwick::test
