// SPDX-License-Identifier: MIT
// program_command.h - the program command with what the console adds to it: settings from a
// file (--settings, --settings-include), the rows the adapter's firmware left out, and the
// read-back of what was sent (--verify).
//
// Principles of operation
//   Before the port is opened, PrepareProgram checks that the three long options go with the
//   program command, reads the settings file (settings_document.h) and chooses its values in the
//   session's table wherever no option chose already. A refusal is one line on standard error
//   (the file, the member, the reason), and the run ends with the invalid-option status.
//
//   RunProgramCommand runs program as the other single-adapter commands run (its trace and
//   "Device Programmed" on standard output as ever), then names on standard error each chosen
//   row that the firmware found at the connection does not take, and which was therefore not
//   sent. With --verify it then reads the programmed rows back (read_back.h). The read-back
//   writes nothing to standard output: its debug lines (-z) go to standard error, and so does
//   the comparison, one line per row that differs ("Baudrate: sent 115200, reads 19200"). Its
//   outcome is the run's: kNotVerified ends with exit status 11.
//
// Index
//   PrepareProgram(options, command, session)     before the port: false ends the run (status 2)
//   RunProgramCommand(word, session, verify, status, report)
#pragma once

#include "adapter_session.h"
#include "console_signals.h"
#include "operation_result.h"
#include "option_parser.h"

class StatusDocument;

// Checks the program-only long options against the command word (nullptr: none), reads the
// settings file and applies it. False when the run is to end with the invalid-option status;
// the reason is on standard error.
bool PrepareProgram(const LongOptions& options, const char* command, AdapterSession& session);

// Runs program (word names it) on the session's open port, with the read-back when verify is
// set; fills *result (when given) with what the program found and how it, or its read-back,
// ended, and the report's read-back when a report is given. When a signal of the run's scope
// (signals) has interrupted the program, nothing follows it: no left-out rows, no read-back.
void RunProgramCommand(const char* word, AdapterSession& session, bool verify,
                       const ConsoleSignalScope& signals, OperationResult* result,
                       StatusDocument* report);

// Whether word names the program command.
bool IsProgramCommand(const char* word);
