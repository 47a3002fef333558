// SPDX-License-Identifier: MIT
#include "single_adapter_commands.h"

#include <string>
#include <utility>

#include "adapter_operations.h"
#include "console_output.h"
#include "console_session.h"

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

bool RunSingleAdapterCommand(const char* word, AdapterSession& session, OperationStatus* status) {
  const AdapterOperation* command = SingleAdapterOperation(word);
  if (command == nullptr) return false;
  OperationStatus ended;
  {
    ConsoleSession console(session);
    ended = command->call(session);
  }
  if (ended.Ok() && command->consoleDone != nullptr) {
    ConsoleWrite(std::string(command->consoleDone) + "\n");
  }
  if (status != nullptr) *status = std::move(ended);
  return true;
}
