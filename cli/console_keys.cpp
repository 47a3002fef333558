#include "console_keys.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "process_clock.h"
#include "system_calls.h"

namespace {

using tarnwick::ReadSome;
using tarnwick::RetryOnInterrupt;

constexpr int64_t kWaitStepMs = 20;
constexpr unsigned char kEscape = 27;
// Drain drops at most this many keys: input that never stops (yes | TarnwickCL ...) must not
// hold it for ever.
constexpr int kDrainMax = 256;
// The longest escape sequence of a function key that is consumed as one key.
constexpr int kSequenceMax = 16;
// A line longer than this is no answer to the name prompt; the read gives up.
constexpr std::size_t kLineReadMax = 4096;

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

ConsoleKeys::ConsoleKeys(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

ConsoleKeys::~ConsoleKeys() { EndKeyMode(); }

void ConsoleKeys::Restart() {
  EndKeyMode();
  pending_.clear();
  ended_ = false;
  terminal_ = isatty(fd_) == 1;
}

void ConsoleKeys::BeginKeyMode() {
  if (!terminal_ || keyMode_) return;
  wantKeyMode_ = true;
  // A run in the background must not take the terminal from the foreground job (the kernel
  // would stop it for that); the prompts try again once they need keys.
  const pid_t foreground = tcgetpgrp(fd_);
  if (foreground >= 0 && foreground != getpgrp()) return;
  struct termios current;
  if (RetryOnInterrupt([&] { return tcgetattr(fd_, &current); }) != 0) return;
  PublishSaved(fd_, current);
  if (!atexitInstalled) {
    std::atexit(RestoreAtExit);
    atexitInstalled = true;
  }
  if (SetTerminal(fd_, KeyModeSettings(current)) == 0) keyMode_ = true;
}

void ConsoleKeys::EndKeyMode() {
  wantKeyMode_ = false;
  if (!keyMode_) return;
  SetTerminal(fd_, savedTermios);
  keyMode_ = false;
  WithdrawSaved();
}

// Reads what is waiting on the input without blocking; true when bytes were added.
bool ConsoleKeys::Fill() {
  if (ended_) return false;
  pollfd p{};
  p.fd = fd_;
  p.events = POLLIN;
  const int rc = RetryOnInterrupt([&] { return poll(&p, 1, 0); });
  if (rc <= 0) return false;
  if ((p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return false;
  if ((p.revents & POLLNVAL) != 0) {
    ended_ = true;
    return false;
  }
  // A terminal hands over what was typed at once, so an escape sequence comes in one piece;
  // from other input one byte is one key, and nothing beyond it is taken.
  unsigned char buffer[64];
  const std::size_t want = terminal_ ? sizeof buffer : 1;
  const ssize_t n = ReadSome(fd_, buffer, want);
  if (n > 0) {
    pending_.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
    return true;
  }
  if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) ended_ = true;  // end or hang-up
  return false;
}

int ConsoleKeys::TakeByte() {
  if (pending_.empty() && !Fill()) return kNoKey;
  const int byte = static_cast<unsigned char>(pending_[0]);
  pending_.erase(0, 1);
  return byte;
}

bool ConsoleKeys::KeyWaiting() { return !pending_.empty() || Fill(); }

bool ConsoleKeys::WaitForKey() {
  while (!KeyWaiting()) {
    if (ended_ || (abort_ != nullptr && *abort_ != 0)) return false;
    if (wantKeyMode_ && !keyMode_) BeginKeyMode();  // brought to the foreground meanwhile
    tarnwick::ProcessClock().WaitReadable(fd_, kWaitStepMs);
  }
  return true;
}

int ConsoleKeys::ReadKey() {
  if (!WaitForKey()) return kNoKey;
  const int first = TakeByte();
  if (!terminal_ || first != kEscape) return first;

  // ESC [ or ESC O starts the sequence of a function or arrow key; a lone ESC is the Esc key.
  if (!KeyWaiting()) return first;
  const char introducer = pending_[0];
  if (introducer != '[' && introducer != 'O') return first;
  TakeByte();
  if (introducer == 'O') {
    if (KeyWaiting()) TakeByte();
    return kFunctionKey;
  }
  // Parameter and intermediate bytes up to the final byte (0x40 to 0x7E).
  for (int taken = 0; taken < kSequenceMax && KeyWaiting(); ++taken) {
    const int c = TakeByte();
    if (c >= 0x40 && c <= 0x7E) break;
    if (c < 0x20 || c > 0x3F) break;  // not part of a sequence: stop consuming
  }
  return kFunctionKey;
}

void ConsoleKeys::Drain() {
  for (int drained = 0; drained < kDrainMax && KeyWaiting(); ++drained) ReadKey();
}

void ConsoleKeys::DiscardInput() {
  pending_.clear();
  if (terminal_) RetryOnInterrupt([&] { return tcflush(fd_, TCIFLUSH); });
}

bool ConsoleKeys::ReadLine(std::string* line, std::size_t max) {
  line->clear();
  // The operator sees and edits the name as typed: the terminal's own line mode.
  const bool wasKeyMode = keyMode_;
  if (wasKeyMode) SetTerminal(fd_, savedTermios);
  bool complete = false;
  for (std::size_t taken = 0; taken < kLineReadMax; ++taken) {
    if (!WaitForKey()) break;
    const int c = TakeByte();
    if (c == kNoKey) break;
    if (c == '\n' || c == '\r') {
      complete = true;
      break;
    }
    if (line->size() < max) line->push_back(static_cast<char>(c));
  }
  if (wasKeyMode) SetTerminal(fd_, KeyModeSettings(savedTermios));
  return complete;
}

ConsoleKeys& StandardInputKeys() {
  static ConsoleKeys keys(STDIN_FILENO);
  return keys;
}
