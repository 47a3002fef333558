// SPDX-License-Identifier: MIT
// operation_status.h - how a core operation ended: one value, made where the operation ends.
//
// Principles of operation
//   Every operation of the core (the seven of adapter_operations.h and the steps with an end of
//   their own: ProgramDevice, DeviceReset, ReadMultiPairList, WriteMultiPairList,
//   VerifyProgramming) returns an OperationStatus: the Outcome, a kind of its own; the status
//   code that the operation's traces and its callers have always known (status_codes.h: "(30000)"
//   in an "Error Sending Command" line, LINK_ABORTED for an abort, ProgramDevice's 1); the
//   operating system's error number where one caused the failure; and, for a MultiPair.ini
//   failure, the file and the reason. Both front ends read that one value: the console's exit
//   status follows the outcome, the dialog's message follows the code as ever ("Function
//   Aborted" for LINK_ABORTED) and its detail names a device that has gone or the file problem.
//
//   The codes do not tell every outcome: 1 is ProgramDevice's "no link" and EPERM alike, and a
//   MultiPair.ini that cannot be opened returns LINK_ABORTED. So a status is made where the
//   operation ends, by StatusOf: from the code alone where the code tells the outcome
//   (OutcomeOfCode, the one mapping of codes to outcomes), with the outcome named where it
//   does not (no adapter behind LINK_FAILED, a store failure behind LINK_ABORTED, a setting that
//   does not read back). Whatever the code or the named outcome, a failure on a port whose
//   device has gone is kDeviceGone, a store failure stays one, and any other failure after the
//   operator's abort is kAborted.
//
// Index
//   Outcome                         the kinds
//   OperationStatus                 outcome, code, OS error number, detail; Ok()
//   OutcomeOfCode(code)             the outcome a status code tells on its own
//   CodeDetail(code)                what a status code tells the operator besides its outcome
//   IsStoreFailure(o)               the four store outcomes
//   StatusOf(session, code)         the status of an operation that ended with code
//   StatusOf(session, outcome, code, osError, detail)   the same, with its outcome named
//   DeviceGoneText(where)           what both front ends say of a device that has gone
#pragma once

#include <cstdint>
#include <string>

#include "status_codes.h"

enum class Outcome {
  kOk,
  kNoAdapter,         // no adapter answered on the port
  kFailed,            // the adapter did not take a command (echo, OK, reply, escape, CONNECT)
  kDeviceGone,        // the device went away (unplugged, hung up)
  kAborted,           // the operator aborted or cancelled
  kStoreNoFolder,     // the documents folder is not available
  kStoreCannotRead,   // MultiPair.ini could not be opened or read
  kStoreCannotWrite,  // MultiPair.ini could not be written
  kStoreInvalidFile,  // MultiPair.ini holds a line that is no record's
  kRejectedInput,     // what the operator named was refused (a connect's slave, its address)
  kNotVerified,       // every command was taken, but a setting read back is not what was sent
};

struct OperationStatus {
  Outcome outcome = Outcome::kOk;
  int32_t code = LINK_OK;  // the operation's status code: 0 exactly when the outcome is kOk
  int osError = 0;         // the operating system's error number behind a failure, or 0
  std::string detail;      // a store failure: the file and the reason, as the operator is told;
                           // no adapter found without the reset offered: why (CodeDetail);
                           // a MultiPair.ini read whose last record was cut short: that problem;
                           // a read-back not verified: the rows that differ, as the dialog's
                           // box shows them (its front end fills it in)
  std::string unwritten;   // a multipairing that ended without writing MultiPair.ini, or whose
                           // write the operator aborted: the problem and the records of the
                           // slaves programmed, as told while it ran (a front end that shows
                           // the result in a box, where the telling is not seen, shows them)

  bool Ok() const { return outcome == Outcome::kOk; }
};

// The outcome a status code tells on its own: LINK_OK, LINK_NO_ADAPTER, STORE_NO_FOLDER,
// LINK_ABORTED and TRACE_REJECTED_INPUT their own; LINK_NO_ADAPTER_UNANSWERED kNoAdapter; a
// prompt nobody could answer (PROMPT_UNANSWERED) kAborted; every other code (LINK_FAILED, a port
// error 0x10000 + n, a prompt's 1) kFailed.
Outcome OutcomeOfCode(int32_t code);

// For LINK_NO_ADAPTER_UNANSWERED the words that say why no reset was tried (no adapter answered
// at any characteristics, and the recovery advice could not be answered); "" for other codes.
// StatusOf(session, code) puts them in the status's detail.
std::string CodeDetail(int32_t code);

constexpr bool IsStoreFailure(Outcome outcome) {
  return outcome == Outcome::kStoreNoFolder || outcome == Outcome::kStoreCannotRead ||
         outcome == Outcome::kStoreCannotWrite || outcome == Outcome::kStoreInvalidFile;
}

class AdapterSession;

// How an operation on session ended with code, whose outcome is the code's (OutcomeOfCode).
// A port error code 0x10000 + n carries n as its OS error number.
OperationStatus StatusOf(const AdapterSession& session, int32_t code);

// How an operation on session ended with code where the code does not tell the outcome: the
// outcome named. LINK_OK is success whatever is named. Otherwise the device having gone decides
// first (kDeviceGone), then a named store failure, then the operator's abort (kAborted).
OperationStatus StatusOf(const AdapterSession& session, Outcome outcome, int32_t code,
                         int osError = 0, std::string detail = {});

// "<where>: the device has gone (unplugged, or the line hung up)", where is the port as
// DescribePort words it: the console's line on standard error, the dialog's box detail.
std::string DeviceGoneText(const std::string& where);
