// SPDX-License-Identifier: MIT
// adapter_operations.h - the seven operations an operator runs, once for both front ends.
//
// Each operation has its command word (the console's), its core call, and the texts the front
// ends report it with: the console's line on success (none for the status listing), the
// dialog's message on success and on failure. The console looks an operation up by its word
// (any letter case); the dialog by the operation itself, one per button. Both run the row's
// call and render the OperationResult it returns (operation_result.h): its status, and what the
// operation read. Connect and disconnect
// take their slave from MultiPair.ini first, in the core (listed_slave.h): the front end only
// says how the operator names it (AdapterSession::namedSlave, the operator prompts).
//
// Index
//   AdapterOperation           one row
//   Op                         the seven operations
//   OperationRow(op)           the row of an operation
//   FindOperation(word)        the row of a command word; nullptr for any other word
//   FindOperationAmong(word, among)   the same, for the operations of among only
#pragma once

#include <span>

#include "operation_result.h"

class AdapterSession;

enum class Op { kStatus, kProgram, kReset, kPair, kMultipair, kConnect, kDisconnect };

struct AdapterOperation {
  Op op;
  const char* word;
  OperationResult (*call)(AdapterSession& session);
  const char* consoleDone;   // printed by the console on success; nullptr: nothing
  const char* dialogDone;    // the dialog's message on success
  const char* dialogFailed;  // the dialog's message on a failure other than an abort
};

const AdapterOperation& OperationRow(Op op);
const AdapterOperation* FindOperation(const char* word);
// The row of a command word whose operation is one of among; nullptr for any other word.
const AdapterOperation* FindOperationAmong(const char* word, std::span<const Op> among);
