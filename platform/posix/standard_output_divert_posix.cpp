// SPDX-License-Identifier: MIT
#include "standard_output_divert.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "posix/system_calls_posix.h"

namespace tarnwick {

// Both streams are flushed so earlier buffered output reaches its old target. Then stdout is saved
// at a descriptor of 3 or above and redirected to stderr's target.
StandardOutputDivert::StandardOutputDivert() {
  std::fflush(stdout);
  std::fflush(stderr);
  saved_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved_ < 0) return;
  if (RetryOnInterrupt([] { return dup2(STDERR_FILENO, STDOUT_FILENO); }) < 0) {
    close(saved_);
    saved_ = -1;
  }
}

// The flush sends output from the diverted span to stderr before stdout is restored.
StandardOutputDivert::~StandardOutputDivert() {
  if (saved_ < 0) return;
  std::fflush(stdout);
  RetryOnInterrupt([this] { return dup2(saved_, STDOUT_FILENO); });
  close(saved_);
}

}  // namespace tarnwick
