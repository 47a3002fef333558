// SPDX-License-Identifier: MIT
// open_descriptors.h - how many descriptors the test process has open, to see a leak.
//
// A descriptor left open on an error path (a folder handle, a locked file) does no harm in
// one call, but a long-running program runs out of them and a lock is held for ever. Count
// before and after the calls under test:
//
//   const int before = OpenDescriptorCount();
//   ... calls ...
//   EXPECT_EQ(OpenDescriptorCount(), before);
#pragma once

#include <dirent.h>

namespace tarnwick::test {

// The open descriptors of this process (those of /proc/self/fd, without the one that reads
// it); -1 when /proc cannot be read.
inline int OpenDescriptorCount() {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(folder);
  return count - 1;
}

}  // namespace tarnwick::test
