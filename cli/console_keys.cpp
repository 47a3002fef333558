// SPDX-License-Identifier: MIT
#include "console_keys.h"

#include "process_clock.h"
#include "standard_streams.h"

namespace {

constexpr unsigned char kEscape = 27;
// Drain drops at most this many keys: input that never stops (yes | TarnwickCL ...) must not
// hold it for ever.
constexpr int kDrainMax = 256;
// The longest escape sequence of a function key that is consumed as one key.
constexpr int kSequenceMax = 16;
// A line longer than this is no answer to the name prompt; the read gives up.
constexpr std::size_t kLineReadMax = 4096;

}  // namespace

ConsoleKeys::ConsoleKeys(int fd) : keyboard_(fd), terminal_(keyboard_.IsTerminal()) {}

ConsoleKeys::~ConsoleKeys() { EndKeyMode(); }

void ConsoleKeys::Restart() {
  EndKeyMode();
  pending_.clear();
  ended_ = false;
  terminal_ = keyboard_.IsTerminal();
}

void ConsoleKeys::BeginKeyMode() {
  if (!terminal_ || keyMode_) return;
  wantKeyMode_ = true;
  // In the background of its terminal the keyboard leaves the settings alone; the prompts
  // try again once they need keys.
  if (keyboard_.EnterKeyMode()) keyMode_ = true;
}

void ConsoleKeys::EndKeyMode() {
  wantKeyMode_ = false;
  if (!keyMode_) return;
  keyboard_.LeaveKeyMode();
  keyMode_ = false;
}

// Reads what is waiting on the input without blocking; true when bytes were added.
bool ConsoleKeys::Fill() {
  if (ended_) return false;
  // A terminal hands over what was typed at once, so an escape sequence comes in one piece;
  // from other input one byte is one key, and nothing beyond it is taken.
  unsigned char buffer[64];
  const std::size_t want = terminal_ ? sizeof buffer : 1;
  const long n = keyboard_.ReadWaiting(buffer, want);
  if (n > 0) {
    pending_.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0) ended_ = true;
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
    tarnwick::ProcessClock().WaitReadable(keyboard_.Fd(), tarnwick::kPollStepMs);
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

bool ConsoleKeys::KeyArrivesWithin(int ms) {
  if (KeyWaiting()) return true;
  if (ms <= 0 || ended_) return false;
  tarnwick::ProcessClock().WaitReadable(keyboard_.Fd(), ms);
  return KeyWaiting();
}

void ConsoleKeys::Drain() {
  // Keys typed just before may still be on their way to a console: waited for a moment too.
  const int settleMs = terminal_ ? keyboard_.SettleMs() : 0;
  for (int drained = 0; drained < kDrainMax && KeyArrivesWithin(settleMs); ++drained) ReadKey();
}

void ConsoleKeys::DiscardInput() {
  pending_.clear();
  if (terminal_) keyboard_.DiscardTyped();
}

bool ConsoleKeys::ReadLine(std::string* line, std::size_t max) {
  line->clear();
  // The operator sees and edits the name as typed: the terminal's own line mode.
  const bool wasKeyMode = keyMode_;
  if (wasKeyMode) keyboard_.SuspendKeyMode();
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
  if (wasKeyMode) keyboard_.ResumeKeyMode();
  return complete;
}

ConsoleKeys& StandardInputKeys() {
  static ConsoleKeys keys(tarnwick::StandardStreamFd(tarnwick::StandardStream::kInput));
  return keys;
}
