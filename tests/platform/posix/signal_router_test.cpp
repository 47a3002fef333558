// SPDX-License-Identifier: MIT
// The signal router: what reaches the pipe and the action, and what the signals do before,
// during and after a router.
#include "signal_router.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "pty_pair.h"
#include "signal_disposition.h"

namespace tarnwick::test {
namespace {

std::vector<int> acted;
void Act(int signalNumber) { acted.push_back(signalNumber); }

TEST(SignalRouter, NotesPipesAndActsThenPutsTheHandlersBack) {
  const ScopedSignalDisposition usr1(SIGUSR1, SIG_DFL);
  const ScopedSignalDisposition pipeSignal(SIGPIPE, SIG_DFL);
  acted.clear();
  {
    SignalRoute route;
    route.routed = {SIGUSR1, SIGUSR2};
    route.action = Act;
    route.ignoredMeanwhile = {SIGPIPE};
    SignalRouter router(route);
    ASSERT_TRUE(router.Ok());
    EXPECT_TRUE(SignalRouter::Routes(SIGUSR1));
    EXPECT_EQ(HandlerOf(SIGPIPE), SIG_IGN);
    EXPECT_EQ(SignalRouter::First(), 0);
    EXPECT_TRUE(router.Take().empty());

    std::raise(SIGUSR2);
    std::raise(SIGUSR1);
    EXPECT_EQ(SignalRouter::First(), SIGUSR2);
    EXPECT_EQ(acted, (std::vector<int>{SIGUSR2, SIGUSR1}));
    EXPECT_EQ(router.Take(), (std::vector<int>{SIGUSR2, SIGUSR1}));  // not sent by a terminal
    EXPECT_TRUE(router.Take().empty());
  }
  EXPECT_EQ(HandlerOf(SIGUSR1), SIG_DFL);
  EXPECT_EQ(HandlerOf(SIGPIPE), SIG_DFL);
  EXPECT_EQ(SignalRouter::First(), SIGUSR2);  // known after the end, for dying by it
}

TEST(SignalRouter, AnIgnoredSignalStaysIgnoredWhenTheRouteSaysSo) {
  const ScopedSignalDisposition usr1(SIGUSR1, SIG_IGN);
  for (bool keep : {true, false}) {
    SignalRoute route;
    route.routed = {SIGUSR1};
    route.keepIgnored = keep;
    SignalRouter router(route);
    EXPECT_EQ(SignalRouter::Routes(SIGUSR1), !keep) << keep;
  }
  EXPECT_EQ(HandlerOf(SIGUSR1), SIG_IGN);
}

TEST(SignalRouter, DefaultActionLetsTheNextSignalEndTheProcess) {
  const ScopedSignalDisposition usr1(SIGUSR1, SIG_DFL);
  SignalRoute route;
  route.routed = {SIGUSR1};
  SignalRouter router(route);
  router.DefaultAction();
  EXPECT_FALSE(SignalRouter::Routes(SIGUSR1));
  EXPECT_EQ(HandlerOf(SIGUSR1), SIG_DFL);
}

TEST(SignalRouter, AnInnerRouterHandsTheSignalsBack) {
  const ScopedSignalDisposition usr1(SIGUSR1, SIG_DFL);
  acted.clear();
  SignalRoute outerRoute;
  outerRoute.routed = {SIGUSR1};
  SignalRouter outer(outerRoute);
  {
    SignalRoute innerRoute;
    innerRoute.routed = {SIGUSR1};
    innerRoute.action = Act;
    SignalRouter inner(innerRoute);
    std::raise(SIGUSR1);
    EXPECT_EQ(inner.Take(), std::vector<int>{SIGUSR1});
  }
  EXPECT_TRUE(outer.Take().empty());
  std::raise(SIGUSR1);
  EXPECT_EQ(outer.Take(), std::vector<int>{SIGUSR1});
  EXPECT_EQ(acted, std::vector<int>{SIGUSR1});  // the inner action ran only while it lived
}

// How a signal reached a process that runs on a terminal of its own.
enum class SentBy { kTyped, kHangUp, kKill, kQueue, kRaise };

struct SenderCase {
  const char* name;
  int signalNumber;
  SentBy sentBy;
  const char* typed;  // kTyped: the keys
  bool fromTerminal;
};

// Runs a router in a child that has the pseudo-terminal as its controlling terminal (as a
// program started from a shell window), sends it the signal as the case says, and returns
// the numbers the router took; {-1} when the child did not get that far.
std::vector<int> TakenInAChildOnATerminal(PtyPair& pty, const SenderCase& c) {
  int ready[2];
  int result[2];
  if (pipe(ready) != 0) return {-1};
  if (pipe(result) != 0) return {-1};
  const pid_t child = fork();
  if (child < 0) return {-1};
  if (child == 0) {
    close(ready[0]);
    close(result[0]);
    close(pty.MasterFd());  // a hang-up needs the last master gone
    setsid();
    const int tty = open(pty.SlavePath().c_str(), O_RDWR);  // the controlling terminal
    termios modes{};
    if (tty < 0 || tcgetattr(tty, &modes) != 0) _exit(1);
    modes.c_lflag |= ISIG;
    modes.c_cc[VINTR] = 0x03;
    modes.c_cc[VQUIT] = 0x1c;
    if (tcsetattr(tty, TCSANOW, &modes) != 0) _exit(1);
    SignalRoute route;
    route.routed = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
    SignalRouter router(route);
    if (!router.Ok()) _exit(1);
    if (c.sentBy == SentBy::kRaise) std::raise(c.signalNumber);
    if (write(ready[1], "r", 1) != 1) _exit(1);
    pollfd wait{router.Fd(), POLLIN, 0};
    poll(&wait, 1, 10000);
    std::vector<unsigned char> bytes;
    for (int taken : router.Take()) bytes.push_back(static_cast<unsigned char>(taken));
    const ssize_t ignored = write(result[1], bytes.data(), bytes.size());
    (void)ignored;
    _exit(0);
  }
  close(ready[1]);
  close(result[1]);
  char byte = 0;
  pollfd started{ready[0], POLLIN, 0};
  const bool isReady = poll(&started, 1, 10000) == 1 && read(ready[0], &byte, 1) == 1;
  if (isReady) {
    switch (c.sentBy) {
      case SentBy::kTyped: pty.WriteMaster(c.typed); break;
      case SentBy::kHangUp: pty.CloseMaster(); break;
      case SentBy::kKill: kill(child, c.signalNumber); break;
      case SentBy::kQueue: sigqueue(child, c.signalNumber, sigval{}); break;
      case SentBy::kRaise: break;
    }
  }
  std::vector<int> taken;
  unsigned char buffer[16];
  for (;;) {
    pollfd done{result[0], POLLIN, 0};
    if (poll(&done, 1, 10000) != 1) break;
    const ssize_t n = read(result[0], buffer, sizeof buffer);
    if (n <= 0) break;
    taken.insert(taken.end(), buffer, buffer + n);
  }
  kill(child, SIGKILL);  // if it still waits
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(result[0]);
  return isReady ? taken : std::vector<int>{-1};
}

// The terminal signals its whole foreground process group: a signal it sent is marked, so
// that a program that runs a child on the same terminal does not pass it on a second time.
// What kill, sigqueue or raise sent is never marked: the program itself passes it on.
TEST(SignalRouter, MarksWhatTheTerminalSentAndNothingElse) {
  const SenderCase cases[] = {
      {"Ctrl-C typed", SIGINT, SentBy::kTyped, "\x03", true},
      {"Ctrl-\\ typed", SIGQUIT, SentBy::kTyped, "\x1c", true},
      {"the terminal hung up", SIGHUP, SentBy::kHangUp, nullptr, true},
      {"kill", SIGINT, SentBy::kKill, nullptr, false},
      {"kill, the hang-up signal", SIGHUP, SentBy::kKill, nullptr, false},
      {"sigqueue", SIGTERM, SentBy::kQueue, nullptr, false},
      {"raise", SIGQUIT, SentBy::kRaise, nullptr, false},
  };
  for (const SenderCase& c : cases) {
    SCOPED_TRACE(c.name);
    PtyPair pty;
    ASSERT_TRUE(pty.Ok()) << pty.Error();
    EXPECT_EQ(TakenInAChildOnATerminal(pty, c),
              std::vector<int>{c.signalNumber | (c.fromTerminal ? kFromTerminal : 0)});
  }
}

}  // namespace
}  // namespace tarnwick::test
