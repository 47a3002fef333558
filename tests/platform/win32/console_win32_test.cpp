// SPDX-License-Identifier: MIT
// The operator's keys on Windows when standard input is a pipe, which keys count as function
// keys, which console events become which signal numbers, and what a signal router takes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <csignal>
#include <string>
#include <vector>

#include "console_keyboard.h"
#include "process_clock.h"
#include "signal_router.h"
#include "standard_streams.h"
#include "win32/console_interrupts_win32.h"
#include "win32/console_keyboard_win32.h"

namespace tarnwick::test {
namespace {

// Calls ReadWaiting until it returns 0 (nothing waiting) or a negative value (the input ended) and
// joins the bytes of each round. The final return value is dropped, so callers make one more
// ReadWaiting call to tell these two cases apart.
std::string ReadAllWaiting(ConsoleKeyboard* keys) {
  std::string got;
  unsigned char buffer[3];  // small, so that a read takes several rounds
  long n = 0;
  while ((n = keys->ReadWaiting(buffer, sizeof buffer)) > 0) got.append(buffer, buffer + n);
  return got;
}

// A pipe is no terminal, so there is no key mode to enter and each byte written is read back as
// one key.
TEST(ConsoleKeyboardWin32, EveryByteFromAPipeIsAKeyUntilTheInputEnds) {
  int fds[2] = {-1, -1};
  ASSERT_EQ(_pipe(fds, 256, _O_BINARY), 0);
  ConsoleKeyboard keys(fds[0]);
  EXPECT_FALSE(keys.IsTerminal());
  EXPECT_FALSE(IsTerminal(fds[0]));
  EXPECT_FALSE(keys.EnterKeyMode());  // nothing to set on a pipe
  unsigned char byte = 0;
  // With nothing written yet, ReadWaiting returns 0 at once, and the real clock's wait gives up
  // after its 20 ms limit.
  EXPECT_EQ(keys.ReadWaiting(&byte, 1), 0);
  RealClock clock;
  EXPECT_FALSE(clock.WaitReadable(fds[0], 20));
  // Line-end bytes, bytes above 0x7f and control bytes must all come back exactly as written, with
  // no translation.
  const std::string typed = "y\r\n\xc3\xa9\x1b";
  ASSERT_EQ(_write(fds[1], typed.data(), static_cast<unsigned>(typed.size())),
            static_cast<int>(typed.size()));
  EXPECT_TRUE(clock.WaitReadable(fds[0], 5000));
  EXPECT_EQ(ReadAllWaiting(&keys), typed);
  // The result 0 means the writer is still open but silent. After the write end is closed, -1
  // marks the end of the input.
  EXPECT_EQ(keys.ReadWaiting(&byte, 1), 0);  // nothing more yet, and no end
  _close(fds[1]);
  EXPECT_EQ(keys.ReadWaiting(&byte, 1), -1);
  _close(fds[0]);
}

// Function keys, arrows and editing keys count as keys. Shift, Control, Alt, the Windows key, the
// lock keys and code 0 do not.
TEST(ConsoleKeyboardWin32, ModifiersAloneAreNoKeys) {
  for (int key : {VK_F1, VK_F12, VK_UP, VK_LEFT, VK_HOME, VK_DELETE, VK_INSERT, VK_NEXT}) {
    EXPECT_TRUE(IsFunctionKey(static_cast<WORD>(key))) << key;
  }
  for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_CAPITAL, VK_NUMLOCK, 0}) {
    EXPECT_FALSE(IsFunctionKey(static_cast<WORD>(key))) << key;
  }
}

// Ctrl-C gives SIGINT and Ctrl-Break gives SIGBREAK. Close, logoff and shutdown all give SIGTERM.
// An unknown event code such as 99 gives 0.
TEST(ConsoleInterruptsWin32, ConsoleEventsBecomeSignalNumbers) {
  struct Case {
    DWORD event;
    int signalNumber;
  };
  for (const Case& c : {Case{CTRL_C_EVENT, SIGINT}, Case{CTRL_BREAK_EVENT, SIGBREAK},
                        Case{CTRL_CLOSE_EVENT, SIGTERM}, Case{CTRL_LOGOFF_EVENT, SIGTERM},
                        Case{CTRL_SHUTDOWN_EVENT, SIGTERM}, Case{99, 0}}) {
    EXPECT_EQ(SignalOfConsoleEvent(c.event), c.signalNumber) << c.event;
  }
}

// Gives the router an action that has no effect, so only the routing is observed.
void NoAction(int) {}

TEST(SignalRouterWin32, RoutesCtrlBreakWithCtrlCAndHandsTheEventsBackAtTheEnd) {
  {
    SignalRoute route;
    route.routed = {SIGINT, SIGTERM};
    route.action = NoAction;
    SignalRouter router(std::move(route));
    ASSERT_TRUE(router.Ok());
    // SIGBREAK is routed although the route lists only SIGINT and SIGTERM: routing SIGINT brings
    // Ctrl-Break along with it.
    for (int signalNumber : {SIGINT, SIGBREAK, SIGTERM}) {
      EXPECT_TRUE(SignalRouter::Routes(signalNumber)) << signalNumber;
    }
    EXPECT_TRUE(router.Take().empty());
    EXPECT_EQ(SignalRouter::First(), 0);
    {
      SignalRoute inner;
      inner.routed = {SIGTERM};
      // While the nested router lives, its routes replace the outer ones, so SIGINT, which it does
      // not list, is not routed.
      SignalRouter nested(std::move(inner));
      EXPECT_FALSE(SignalRouter::Routes(SIGINT));
      EXPECT_TRUE(SignalRouter::Routes(SIGTERM));
    }
    EXPECT_TRUE(SignalRouter::Routes(SIGINT));  // the outer router's routes are back
    // DefaultAction stops routing SIGINT. Once the outer router's scope ends, SIGTERM is no longer
    // routed either.
    router.DefaultAction();
    EXPECT_FALSE(SignalRouter::Routes(SIGINT));
  }
  EXPECT_FALSE(SignalRouter::Routes(SIGTERM));
}

// Written by the action and polled by the test's loop. It is atomic so that a write from another
// thread is seen.
std::atomic<int> actionSignal{0};
void NoteAction(int signalNumber) { actionSignal = signalNumber; }

TEST(SignalRouterWin32, CtrlCFromTheConsoleRunsTheActionAndFillsThePipe) {
  // The console's Ctrl-C reaches every program attached to it: this one, once it has a console.
  if (GetConsoleWindow() == nullptr && !AllocConsole()) GTEST_SKIP() << "no console to have";
  SignalRoute route;
  route.routed = {SIGINT, SIGTERM};
  route.action = NoteAction;
  SignalRouter router(std::move(route));
  ASSERT_TRUE(router.Ok());
  actionSignal = 0;
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  RealClock clock;
  // The pipe becoming readable does not prove the action has run. The loop then polls for the
  // action in 10 ms sleeps, up to about 5000 ms.
  EXPECT_TRUE(clock.WaitReadable(router.Fd(), 5000));
  for (int waited = 0; waited < 5000 && actionSignal == 0; waited += 10) clock.SleepMs(10);
  EXPECT_EQ(actionSignal, SIGINT);
  EXPECT_EQ(SignalRouter::First(), SIGINT);
  // A Ctrl-C that came from the console is marked with kFromTerminal, like a signal sent by a
  // terminal.
  EXPECT_EQ(router.Take(), std::vector<int>{SIGINT | kFromTerminal});
}

}  // namespace
}  // namespace tarnwick::test
