#include "console_signals.h"

#include <csignal>

#include "console_keys.h"
#include "console_session.h"
#include "seralto.h"

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

volatile std::sig_atomic_t activePort = -1;
volatile std::sig_atomic_t firstSignal = 0;  // 0 until a signal has come
int depth = 0;                               // scopes alive
struct sigaction previous[kSignalCount];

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
  struct sigaction action {};
  action.sa_handler = HandleConsoleInterrupt;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : kSignals) sigaddset(&action.sa_mask, signalNumber);
  action.sa_flags = 0;
  for (int i = 0; i < kSignalCount; ++i) {
    sigaction(kSignals[i], nullptr, &previous[i]);
    if (previous[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
  }
}

ConsoleSignalScope::~ConsoleSignalScope() {
  activePort = previousPort_;
  if (--depth > 0) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &previous[i], nullptr);
}
