// SPDX-License-Identifier: MIT
// saved_standard_streams.h - the test program's standard input, output and error kept aside
// while a test replaces or closes them, and put back.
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

class SavedStandardStreams {
 public:
  SavedStandardStreams() {
    std::fflush(stdout);
    std::fflush(stderr);
    for (int fd = 0; fd < 3; ++fd) saved_[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  }
  ~SavedStandardStreams() { Restore(); }
  SavedStandardStreams(const SavedStandardStreams&) = delete;
  SavedStandardStreams& operator=(const SavedStandardStreams&) = delete;

  // Puts descriptors 0-2 back as they were (once; what the C streams buffer is the caller's).
  void Restore() {
    if (restored_) return;
    restored_ = true;
    for (int fd = 0; fd < 3; ++fd) {
      if (saved_[fd] >= 0) {
        dup2(saved_[fd], fd);
        close(saved_[fd]);
      } else {
        close(fd);
      }
    }
  }

 private:
  int saved_[3] = {-1, -1, -1};
  bool restored_ = false;
};

}  // namespace tarnwick::test
