// SPDX-License-Identifier: MIT
// front_end.h - what each program supplies to the core: the trace sink and PumpMessages.
//
// The core writes all its text through TraceOut (trace.h), which hands it to the session's
// front end (adapter_session.h) as a line or as raw text. The core calls PumpMessages() inside its
// polling waits; neither program does anything there: the dialog program keeps its window live
// through the process clock's idle hook (process_clock.h), which runs inside every wait, poll
// step and pause. The operator prompts are a separate interface (operator_prompts.h).
#pragma once

#include "status_readings.h"

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // A line (raw false: the sink adds the line end) or raw text (raw true: written unchanged).
  virtual void Output(const char* text, bool raw) = 0;
  // Called by the core between the polls of its waits.
  virtual void PumpMessages() {}
  // Called by the status query for every row it has listed, as it lists it (status_readings.h:
  // the value the reply names and the reply itself, or that the row could not be read). Only
  // the dialog program shows it at once; the operation hands back all of them at its end.
  virtual void ShowReading(const SettingReading& reading) { (void)reading; }
  // Called by a connect or a disconnect with the remote address of the slave the operator
  // picked from the list, before row D takes it. Only the dialog program shows it.
  virtual void ShowRemoteAddress(const char* address) { (void)address; }
};

class AdapterSession;

// Hands a row the status query has listed to the session's front end.
void ShowReading(AdapterSession& session, const SettingReading& reading);

// Hands the remote address of a slave picked from the list to the session's front end.
void ShowRemoteAddress(AdapterSession& session, const char* address);

// The hook the core calls inside its polling waits.
void PumpMessages(AdapterSession& session);
