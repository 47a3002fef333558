// SPDX-License-Identifier: MIT
// console_keyboard.h - the terminal side of reading single keys: key mode, and bytes as typed.
//
// Principles of operation
//   The console's operator prompts want single unechoed keys, with Enter arriving as 13. On a
//   terminal, key mode switches echo, canonical line editing and carriage-return translation
//   off (signal keys such as Ctrl-C stay on); the terminal's own settings are saved first and
//   come back with LeaveKeyMode, at the exit of the process, and from a signal handler
//   (RestoreTerminalFromSignal), so that no way out leaves the operator's terminal unechoed.
//   A process in the background of its terminal leaves the settings alone: the kernel would
//   stop it for touching them.
//
//   Reads never block: ReadWaiting takes what has been typed (or piped in) so far. Waiting
//   for input is the process clock's (process_clock.h: WaitReadable), so that a test's virtual
//   clock covers it too. The settings saved are those of one terminal for the whole process.
//
//   On Windows the terminal is a console, whose key presses become these bytes (a function
//   key as ESC [ ~); see console_keyboard_win32.cpp. A console may take a moment to hand over
//   keys typed just before (SettleMs), so that a drain of typed-ahead keys waits that long for
//   more before it ends.
//
// Index
//   ConsoleKeyboard(fd)          the keyboard behind descriptor fd (not owned)
//     IsTerminal()               whether fd is a terminal (asked anew each time)
//     EnterKeyMode()             saves the settings and enters key mode; false when not done
//     LeaveKeyMode()             the saved settings back; no longer restored from a signal
//     SuspendKeyMode()           the saved settings for a while (a line read with echo)
//     ResumeKeyMode()            key mode again after SuspendKeyMode
//     ReadWaiting(buffer, max)   bytes waiting now: count, 0 for none, -1 at the end of input
//     DiscardTyped()             drops what the terminal holds typed but unread
//     SettleMs()                 how long keys already typed may take to become readable
//   RestoreTerminalFromSignal()  the saved settings back; async-signal-safe
#pragma once

#include <cstddef>

namespace tarnwick {

class ConsoleKeyboard {
 public:
  explicit ConsoleKeyboard(int fd) : fd_(fd) {}

  int Fd() const { return fd_; }
  bool IsTerminal() const;
  // False, changing nothing, for input that is no terminal, while the process runs in the
  // background of its terminal, or when the terminal refuses the settings.
  bool EnterKeyMode();
  void LeaveKeyMode();
  void SuspendKeyMode();
  void ResumeKeyMode();
  // Up to max bytes that can be read without waiting: their count, 0 when none waits, -1 when
  // the input has ended (end of file, a terminal that hung up, a descriptor that is not open).
  long ReadWaiting(unsigned char* buffer, std::size_t max);
  void DiscardTyped();
  // Milliseconds within which a key typed before a call of ReadWaiting is readable: 0 on a
  // terminal, whose keys are queued as they are typed; a short time on a Windows console.
  int SettleMs() const;

 private:
  int fd_;
};

// Puts the terminal back to the settings saved by EnterKeyMode, if key mode is on; safe in a
// signal handler.
void RestoreTerminalFromSignal();

}  // namespace tarnwick
