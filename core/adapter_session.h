// SPDX-License-Identifier: MIT
// adapter_session.h - AdapterSession, everything one adapter operation works on.
//
// Every core operation receives the session of the adapter it talks to: the open port, the
// link state, the settings table with its command buffers, the multipair list, the role last
// read, the front end that shows the core's output and the operator prompts. Nothing of this
// is process-wide, so two sessions in one process do not meet, and a test starts from a new
// session instead of resetting records. What the core uses besides belongs to the process:
// the process clock with its idle hook (process_clock.h), the serial library's table of open
// ports (seralto.h) and the seams of installed.h.
//
// The abort word is the session's: RequestAbort raises it and ends the port's running waits
// in one call; RequestAbortFromSignal does the same from a signal handler, touching only words
// a handler may write. An operation's end is the OperationStatus it returns
// (operation_status.h); the session keeps nothing of it.
//
//   AdapterSession session(&frontEnd, &prompts);
//   session.port = PortOpenAddress(...);
//   OperationStatus status = ProgramDevice(session);
//
// ScopedFrontEnd shows the core's output through another front end for a while (the read-back
// of the console, a test's front end) and puts the session's own back at the end of the scope.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "adapter_settings.h"
#include "front_end.h"
#include "link_state.h"
#include "multipair_store.h"
#include "operator_prompts.h"
#include "status_readings.h"
#include "text_matcher.h"

class CharacteristicsMemory;

class AdapterSession {
 public:
  explicit AdapterSession(FrontEnd* output = nullptr, OperatorPrompts* operatorPrompts = nullptr);
  ~AdapterSession();
  AdapterSession(const AdapterSession&) = delete;
  AdapterSession& operator=(const AdapterSession&) = delete;

  // Raises the abort flag and cancels the port: its queued output is dropped and its running
  // and later waits end at once. Not for a signal handler.
  void RequestAbort();
  // The same from a signal handler: raises the flag and ends the port's waits, touching
  // nothing but words a handler may write (queued output is left to the operation's end).
  void RequestAbortFromSignal();
  // Lowers the abort flag once an operation has ended.
  void ClearAbort() { link.abortRequested = 0; }
  bool Aborted() const { return link.abortRequested != 0; }

  // The operator prompts: the installed rendering, or one that cancels every prompt.
  OperatorPrompts& Prompts();

  std::atomic<int> port{-1};  // the open port handle, or -1 (read by a signal handler)
  LinkState link;
  AdapterSettings settings;
  MultiPairList multiPair;
  // Where the running operation notes what it reads (status_readings.h): set for the
  // operation's duration by ScopedReadings; nullptr: nothing is noted.
  StatusReadings* readings = nullptr;
  int32_t lastRole = 1;      // the role digit last read from the adapter (0 master, 1 slave)
  FrontEnd* frontEnd;        // nullptr: output is discarded
  OperatorPrompts* prompts;  // nullptr: every prompt cancels
  // Where the adapter on this session's device answered last (nullptr: nothing remembered).
  CharacteristicsMemory* memory = nullptr;
  // The operator has been told to swap the adapter on the port for another one: what the
  // memory holds is the previous adapter's, so the next search walks the fixed order.
  bool adapterSwapped = false;

  // The slave a connect or disconnect is to use, named before the operation by a front end
  // that asks nobody (the console: its command line's name, "" for none): a connect then reads
  // MultiPair.ini only when no remote address is chosen already, and a disconnect asks
  // nothing. nullopt: the operator picks the slave from the list (listed_slave.h).
  std::optional<std::string> namedSlave;

  // The extensive escape detection watches everything received for the disconnect report.
  tarnwick::TextMatcher disconnectWatch{"DISCONNECT"};

 private:
  CancellingPrompts noOperator_;
};

// The readings of an operation noted into readings for the lifetime of a scope. At its end what
// was noted is added to the readings of an enclosing scope, so that an operation made of others
// (a pairing programs two adapters) hands back the last connection of them all.
class ScopedReadings {
 public:
  ScopedReadings(AdapterSession& session, StatusReadings* readings)
      : session_(session), previous_(session.readings) {
    session_.readings = readings;
  }
  ~ScopedReadings();
  ScopedReadings(const ScopedReadings&) = delete;
  ScopedReadings& operator=(const ScopedReadings&) = delete;

 private:
  AdapterSession& session_;
  StatusReadings* previous_;
};

// The session's front end replaced for the lifetime of a scope.
class ScopedFrontEnd {
 public:
  ScopedFrontEnd(AdapterSession& session, FrontEnd* frontEnd)
      : session_(session), previous_(session.frontEnd) {
    session_.frontEnd = frontEnd;
  }
  ~ScopedFrontEnd() { session_.frontEnd = previous_; }
  ScopedFrontEnd(const ScopedFrontEnd&) = delete;
  ScopedFrontEnd& operator=(const ScopedFrontEnd&) = delete;

 private:
  AdapterSession& session_;
  FrontEnd* previous_;
};
