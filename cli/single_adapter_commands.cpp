// SPDX-License-Identifier: MIT
#include "single_adapter_commands.h"

#include <string>
#include <utility>

#include "adapter_operations.h"
#include "console_output.h"
#include "console_session.h"

namespace {

// The operations on the one adapter plugged in.
constexpr Op kSingleAdapterOperations[] = {Op::kStatus, Op::kProgram, Op::kReset};

// FindOperationAmong looks the word up among all seven operations in any letter case, then keeps
// the row only when its op is status, program or reset; "pair" or "connect" give nullptr here, the
// same as an unknown word.
const AdapterOperation* SingleAdapterOperation(const char* word) {
  return FindOperationAmong(word, kSingleAdapterOperations);
}

}  // namespace

bool IsSingleAdapterCommand(const char* word) { return SingleAdapterOperation(word) != nullptr; }

bool RunSingleAdapterCommand(const char* word, AdapterSession& session, OperationResult* result) {
  const AdapterOperation* command = SingleAdapterOperation(word);
  if (command == nullptr) return false;
  OperationResult ended;
  {
    ConsoleSession console(session);
    ended = command->call(session);
  }
  // The status row has no console text, so a successful status prints nothing here; program prints
  // "Device Programmed" and reset "Device Resetted", and only when the status is Ok.
  if (ended.status.Ok() && command->consoleDone != nullptr) {
    ConsoleWrite(std::string(command->consoleDone) + "\n");
  }
  if (result != nullptr) *result = std::move(ended);
  return true;
}
