// SPDX-License-Identifier: MIT
// The console's termination signals: each of SIGINT, SIGTERM, SIGHUP and SIGQUIT aborts the
// operation and then ends the process by itself; a second one during the clean-up ends it at
// once, with the operator's terminal put back first.
#include "console_signals.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "adapter_session.h"
#include "console_keyboard.h"
#include "console_session.h"
#include "pty_pair.h"
#include "signal_disposition.h"
#include "signal_router.h"
#include "terminal_modes.h"

namespace tarnwick::test {
namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Ends the process by signalNumber as the console does, without a core file (SIGQUIT's default
// action would write one).
[[noreturn]] void EndWithoutCore(int signalNumber) {
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
  EndBySignal(signalNumber);
}

TEST(ConsoleSignalsDeathTest, EachSignalAbortsThenEndsTheProcessByItself) {
  for (int signalNumber : kTerminationSignals) {
    SCOPED_TRACE(signalNumber);
    const ScopedSignalDisposition standard(signalNumber, SIG_DFL);
    AdapterSession session;
    const SessionForSignals publish(session);
    {
      ConsoleSignalScope scope;
      // Raised while not routed, the signal would end the test program itself.
      ASSERT_TRUE(SignalRouter::Routes(signalNumber));
      std::raise(signalNumber);
      EXPECT_TRUE(session.Aborted());
      EXPECT_EQ(scope.Signal(), signalNumber);
      EXPECT_EQ(ConsoleInterruptSignal(), signalNumber);
    }
    EXPECT_FALSE(SignalRouter::Routes(signalNumber));
    EXPECT_EXIT(EndWithoutCore(ConsoleInterruptSignal()), testing::KilledBySignal(signalNumber),
                "");
  }
}

// The terminal is in single-key mode while a prompt waits; a second signal during the clean-up
// of the first must not leave it that way (the normal way out, which would restore it, is not
// taken any more).
TEST(ConsoleSignalsDeathTest, ASecondSignalDuringTheCleanUpEndsAtOnceWithTheTerminalBack) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child works on the test's terminal
  struct Case {
    int first;
    int second;
  } const cases[] = {
      {SIGINT, SIGTERM}, {SIGTERM, SIGHUP}, {SIGHUP, SIGINT}, {SIGINT, SIGINT}, {SIGTERM, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
    const ScopedSignalDisposition first(c.first, SIG_DFL);
    const ScopedSignalDisposition second(c.second, SIG_DFL);
    OperatorTerminal terminal;
    ASSERT_NO_FATAL_FAILURE(terminal.Hold());
    ASSERT_NE(terminal.before.c_lflag & ECHO, 0u);

    EXPECT_EXIT(
        {
          ConsoleKeyboard keys(terminal.held);
          if (!keys.EnterKeyMode()) _exit(1);
          ConsoleSignalScope scope;
          std::raise(c.first);
          std::fprintf(stderr, "cleaning up\n");
          std::raise(c.second);
          _exit(0);
        },
        testing::KilledBySignal(c.second), "cleaning up");
    terminal.ExpectModesRestored();
  }
}

}  // namespace
}  // namespace tarnwick::test
