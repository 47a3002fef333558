// SPDX-License-Identifier: MIT
// operation_status.h - how a core operation ended, apart from the numbers its traces print.
//
// The core's functions return int32_t statuses (status_codes.h) whose values the traces print
// as they are ("(80000000)" for an abort, "(30000)" in an "Error Sending Command" line, a port
// error as 0x10000 + its number). Those numbers mix kinds: 1 is the programming's "no adapter"
// and EPERM alike, LINK_NO_ADAPTER (2) equals ENOENT. A front end therefore does not read them:
// it reads the Outcome of the operation, a kind of its own, with the operating system's error
// number beside it where one caused the failure.
//
// Principles of operation
//   Where the core meets the cause of a failure (no adapter answered, MultiPair.ini could not
//   be used, the operator's input was refused) it notes it in the session
//   (AdapterSession::NoteCause); a search that finds the adapter forgets a "no adapter" noted
//   before. When the operation has returned, OperationStatus combines what it returned with
//   what the session knows, in this order: success; the device has gone; a store failure; an
//   abort; the noted cause; otherwise a failure.
//
// Index
//   Outcome                 the kinds
//   OperationStatus         an Outcome and the OS error number (0: none)
//   IsStoreFailure(o)       the four store outcomes
#pragma once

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
  kRejectedInput,     // a value or a name the operator gave was refused
  kNotVerified,       // every command was taken, but a setting read back is not what was sent
};

struct OperationStatus {
  Outcome outcome = Outcome::kOk;
  int osError = 0;  // the operating system's error number behind a failure, where there is one

  bool Ok() const { return outcome == Outcome::kOk; }
};

constexpr bool IsStoreFailure(Outcome outcome) {
  return outcome == Outcome::kStoreNoFolder || outcome == Outcome::kStoreCannotRead ||
         outcome == Outcome::kStoreCannotWrite || outcome == Outcome::kStoreInvalidFile;
}
