// console_interrupts_win32.h - Ctrl-C, Ctrl-Break and the closing of the console on Windows.
//
// Principles of operation
//   Windows tells a console program about Ctrl-C, Ctrl-Break, the closing of its console
//   window, log-off and shut-down by calling a control handler on a thread of its own. The
//   handler installed here records the event as the signal number the C library gives it
//   (SIGINT for Ctrl-C, SIGBREAK for Ctrl-Break, SIGTERM for the others) and calls the
//   program's notifier, which raises the abort flag and cancels the port's waits; the program
//   then unwinds on its own thread, closes the port, restores the console and ends with
//   EndBySignal, that is with STATUS_CONTROL_C_EXIT (0xC000013A), the Windows way for an
//   interrupted program.
//
//   For Ctrl-C and Ctrl-Break the handler returns at once (the event is handled). For the
//   closing of the console, log-off and shut-down, Windows ends the process as soon as the
//   handler returns, so the handler waits (up to kCloseGraceMs, within the five seconds the
//   system grants) for the program to clean up and end by itself. A second event while the
//   program is still cleaning up ends it at once.
//
//   The notifier runs on the handler's thread: it may only set flags that the program's
//   thread reads (the abort flag, PortCancelFromSignal), as a POSIX signal handler would.
//
// Index
//   ConsoleInterruptNotifier             void (*)(int signalNumber)
//   InstallConsoleInterrupts(notifier)   installs the handler; false when the system refuses
//   RemoveConsoleInterrupts()            removes it again
//   ConsoleInterruptSignal()             the recorded signal number, 0 when none came
//   SignalOfConsoleEvent(event)          the signal number of a control event
//   kCloseGraceMs                        how long a closing console waits for the clean-up
#pragma once

namespace tarnwick {

using ConsoleInterruptNotifier = void (*)(int signalNumber);

inline constexpr unsigned long kCloseGraceMs = 4500;

bool InstallConsoleInterrupts(ConsoleInterruptNotifier notifier);
void RemoveConsoleInterrupts();
int ConsoleInterruptSignal();
int SignalOfConsoleEvent(unsigned long event);

}  // namespace tarnwick
