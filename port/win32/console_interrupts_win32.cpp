// console_interrupts_win32.cpp - the console control handler.
#include "console_interrupts_win32.h"

#include <windows.h>

#include <atomic>
#include <csignal>

#include "end_by_signal.h"

namespace tarnwick {
namespace {

std::atomic<int> received{0};
std::atomic<ConsoleInterruptNotifier> installedNotifier{nullptr};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const int signalNumber = SignalOfConsoleEvent(event);
  if (signalNumber == 0) return FALSE;  // not ours: the next handler, or the system's
  int none = 0;
  if (!received.compare_exchange_strong(none, signalNumber)) {
    // The program is still cleaning up after the first event: end it now.
    EndBySignal(none);
  }
  if (ConsoleInterruptNotifier notify = installedNotifier.load()) notify(signalNumber);
  if (signalNumber != SIGTERM) return TRUE;
  // The console is closing (or the user logs off): the process ends when this returns, so
  // give the program's own thread the time to close the port and end by itself.
  Sleep(kCloseGraceMs);
  return TRUE;
}

}  // namespace

int SignalOfConsoleEvent(unsigned long event) {
  switch (event) {
    case CTRL_C_EVENT: return SIGINT;
    case CTRL_BREAK_EVENT: return SIGBREAK;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: return SIGTERM;
    default: return 0;
  }
}

bool InstallConsoleInterrupts(ConsoleInterruptNotifier notifier) {
  received = 0;
  installedNotifier = notifier;
  return SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
}

void RemoveConsoleInterrupts() {
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
  installedNotifier = nullptr;
}

int ConsoleInterruptSignal() { return received.load(); }

}  // namespace tarnwick
