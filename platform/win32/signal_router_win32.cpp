// SPDX-License-Identifier: MIT
// signal_router_win32.cpp - the console control handler as the process's signal router.
//
// Windows has no signals to catch from outside; what a terminal's signals are on Linux, the
// console's control events are here (console_interrupts_win32.h). While a router lives, a
// control handler takes the events of its routed signals: it notes the first, writes its number
// into a pipe (always marked kFromTerminal: the console sends its events to every program
// attached to it, as a terminal signals its foreground group) and runs the route's action on
// the handler's thread. Ctrl-Break counts as routed whenever SIGINT is: it is the console's
// other interrupt key. Ignored signals have no Windows counterpart that a program inherits in a
// readable way, so keepIgnored and ignoredMeanwhile change nothing here; nor does restartCalls.
//
// DefaultAction stops taking the events: the system's own handler then ends the process with
// STATUS_CONTROL_C_EXIT, as a second Ctrl-C does on Linux.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <utility>
#include <vector>

#include "signal_router.h"
#include "win32/console_interrupts_win32.h"

namespace tarnwick {

struct SignalRouter::Saved {
  int signalNumber;
};

namespace {

// Read by the handler's thread: the pipe's write end, the action and the routed signals (one
// bit per signal number) of the active router.
std::atomic<HANDLE> activeWriteEnd{INVALID_HANDLE_VALUE};
std::atomic<SignalAction> activeAction{nullptr};
std::atomic<unsigned> activeRouted{0};
std::atomic<int> firstSignal{0};

// What the routers made before the active one had set, put back as each ends (routers nest
// in the order they are made and destroyed).
struct Active {
  HANDLE writeEnd;
  SignalAction action;
  unsigned routed;
};
std::vector<Active> outer;

unsigned BitOf(int signalNumber) {
  return signalNumber > 0 && signalNumber < 32 ? 1u << signalNumber : 0u;
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const int signalNumber = SignalOfConsoleEvent(event);
  if ((activeRouted.load() & BitOf(signalNumber)) == 0) return FALSE;  // the system's
  int none = 0;
  firstSignal.compare_exchange_strong(none, signalNumber);
  const HANDLE writeEnd = activeWriteEnd.load();
  if (writeEnd != INVALID_HANDLE_VALUE) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber | kFromTerminal);
    DWORD written = 0;
    WriteFile(writeEnd, &byte, 1, &written, nullptr);
  }
  if (const SignalAction action = activeAction.load()) action(signalNumber);
  // The console is closing (or the user logs off): the process ends when this returns, so
  // give the program's own thread the time to close the port and end by itself.
  if (signalNumber == SIGTERM) Sleep(kCloseGraceMs);
  return TRUE;
}

HANDLE HandleOf(int fd) {
  return fd >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(fd)) : INVALID_HANDLE_VALUE;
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

SignalRouter::SignalRouter(SignalRoute route) : route_(std::move(route)) {
  firstSignal = 0;
  int fds[2] = {-1, -1};
  if (_pipe(fds, 256, _O_BINARY | _O_NOINHERIT) == 0) {
    readFd_ = fds[0];
    writeFd_ = fds[1];
  }
  if (!Ok() && route_.action == nullptr) return;  // the events keep what they do

  outer.push_back(Active{activeWriteEnd.load(), activeAction.load(), activeRouted.load()});
  unsigned routed = 0;
  for (int signalNumber : route_.routed) {
    routed |= BitOf(signalNumber);
    if (signalNumber == SIGINT) routed |= BitOf(SIGBREAK);
  }
  for (int signalNumber : {SIGINT, SIGBREAK, SIGTERM}) {
    if ((routed & BitOf(signalNumber)) != 0) saved_.push_back(Saved{signalNumber});
  }
  activeWriteEnd = HandleOf(writeFd_);
  activeAction = route_.action;
  activeRouted = routed;
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

SignalRouter::~SignalRouter() {
  if (Ok() || route_.action != nullptr) {  // as the constructor went on to install
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    if (!outer.empty()) {
      activeRouted = outer.back().routed;
      activeAction = outer.back().action;
      activeWriteEnd = outer.back().writeEnd;
      outer.pop_back();
    }
  }
  if (readFd_ >= 0) _close(readFd_);
  if (writeFd_ >= 0) _close(writeFd_);
}

std::vector<int> SignalRouter::Take() {
  std::vector<int> signals;
  const HANDLE readEnd = HandleOf(readFd_);
  if (readEnd == INVALID_HANDLE_VALUE) return signals;
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) || available == 0) {
      break;
    }
    unsigned char buffer[64];
    DWORD got = 0;
    const DWORD want = available < sizeof buffer ? available : DWORD{sizeof buffer};
    if (!ReadFile(readEnd, buffer, want, &got, nullptr) || got == 0) break;
    signals.insert(signals.end(), buffer, buffer + got);
  }
  return signals;
}

void SignalRouter::DefaultAction() { activeRouted = 0; }

int SignalRouter::First() { return firstSignal; }

bool SignalRouter::Routes(int signalNumber) {
  return (activeRouted.load() & BitOf(signalNumber)) != 0;
}

}  // namespace tarnwick
