// SPDX-License-Identifier: MIT
#include "pairing_commands.h"

#include <string>

#include "adapter_operations.h"
#include "console_output.h"
#include "console_session.h"

namespace {

// The operations on an adapter and the ones it links to.
constexpr Op kPairingOperations[] = {Op::kPair, Op::kMultipair, Op::kConnect, Op::kDisconnect};

const AdapterOperation* PairingOperation(const char* word) {
  return FindOperationAmong(word, kPairingOperations);
}

}  // namespace

bool RunPairingOperation(const char* word, const char* argument, AdapterSession& session,
                         OperationResult* result) {
  const AdapterOperation* operation = PairingOperation(word);
  if (operation == nullptr) return false;
  // The operator names the slave on the command line; nobody picks it from a list.
  session.namedSlave = argument != nullptr ? argument : "";
  *result = operation->call(session);
  if (result->status.Ok()) ConsoleWrite(std::string(operation->consoleDone) + "\n");
  return true;
}

bool IsPairingCommand(const char* word) { return PairingOperation(word) != nullptr; }

bool RunPairingCommand(const char* word, const char* argument, AdapterSession& session,
                       OperationResult* result) {
  if (!IsPairingCommand(word)) return false;
  ConsoleSession console(session);
  RunPairingOperation(word, argument, session, result);
  return true;
}
