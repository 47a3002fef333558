// SPDX-License-Identifier: MIT
#include "end_by_signal.h"

#include <unistd.h>

#include <csignal>

void EndBySignal(int signalNumber) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signalNumber, &standard, nullptr);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, signalNumber);
  sigprocmask(SIG_UNBLOCK, &blocked, nullptr);  // inside the handler the signal is blocked
  raise(signalNumber);
  _exit(128 + signalNumber);  // only if the default action did not end the process
}
