// SPDX-License-Identifier: MIT
#include "console_signals.h"

#include <csignal>
#include <memory>

#include "console_keys.h"
#include "console_session.h"
#include "signal_router.h"

namespace {

// Set by the first signal's action: the abort is under way, and another signal ends the process
// at once. Which signal came first is the router's to know (SignalRouter::First).
volatile std::sig_atomic_t aborting = 0;
int depth = 0;  // scopes alive
// Routes the signals while the outermost scope lives; the console acts inside the handler,
// since nothing reads the router's pipe while an operation waits on the port.
std::unique_ptr<tarnwick::SignalRouter> router;

}  // namespace

void HandleConsoleInterrupt(int signalNumber) {
  if (aborting != 0) {
    RestoreTerminalFromSignal();
    EndBySignal(signalNumber);
  }
  aborting = 1;
  AbortPublishedSessionFromSignal();
}

int ConsoleInterruptSignal() { return tarnwick::SignalRouter::First(); }

int ConsoleSignalScope::Signal() const { return ConsoleInterruptSignal(); }

ConsoleSignalScope::ConsoleSignalScope() {
  if (depth++ > 0) return;
  aborting = 0;
  tarnwick::SignalRoute route;
  route.routed = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  route.action = HandleConsoleInterrupt;
  route.keepIgnored = true;
  route.restartCalls = false;
  router = std::make_unique<tarnwick::SignalRouter>(std::move(route));
}

ConsoleSignalScope::~ConsoleSignalScope() {
  if (--depth > 0) return;
  router.reset();
}
