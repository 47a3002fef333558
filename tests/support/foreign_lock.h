// SPDX-License-Identifier: MIT
// foreign_lock.h - a lock on a file held the way another program holds it: its own open file
// description, locked with flock without waiting (POSIX).
//
//   ForeignLock writer(path, LOCK_EX);   // or LOCK_SH for a reader
//   ASSERT_TRUE(writer.Locked());
//   ...                                  // the code under test meets the lock
//   writer.Release();                    // or at the end of the scope
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace tarnwick::test {

class ForeignLock {
 public:
  ForeignLock(const std::string& path, int operation)
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    locked_ = fd_ >= 0 && flock(fd_, operation | LOCK_NB) == 0;
  }
  ~ForeignLock() { Release(); }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

  bool Locked() const { return locked_; }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  bool locked_ = false;
};

}  // namespace tarnwick::test
