// SPDX-License-Identifier: MIT
// console_session.h - the console around one core operation.
//
// For as long as it lives: standard input gives single unechoed keys (on a terminal), the
// session's operator prompts are the console's, and Ctrl-C or SIGTERM aborts the operation
// (console_signals.h) through the session, which is published to the signal handler. At its
// end the terminal's settings, the session's previous prompts and the previous handlers are
// back.
#pragma once

#include <cstdint>

#include "adapter_session.h"
#include "console_keys.h"
#include "console_prompts.h"
#include "console_signals.h"

// Publishes the session that a termination signal aborts (nullptr: none); returns the one
// published before. The console program publishes its one session for its whole run.
AdapterSession* PublishSessionForSignals(AdapterSession* session);

// Publishes a session for as long as it lives, then the one published before.
class SessionForSignals {
 public:
  explicit SessionForSignals(AdapterSession& session)
      : previous_(PublishSessionForSignals(&session)) {}
  ~SessionForSignals() { PublishSessionForSignals(previous_); }
  SessionForSignals(const SessionForSignals&) = delete;
  SessionForSignals& operator=(const SessionForSignals&) = delete;

 private:
  AdapterSession* previous_;
};

// Called by the signal handler: raises the published session's abort flag and cancels its
// port's waits. Async-signal-safe.
void AbortPublishedSessionFromSignal();

class ConsoleSession {
 public:
  explicit ConsoleSession(AdapterSession& session);
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

 private:
  AdapterSession& session_;
  SessionForSignals publish_;
  ConsoleSignalScope signals_;
  ConsolePrompts prompts_;
  OperatorPrompts* previousPrompts_;
};
