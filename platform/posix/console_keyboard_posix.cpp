// SPDX-License-Identifier: MIT
// console_keyboard_posix.cpp - termios key mode and non-blocking reads of the console's input.
#include "console_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "posix/system_calls_posix.h"

namespace tarnwick {
namespace {

// The settings to put back, kept where a signal handler can reach them. The handler reads
// savedTermios and savedFd only while termiosSaved is 1; the signal fences keep the compiler
// from moving the writes of the settings past the flag (the handler runs on this thread).
struct termios savedTermios;
int savedFd = -1;
volatile std::sig_atomic_t termiosSaved = 0;
bool atexitInstalled = false;

void PublishSaved(int fd, const struct termios& settings) {
  termiosSaved = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  savedTermios = settings;
  savedFd = fd;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  termiosSaved = 1;
}

void WithdrawSaved() {
  termiosSaved = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void RestoreAtExit() { RestoreTerminalFromSignal(); }

// Single unechoed keys, Enter as 13; signals (Ctrl-C) stay on.
struct termios KeyModeSettings(const struct termios& original) {
  struct termios keys = original;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  keys.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  return keys;
}

int SetTerminal(int fd, const struct termios& settings) {
  return RetryOnInterrupt([&] { return tcsetattr(fd, TCSANOW, &settings); });
}

}  // namespace

void RestoreTerminalFromSignal() {
  if (!termiosSaved) return;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const int saved = errno;
  SetTerminal(savedFd, savedTermios);
  errno = saved;
}

bool ConsoleKeyboard::IsTerminal() const { return isatty(fd_) == 1; }

bool ConsoleKeyboard::EnterKeyMode() {
  // A run in the background must not take the terminal from the foreground job (the kernel
  // would stop it for that).
  const pid_t foreground = tcgetpgrp(fd_);
  if (foreground >= 0 && foreground != getpgrp()) return false;
  struct termios current;
  if (RetryOnInterrupt([&] { return tcgetattr(fd_, &current); }) != 0) return false;
  PublishSaved(fd_, current);
  if (!atexitInstalled) {
    std::atexit(RestoreAtExit);
    atexitInstalled = true;
  }
  return SetTerminal(fd_, KeyModeSettings(current)) == 0;
}

void ConsoleKeyboard::LeaveKeyMode() {
  SetTerminal(fd_, savedTermios);
  WithdrawSaved();
}

void ConsoleKeyboard::SuspendKeyMode() { SetTerminal(fd_, savedTermios); }

void ConsoleKeyboard::ResumeKeyMode() { SetTerminal(fd_, KeyModeSettings(savedTermios)); }

long ConsoleKeyboard::ReadWaiting(unsigned char* buffer, std::size_t max) {
  pollfd p{};
  p.fd = fd_;
  p.events = POLLIN;
  const int rc = RetryOnInterrupt([&] { return poll(&p, 1, 0); });
  if (rc <= 0) return 0;
  if ((p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return 0;
  if ((p.revents & POLLNVAL) != 0) return -1;
  const ssize_t n = ReadSome(fd_, buffer, max);
  if (n > 0) return static_cast<long>(n);
  if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return -1;  // end or hang-up
  return 0;
}

int ConsoleKeyboard::SettleMs() const { return 0; }

void ConsoleKeyboard::DiscardTyped() {
  RetryOnInterrupt([&] { return tcflush(fd_, TCIFLUSH); });
}

}  // namespace tarnwick
