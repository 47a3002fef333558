// SPDX-License-Identifier: MIT
// signal_disposition.h - a signal's action set for a test, and the one before put back.
//
// A test that raises a signal relies on what the signal does when it starts: a test program
// started as a background job of a script has SIGINT ignored, and a router that keeps ignored
// signals ignored would then never see it. Such a test sets the action it relies on first:
//
//   ScopedSignalDisposition interrupt(SIGINT, SIG_DFL);
//
// A test that sets a handler of its own (SIG_IGN, or a function) for its lifetime does the
// same, and HandlerOf tells what a signal does now.
#pragma once

#include <csignal>

namespace tarnwick::test {

class ScopedSignalDisposition {
 public:
  ScopedSignalDisposition(int signalNumber, void (*handler)(int)) : signal_(signalNumber) {
    struct sigaction next {};
    next.sa_handler = handler;
    sigemptyset(&next.sa_mask);
    sigaction(signal_, &next, &saved_);
  }
  ~ScopedSignalDisposition() { sigaction(signal_, &saved_, nullptr); }
  ScopedSignalDisposition(const ScopedSignalDisposition&) = delete;
  ScopedSignalDisposition& operator=(const ScopedSignalDisposition&) = delete;

 private:
  int signal_;
  struct sigaction saved_ {};
};

// The handler a signal has now (SIG_DFL, SIG_IGN or a function).
inline void (*HandlerOf(int signalNumber))(int) {
  struct sigaction now {};
  sigaction(signalNumber, nullptr, &now);
  return now.sa_handler;
}

}  // namespace tarnwick::test
