// SPDX-License-Identifier: MIT
// terminal_in_use_posix.h - whether a terminal device belongs to someone else: the refusal rule.
//
// Principles of operation
//   Opening a serial port reconfigures it and writes AT commands into it. Done to a terminal
//   in use, that turns off the echo of somebody's shell or writes into the kernel's console.
//   So a character device is refused (before it is opened, and again on the opened descriptor
//   in case a link changed meanwhile) when it is
//   - the system console (system_console_posix.h), or /dev/tty, the opener's own terminal;
//   - the controlling terminal of any running process other than this one
//     (terminal_users_posix.h).
//   When the process table cannot be read well enough to tell (terminal_users_posix.h), the
//   terminal is refused as well: it may be in use. The reason names what uses it, for the line
//   that says why the port was not opened; the last answer on each thread is kept, so that line
//   names what the refusal saw even when the terminal's user has ended since (LastRefusal).
//
//   A COM link is stale when its device is missing, or is a pseudo-terminal that no running
//   TarnwickSim serves: a TarnwickSim that was killed leaves its link behind, and the number of
//   its pseudo-terminal is soon reused by somebody's terminal.
//
// Index
//   TerminalRoots                           where /proc and /sys are
//   TerminalInUse(major, minor, roots)      "" or why the device must not be opened
//   TerminalInUseAt(path, roots)            the same for the device at path ("" for no device)
//   LastRefusal(major, minor)               why the last answer on this thread refused that
//                                           device ("" when it was of another, or free)
//   UnservedPseudoTerminal(path, roots)     a pseudo-terminal no running TarnwickSim serves
//   kSimulatorName                          the process name of TarnwickSim
#pragma once

#include <string>

namespace tarnwick {

inline constexpr char kSimulatorName[] = "TarnwickSim";

struct TerminalRoots {
  std::string proc = "/proc";
  std::string sys = "/sys";
};

// "the system console", "the terminal of this program", "the controlling terminal of NAME
// (pid N)" or "a terminal that may be in use (WHAT cannot be read (REASON))"; "" when the
// device is free to open.
std::string TerminalInUse(unsigned major, unsigned minor, const TerminalRoots& roots = {});
std::string TerminalInUseAt(const std::string& path, const TerminalRoots& roots = {});

// The reason the last TerminalInUse on this thread gave, when it was about major:minor and
// refused it; "" otherwise.
std::string LastRefusal(unsigned major, unsigned minor);

bool UnservedPseudoTerminal(const std::string& path, const TerminalRoots& roots = {});

}  // namespace tarnwick
