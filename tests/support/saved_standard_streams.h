// SPDX-License-Identifier: MIT
// saved_standard_streams.h - the test program's standard input, output and error (or one
// descriptor of them) kept aside while a test replaces or closes them, and put back.
//
//   SavedStandardStreams streams;   // C streams flushed, descriptors 0-2 kept aside
//   ... dup2 or close descriptors 0, 1 and 2 ...
//   streams.Restore();              // or at the end of the scope
//
// The test program may itself run with a standard stream closed: the copies lie above 2 (so
// that none of them becomes a standard stream), and one that was closed is closed again.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace tarnwick::test {

// Descriptor fd kept aside until Restore (or the end of the scope) puts it back once.
class SavedDescriptor {
 public:
  explicit SavedDescriptor(int fd) : fd_(fd), saved_(fcntl(fd, F_DUPFD_CLOEXEC, 3)) {}
  ~SavedDescriptor() { Restore(); }
  SavedDescriptor(const SavedDescriptor&) = delete;
  SavedDescriptor& operator=(const SavedDescriptor&) = delete;

  void Restore() {
    if (restored_) return;
    restored_ = true;
    if (saved_ >= 0) {
      dup2(saved_, fd_);
      close(saved_);
    } else {
      close(fd_);
    }
  }

 private:
  int fd_;
  int saved_;
  bool restored_ = false;
};

class SavedStandardStreams {
 public:
  SavedStandardStreams() {
    std::fflush(stdout);
    std::fflush(stderr);
  }
  SavedStandardStreams(const SavedStandardStreams&) = delete;
  SavedStandardStreams& operator=(const SavedStandardStreams&) = delete;

  // Puts descriptors 0-2 back as they were (once; what the C streams buffer is the caller's).
  void Restore() {
    input_.Restore();
    output_.Restore();
    error_.Restore();
  }

 private:
  SavedDescriptor input_{STDIN_FILENO};
  SavedDescriptor output_{STDOUT_FILENO};
  SavedDescriptor error_{STDERR_FILENO};
};

}  // namespace tarnwick::test
