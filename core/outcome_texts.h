// SPDX-License-Identifier: MIT
// outcome_texts.h - what each outcome of an operation means to the operator, in one table.
//
// Both programs render an operation's end from its Outcome (operation_status.h) alone: the
// console program exits with the outcome's exit status and its JSON report says the status's
// meaning; the dialog program shows the operation's success text, "Function Aborted", or the
// operation's failure text. The exit statuses the console program has besides (usage, an
// invalid option, a port that did not open, lost output) are in the same table of meanings.
//
// Index
//   ExitStatus                       the console program's exit statuses
//   ExitStatusOf(outcome)            the exit status of an outcome
//   ExitStatusMeaning(status)        the words for an exit status ("unknown" for others)
//   DialogResultText(outcome, done, failed)   the dialog's box text
#pragma once

#include "operation_status.h"

enum ExitStatus : int {
  EXIT_STATUS_SUCCESS = 0,
  EXIT_STATUS_USAGE = 1,
  EXIT_STATUS_INVALID_OPTION = 2,
  EXIT_STATUS_ADAPTER_FAILED = 3,
  EXIT_STATUS_NO_ADAPTER = 4,
  EXIT_STATUS_PORT_NOT_OPENED = 5,
  EXIT_STATUS_DEVICE_GONE = 6,
  EXIT_STATUS_MULTIPAIR_FILE = 7,
  EXIT_STATUS_CONNECT_NAME = 8,
  EXIT_STATUS_CANCELLED = 9,
  EXIT_STATUS_OUTPUT_LOST = 10,
  EXIT_STATUS_NOT_VERIFIED = 11,
};

inline constexpr char kAbortedText[] = "Function Aborted";

int ExitStatusOf(Outcome outcome);
const char* ExitStatusMeaning(int status);

// done for kOk; kAbortedText for kAborted and a MultiPair.ini that cannot be read or written or
// holds an invalid record; failed for every other outcome.
const char* DialogResultText(Outcome outcome, const char* done, const char* failed);
