// SPDX-License-Identifier: MIT
#include "console_signals.h"

#include <csignal>
#include <memory>

#include "console_keys.h"
#include "console_session.h"
#include "seralto.h"
#include "signal_router.h"

namespace {

volatile std::sig_atomic_t activePort = -1;
volatile std::sig_atomic_t firstSignal = 0;  // 0 until a signal has come
int depth = 0;                               // scopes alive
// Routes the signals while the outermost scope lives; the console acts inside the handler,
// since nothing reads the router's pipe while an operation waits on the port.
std::unique_ptr<tarnwick::SignalRouter> router;

}  // namespace

void HandleConsoleInterrupt(int signalNumber) {
  if (firstSignal != 0) {
    RestoreTerminalFromSignal();
    EndBySignal(signalNumber);
  }
  firstSignal = signalNumber;
  AbortPublishedSessionFromSignal();
}

bool ConsoleInterrupted() { return firstSignal != 0; }

int ConsoleInterruptSignal() { return firstSignal; }

ConsoleSignalScope::ConsoleSignalScope(int port) : previousPort_(activePort) {
  activePort = port;
  if (depth++ > 0) return;
  firstSignal = 0;
  tarnwick::SignalRoute route;
  route.routed = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  route.action = HandleConsoleInterrupt;
  route.keepIgnored = true;
  route.restartCalls = false;
  router = std::make_unique<tarnwick::SignalRouter>(std::move(route));
}

ConsoleSignalScope::~ConsoleSignalScope() {
  activePort = previousPort_;
  if (--depth > 0) return;
  router.reset();
}
