// SPDX-License-Identifier: MIT
// adapter_operations.h - the seven operations an operator runs, once for both front ends.
//
// Each operation has its command word (the console's), its core call, and the texts the front
// ends report it with: the console's line on success (none for the status listing), the
// dialog's message on success and on failure. The console looks an operation up by its word
// (any letter case); the dialog by the operation itself, one per button. Connect and disconnect
// need a front end's preparation first (the console takes the adapter by name from
// MultiPair.ini, the dialog offers the list): the front end runs it, then the core call.
//
// Index
//   AdapterOperation           one row
//   Op                         the seven operations
//   OperationRow(op)           the row of an operation
//   FindOperation(word)        the row of a command word; nullptr for any other word
#pragma once

#include <cstdint>

class AdapterSession;

enum class Op { kStatus, kProgram, kReset, kPair, kMultipair, kConnect, kDisconnect };

struct AdapterOperation {
  Op op;
  const char* word;
  int32_t (*call)(AdapterSession& session);
  const char* consoleDone;   // printed by the console on success; nullptr: nothing
  const char* dialogDone;    // the dialog's message on success
  const char* dialogFailed;  // the dialog's message on a failure other than an abort
};

const AdapterOperation& OperationRow(Op op);
const AdapterOperation* FindOperation(const char* word);
