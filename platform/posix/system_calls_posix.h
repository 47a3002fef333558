// SPDX-License-Identifier: MIT
// system_calls_posix.h - system calls that a signal may interrupt, retried.
//
// Principles of operation
//   A signal that arrives while a call blocks (Ctrl-C on the console, SIGCHLD in the simulator)
//   makes the call fail with EINTR although nothing went wrong; every such call of this project
//   goes through RetryOnInterrupt, which repeats it until it gives a real answer. WriteAll and
//   ReadSome are the two loops built on it that callers need most.
//
//   Not retried: close(), because Linux releases the descriptor even when it reports EINTR and
//   a second close could hit a descriptor opened meanwhile; connect(), whose interrupted attempt
//   goes on in the background (its caller waits for that attempt instead).
//
//   Everything here is async-signal-safe when the call it wraps is: a signal handler may use it.
//
// Index
//   RetryOnInterrupt(call)            call() again while it fails with EINTR; its last result
//   WriteAll(fd, data, n)             writes all n bytes; false on any failure (or a 0 write)
//   ReadSome(fd, buffer, n)           one read: the count, 0 at end of input, -1 on failure
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace tarnwick {

template <typename Call>
auto RetryOnInterrupt(Call call) -> decltype(call()) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

// Writes all n bytes, resuming after partial writes; false when a write fails or takes
// nothing (a non-blocking descriptor that is full counts as a failure: EAGAIN).
inline bool WriteAll(int fd, const void* data, std::size_t n) {
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t written = RetryOnInterrupt([&] { return ::write(fd, bytes + done, n - done); });
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// One read of up to n bytes: the count, 0 at the end of the input, -1 with errno set.
inline ssize_t ReadSome(int fd, void* buffer, std::size_t n) {
  return RetryOnInterrupt([&] { return ::read(fd, buffer, n); });
}

}  // namespace tarnwick
