// SPDX-License-Identifier: MIT
// standard_streams_posix.cpp - the standard streams, whether they are terminals, and the null
// device on closed ones.
#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "posix/system_calls_posix.h"

namespace tarnwick {

int StandardStreamFd(StandardStream stream) {
  switch (stream) {
    case StandardStream::kInput: return STDIN_FILENO;
    case StandardStream::kOutput: return STDOUT_FILENO;
    case StandardStream::kError: return STDERR_FILENO;
  }
  return -1;
}

bool IsTerminal(int fd) { return fd >= 0 && isatty(fd) == 1; }

bool StandardStreamIsTerminal(StandardStream stream) {
  return IsTerminal(StandardStreamFd(stream));
}

void IgnoreBrokenPipes() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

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
