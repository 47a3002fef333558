// SPDX-License-Identifier: MIT
// standard_streams_posix.cpp - the standard streams and whether they are terminals.
#include "standard_streams.h"

#include <unistd.h>

#include <csignal>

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

}  // namespace tarnwick
