// SPDX-License-Identifier: MIT
// operation_runner.h - one operation of the dialog program, from opening the port to the report.
//
// Principles of operation
//   Every operation button runs the same sequence around its core call: read the controls,
//   open the port, show Exit as "Abort", run the call, close the port, report the result in a
//   message box, release the port, clear the abort flag, show "Exit" again. Only the core
//   call, the order of the closing steps and the two result texts differ (OperationSpec).
//   The sequence asks the window for the few things that need it through an OperationView
//   (the dialog's is its controller, dialog_controller.h), so it holds no widget and a test runs it
//   without a window.
//
//   The result follows the OperationResult the call returns (operation_result.h): the
//   status's outcome picks the text (the success
//   text, "Function Aborted", or the failure text: outcome_texts.h) and the box's detail (a
//   device that has gone, a MultiPair.ini problem).
//
//   The window stays live while the core runs: from the moment the port is open until it is
//   released, the function given at construction is the process clock's idle hook
//   (process_clock.h), which hands the window its events at least every 20 ms of the core's
//   pauses, poll steps and timed waits, and after any of them once 10 ms have passed (the
//   pauses keep their length). That is the one way the window stays live; the core's
//   PumpMessages does nothing more in the dialog program. The runner's busy flag makes the
//   sequence non-reentrant: a handler that runs inside those waits and starts another
//   operation returns at once.
//
//   The busy flag and the port handle are the runner's (the controller shows them as m_busy and
//   m_port); the session is the controller's. While an operation runs the session's port is the
//   one opened.
//
// Index
//   Closing                  the order of the closing steps
//   OperationSpec            core call, closing order, success and failure texts
//   ResultText(status, op)   the success text, "Function Aborted" or the failure text
//   ResultDetail(status)     the box's detail for a MultiPair.ini failure or a failed read-back
//   OperationView            what the sequence asks of the window
//   OperationRunner::Run     the sequence (returns at once while busy); what the call returned
//   OperationRunner::Abort   the session's RequestAbort; false when idle
//   OperationRunner::Busy, Port   whether an operation runs; the port it opened last
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "adapter_session.h"
#include "operation_result.h"
#include "operation_status.h"
#include "process_clock.h"

// The closing steps after the core call, in their order.
enum class Closing {
  kLoadThenMessage,         // load the controls, close the port, message
  kMessageThenClearChosen,  // message, close the port, clear every chosen mark
  kMessage,                 // close the port, message
};

struct OperationSpec {
  const char* success;
  const char* failure;
  Closing closing;
  std::function<OperationResult(AdapterSession& session)> call;
};

// The message for an operation's status, by its outcome (outcome_texts.h): success, "Function
// Aborted" for an abort, any other outcome the failure text.
const char* ResultText(const OperationStatus& status, const OperationSpec& operation);

// The detail a result box adds for a MultiPair.ini failure (the file and the reason) and for a
// read-back that found settings not as sent (the rows that differ); empty for any other status.
std::string ResultDetail(const OperationStatus& status);

class OperationView {
 public:
  virtual ~OperationView() = default;
  // Reads the controls into the members (a validation message does not stop the operation);
  // false when a box holds what must not reach an adapter (a control character): the operation
  // does not start.
  virtual bool SaveControls() = 0;
  // Opens the chosen port: its handle, or a negative value after telling the operator why not.
  virtual int32_t OpenPort() = 0;
  // Shows button 2 as "Abort" (true) or "Exit" (false).
  virtual void ShowRunning(bool running) = 0;
  // Finishes a line the core left open in the status window (an aborted spinner).
  virtual void EndStatusLine() = 0;
  // Shows the members in the controls.
  virtual void LoadControls() = 0;
  // A message box with text; returns when the operator has closed it. Its detail says what
  // the status tells beyond the text: that the port's device went away (unplugged, hung up),
  // what was wrong with MultiPair.ini, or which settings did not read back (ResultDetail).
  virtual void ShowResult(const char* text, const OperationStatus& status) = 0;
};

class OperationRunner {
 public:
  // session is the dialog's; handleEvents handles the window's events.
  OperationRunner(OperationView& view, AdapterSession& session, tarnwick::IdleHook handleEvents)
      : view_(view), session_(session), handleEvents_(handleEvents) {}

  // Runs the sequence; what the core call returned, once the report is closed (nothing when
  // the call did not run: busy, a refused box, a port that did not open).
  std::optional<OperationResult> Run(const OperationSpec& operation);

  // While an operation runs: ends a running wait of the port and lets the core see the abort
  // at its next test; true. Idle: does nothing and returns false.
  bool Abort();

  // Whether an operation runs (from the reading of the controls to the end of the report).
  bool Busy() const { return busy_; }
  // The handle of the port opened last: open while an operation runs, closed and released
  // after it; negative when opening it failed (minus the error number), -1 before any.
  int32_t Port() const { return port_; }

 private:
  OperationView& view_;
  AdapterSession& session_;
  tarnwick::IdleHook handleEvents_;
  int32_t port_ = -1;
  bool busy_ = false;
};
