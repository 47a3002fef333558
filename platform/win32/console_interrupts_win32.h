// SPDX-License-Identifier: MIT
// console_interrupts_win32.h - the console's control events as signal numbers.
//
// Windows tells a console program about Ctrl-C, Ctrl-Break, the closing of its console window,
// log-off and shut-down by calling a control handler on a thread of its own. The signal router
// (signal_router_win32.cpp) takes these events as the signal numbers the C library gives them:
// SIGINT for Ctrl-C, SIGBREAK for Ctrl-Break, SIGTERM for the others.
//
// For the closing of the console, log-off and shut-down, Windows ends the process as soon as
// the handler returns, so the handler waits (up to kCloseGraceMs, within the five seconds the
// system grants) for the program to clean up and end by itself.
//
// Index
//   SignalOfConsoleEvent(event)   the signal number of a control event; 0 for others
//   kCloseGraceMs                 how long a closing console waits for the clean-up
#pragma once

namespace tarnwick {

inline constexpr unsigned long kCloseGraceMs = 4500;

int SignalOfConsoleEvent(unsigned long event);

}  // namespace tarnwick
