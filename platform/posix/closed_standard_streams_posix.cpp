// SPDX-License-Identifier: MIT
// closed_standard_streams_posix.cpp - the null device on closed standard streams (POSIX).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "standard_streams.h"
#include "system_calls_posix.h"

namespace tarnwick {

bool OpenClosedStandardStreams() {
  bool allOpen = true;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken: fd itself, as every lower one is open by now.
    const int opened = RetryOnInterrupt(
        [&] { return ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY); });
    if (opened < 0) {
      allOpen = false;
      continue;
    }
    if (opened != fd) {
      if (::dup2(opened, fd) < 0) allOpen = false;
      ::close(opened);
    }
  }
  return allOpen;
}

}  // namespace tarnwick
