// SPDX-License-Identifier: MIT
#include "end_by_signal.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

void EndBySignal(int signalNumber) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signalNumber, &standard, nullptr);
  if (signalNumber == SIGQUIT) {
    // Its default action also writes a core file, of a program that has already cleaned up
    // in good order: nothing to debug in it, so none is written.
    struct rlimit noCore {};
    setrlimit(RLIMIT_CORE, &noCore);
  }
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, signalNumber);
  sigprocmask(SIG_UNBLOCK, &blocked, nullptr);  // inside the handler the signal is blocked
  raise(signalNumber);
  _exit(128 + signalNumber);  // only if the default action did not end the process
}
