// SPDX-License-Identifier: MIT
// A client that holds the simulated port exclusively and is killed with SIGKILL leaves the
// slave's exclusive mode behind; the server clears it, so the next client is not refused as
// busy. A client that is alive keeps it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "pty_server.h"
#include "sim_world.h"

namespace tarnwick::test {
namespace {

bool Exclusive(int fd) {
  int exclusive = 0;
  return ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

// A child that opens the port as the serial library does (flock, then TIOCEXCL), says so
// through a pipe and waits to be killed.
pid_t StartClient(const std::string& slave) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) _exit(1);
    const char byte = 'x';
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  const bool started = pid > 0 && read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (!started && pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

TEST(PtyServerExclusive, ALeftOverOfAKilledClientIsClearedALiveClientsIsKept) {
  struct Case {
    const char* client;
    bool killed;
    bool exclusiveAfter;
  };
  const Case cases[] = {
      {"killed with SIGKILL", true, false},
      {"still running", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.client);
    SimWorld world;
    PtyServer server;
    std::string error;
    ASSERT_TRUE(server.Open(&error)) << error;
    // The test's own look at the slave (opened before the client makes it exclusive).
    const int look = open(server.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(look, 0);
    const pid_t client = StartClient(server.SlavePath());
    ASSERT_GT(client, 0);
    ASSERT_TRUE(Exclusive(look));
    if (c.killed) {
      kill(client, SIGKILL);
      waitpid(client, nullptr, 0);
      ASSERT_TRUE(Exclusive(look));  // what the kernel leaves behind
    }
    server.Pump(world);
    EXPECT_EQ(Exclusive(look), c.exclusiveAfter);
    if (!c.killed) {
      kill(client, SIGKILL);
      waitpid(client, nullptr, 0);
    }
    close(look);
  }
}

}  // namespace
}  // namespace tarnwick::test
