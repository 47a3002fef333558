// SPDX-License-Identifier: MIT
#include "single_adapter_commands.h"

#include <string>

#include "adapter_operations.h"
#include "console_output.h"
#include "console_session.h"
#include "status_codes.h"

namespace {

// The operations on the one adapter plugged in.
const AdapterOperation* SingleAdapterOperation(const char* word) {
  const AdapterOperation* row = FindOperation(word);
  if (row == nullptr) return nullptr;
  switch (row->op) {
    case Op::kStatus:
    case Op::kProgram:
    case Op::kReset: return row;
    default: return nullptr;
  }
}

}  // namespace

bool IsSingleAdapterCommand(const char* word) { return SingleAdapterOperation(word) != nullptr; }

bool RunSingleAdapterCommand(const char* word, AdapterSession& session, OperationOutcome* outcome) {
  const AdapterOperation* command = SingleAdapterOperation(word);
  if (command == nullptr) return false;
  int32_t status;
  OperationStatus result;
  {
    ConsoleSession console(session);
    status = command->call(session);
    result = session.Status(status);
  }
  if (status == LINK_OK && command->consoleDone != nullptr) {
    ConsoleWrite(std::string(command->consoleDone) + "\n");
  }
  if (outcome != nullptr) {
    outcome->status = status;
    outcome->result = result;
  }
  return true;
}
