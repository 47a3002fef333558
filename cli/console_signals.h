// SPDX-License-Identifier: MIT
// console_signals.h - Ctrl-C, SIGTERM, SIGHUP and SIGQUIT while the console program runs.
//
// SIGHUP (the terminal window closed, an ssh connection dropped) and SIGQUIT (Ctrl-\) are
// handled as SIGTERM: left to their default action they would leave the port in exclusive
// mode and the terminal without echo and line editing.
//
// The first signal is the console's Abort: it sets the operator abort flag and ends a running
// wait on the open port, so the operation ends with LINK_ABORTED, the port is closed and the
// terminal restored on the normal way out. The program then ends by that same signal
// (EndBySignal: default action restored, signal raised), so that a calling shell sees the
// interrupt and stops its loop. A second signal during that clean-up ends the process at once,
// by the signal as well, after the terminal's settings are put back.
//
// The signals reach HandleConsoleInterrupt through the platform's signal router
// (signal_router.h), which runs it inside the handler.
//
// A signal that was ignored when the scope began (a job started in the background by a
// non-interactive shell, or SIGHUP under nohup) stays ignored.
//
// The signal's abort reaches the operation through the session published to the handler
// (console_session.h): the session knows its port.
//
// Index
//   ConsoleSignalScope           installs the handlers until the outermost scope ends; nested
//                                scopes change nothing
//   HandleConsoleInterrupt(sig)  what the handler does (tests call it without a signal)
//   ConsoleSignalScope::Signal() which signal has come first since the outermost scope began
//                                (0 for none), for the run that owns the scope
//   ConsoleInterruptSignal()     the same, the signal router's record of it
//                                (SignalRouter::First), also after the scope has ended
//   EndBySignal(sig)             ends the process by sig with its default action
//                                (end_by_signal.h)
#pragma once

#include "end_by_signal.h"

class ConsoleSignalScope {
 public:
  ConsoleSignalScope();
  ~ConsoleSignalScope();
  ConsoleSignalScope(const ConsoleSignalScope&) = delete;
  ConsoleSignalScope& operator=(const ConsoleSignalScope&) = delete;
  int Signal() const;
};

void HandleConsoleInterrupt(int signalNumber);
int ConsoleInterruptSignal();
