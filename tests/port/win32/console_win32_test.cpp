// The operator's keys on Windows when standard input is a pipe, which keys count as function
// keys, and which console events end the program with which signal number.
#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>
#include <string>

#include "console_interrupts_win32.h"
#include "console_keyboard_win32.h"
#include "process_clock.h"

namespace tarnwick::test {
namespace {

TEST(ConsoleKeyboardWin32, EveryByteFromAPipeIsAKeyUntilTheInputEnds) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  {
    ConsoleKeyboard keys(readEnd);
    EXPECT_FALSE(keys.IsConsole());
    keys.BeginKeyMode();  // nothing to set on a pipe
    EXPECT_FALSE(keys.KeyWaiting());
    RealClock clock;
    EXPECT_FALSE(clock.WaitReadable(keys.Descriptor(), 20));
    const std::string typed = "y\r\n\xc3\xa9";
    DWORD written = 0;
    ASSERT_TRUE(
        WriteFile(writeEnd, typed.data(), static_cast<DWORD>(typed.size()), &written, nullptr));
    EXPECT_TRUE(clock.WaitReadable(keys.Descriptor(), 5000));
    for (unsigned char expected : typed) {
      ASSERT_TRUE(keys.KeyWaiting());
      EXPECT_EQ(keys.ReadKey(), expected);
    }
    EXPECT_FALSE(keys.KeyWaiting());
    CloseHandle(writeEnd);
    EXPECT_TRUE(keys.KeyWaiting());  // the end is there to be read
    EXPECT_EQ(keys.ReadKey(), ConsoleKeyboard::kNoKey);
    EXPECT_TRUE(keys.Ended());
    EXPECT_EQ(keys.ReadKey(), ConsoleKeyboard::kNoKey);
  }
  // The keyboard closed its own descriptor only: the pipe's handle is still ours.
  EXPECT_TRUE(CloseHandle(readEnd));
}

TEST(ConsoleKeyboardWin32, ModifiersAloneAreNoKeys) {
  for (int key : {VK_F1, VK_F12, VK_UP, VK_LEFT, VK_HOME, VK_DELETE, VK_INSERT, VK_NEXT}) {
    EXPECT_TRUE(IsFunctionKey(static_cast<WORD>(key))) << key;
  }
  for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_CAPITAL, VK_NUMLOCK, 0}) {
    EXPECT_FALSE(IsFunctionKey(static_cast<WORD>(key))) << key;
  }
}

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
  EXPECT_EQ(ConsoleInterruptSignal(), 0);
}

}  // namespace
}  // namespace tarnwick::test
