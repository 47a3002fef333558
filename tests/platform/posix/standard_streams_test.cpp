// SPDX-License-Identifier: MIT
// Closed standard streams: each one closed when the program starts gets the null device, in
// the direction the stream is used; those that are open stay as they are.
#include "standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "open_descriptors.h"
#include "saved_standard_streams.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

// What a standard stream is after the call, read while the streams are the test's.
struct StreamAfter {
  bool open = false;
  bool nullDevice = false;
  bool sameAsBefore = false;  // the file the test put there
  int accessMode = -1;
  bool reads = false;   // a read ends at once (0 bytes)
  bool writes = false;  // a write takes its byte
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

TEST(ClosedStandardStreams, EachClosedOneGetsTheNullDeviceInItsDirection) {
  struct stat null {};
  ASSERT_EQ(stat("/dev/null", &null), 0);
  TempFolder folder("streams");
  ASSERT_FALSE(folder.Path().empty());

  struct Case {
    const char* name;
    std::vector<int> closed;
  } const cases[] = {
      {"none", {}},
      {"input", {0}},
      {"output", {1}},
      {"error", {2}},
      {"output and error", {1, 2}},
      {"input and error", {0, 2}},
      {"all three", {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The streams as the test program got them, put back at the end.
    SavedStandardStreams saved;

    // Each stream open on a file of the test's, or closed.
    struct stat placed[3]{};
    bool closed[3] = {false, false, false};
    for (int fd : c.closed) closed[fd] = true;
    for (int fd = 0; fd < 3; ++fd) {
      if (closed[fd]) {
        close(fd);
        continue;
      }
      const std::string path = (folder / ("stream" + std::to_string(fd))).string();
      const int file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (file != fd) {
        dup2(file, fd);
        close(file);
      }
      fstat(fd, &placed[fd]);
    }

    const int before = OpenDescriptorCount();
    const bool allOpen = OpenClosedStandardStreams();
    const int after = OpenDescriptorCount();
    StreamAfter streams[3];
    for (int fd = 0; fd < 3; ++fd) {
      struct stat now {};
      StreamAfter& s = streams[fd];
      s.open = fstat(fd, &now) == 0;
      if (!s.open) continue;
      s.nullDevice = S_ISCHR(now.st_mode) && now.st_rdev == null.st_rdev;
      s.sameAsBefore = !closed[fd] && SameFile(now, placed[fd]);
      s.accessMode = fcntl(fd, F_GETFL) & O_ACCMODE;
      char byte = 'x';
      if (closed[fd]) {
        s.reads = read(fd, &byte, 1) == 0;
        s.writes = write(fd, &byte, 1) == 1;
      }
    }

    saved.Restore();

    EXPECT_TRUE(allOpen);
    EXPECT_EQ(after - before, static_cast<int>(c.closed.size()));  // nothing else left open
    for (int fd = 0; fd < 3; ++fd) {
      SCOPED_TRACE(fd);
      const StreamAfter& s = streams[fd];
      ASSERT_TRUE(s.open);
      if (!closed[fd]) {
        EXPECT_TRUE(s.sameAsBefore);
        EXPECT_EQ(s.accessMode, O_RDWR);
        continue;
      }
      EXPECT_TRUE(s.nullDevice);
      // Standard input is read and reads as ended; output and error take what is written.
      const bool input = fd == 0;
      EXPECT_EQ(s.accessMode, input ? O_RDONLY : O_WRONLY);
      EXPECT_EQ(s.reads, input);
      EXPECT_EQ(s.writes, !input);
    }
  }
}

}  // namespace
}  // namespace tarnwick::test
