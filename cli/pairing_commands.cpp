// SPDX-License-Identifier: MIT
#include "pairing_commands.h"

#include <string>

#include "adapter_operations.h"
#include "console_output.h"
#include "console_session.h"

namespace {

// The operations on an adapter and the ones it links to.
const AdapterOperation* PairingOperation(const char* word) {
  const AdapterOperation* row = FindOperation(word);
  if (row == nullptr) return nullptr;
  switch (row->op) {
    case Op::kPair:
    case Op::kMultipair:
    case Op::kConnect:
    case Op::kDisconnect: return row;
    default: return nullptr;
  }
}

}  // namespace

bool RunPairingOperation(const char* word, const char* argument, AdapterSession& session,
                         OperationStatus* status) {
  const AdapterOperation* operation = PairingOperation(word);
  if (operation == nullptr) return false;
  // The operator names the slave on the command line; nobody picks it from a list.
  session.namedSlave = argument != nullptr ? argument : "";
  *status = operation->call(session);
  if (status->Ok()) ConsoleWrite(std::string(operation->consoleDone) + "\n");
  return true;
}

bool IsPairingCommand(const char* word) { return PairingOperation(word) != nullptr; }

bool RunPairingCommand(const char* word, const char* argument, AdapterSession& session,
                       OperationStatus* status) {
  if (!IsPairingCommand(word)) return false;
  ConsoleSession console(session);
  RunPairingOperation(word, argument, session, status);
  return true;
}
