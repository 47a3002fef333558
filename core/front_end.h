// SPDX-License-Identifier: MIT
// front_end.h - what each program supplies to the core: the trace sink and PumpMessages.
//
// The core writes all its text through TraceOut (trace.h), which hands it to the session's
// front end (adapter_session.h) as a line or as raw text. The core calls PumpMessages() inside its
// polling waits; neither program does anything there: the dialog program keeps its window live
// through the process clock's idle hook (process_clock.h), which runs inside every wait, poll
// step and pause. The operator prompts are a separate interface (operator_prompts.h).
#pragma once

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // A line (raw false: the sink adds the line end) or raw text (raw true: written unchanged).
  virtual void Output(const char* text, bool raw) = 0;
  // Called by the core between the polls of its waits.
  virtual void PumpMessages() {}
  // Called by the status query for every row it has read: the value index into the row's
  // values (valueCount for none) for an enumerated row, 0 for a text row whose text is in
  // the session's LinkState reply. Only the dialog program shows it.
  virtual void ShowSetting(int valueIndex, int row) {
    (void)valueIndex;
    (void)row;
  }
  // Called by a connect or a disconnect with the remote address of the slave the operator
  // picked from the list, before row D takes it. Only the dialog program shows it.
  virtual void ShowRemoteAddress(const char* address) { (void)address; }
};

class AdapterSession;

// Hands a value the status query read to the session's front end.
void ShowSetting(AdapterSession& session, int valueIndex, int row);

// Hands the remote address of a slave picked from the list to the session's front end.
void ShowRemoteAddress(AdapterSession& session, const char* address);

// The hook the core calls inside its polling waits.
void PumpMessages(AdapterSession& session);
