// SPDX-License-Identifier: MIT
#include "pairing_commands.h"

#include <string>

#include "adapter_operations.h"
#include "adapter_settings.h"
#include "ascii_case.h"
#include "console_output.h"
#include "console_session.h"
#include "multipair_store.h"
#include "status_codes.h"

namespace {

// Prints the result line of a command that returned 0.
int32_t Report(int32_t status, const char* line) {
  if (status == LINK_OK) {
    std::string text = line;
    text += '\n';
    ConsoleWrite(text.c_str());
  }
  return status;
}

// Fills rows D, L, M and K from the list entry named name; false when none is.
bool ChooseListedAdapter(AdapterSession& session, const char* name) {
  for (int i = 0; i < session.multiPair.count; ++i) {
    const MultiPairEntry& entry = session.multiPair.entries[i];
    if (tarnwick::CompareIgnoringCase(entry.name, name) != 0) continue;
    ChooseMultiPairEntry(session.settings, entry);
    return true;
  }
  return false;
}

void Connect(const AdapterOperation& connect, const char* argument, AdapterSession& session,
             OperationOutcome* outcome) {
  if (!IsSettingChosen(session.settings, ROW_D)) {
    const int32_t read = ReadMultiPairList(session);
    if (read != LINK_OK) {
      outcome->status = read;
      return;
    }
    if (argument == nullptr) {
      ConsoleWrite("Must enter device name to connect to\n");
      session.NoteCause(Outcome::kRejectedInput);
      outcome->status = TRACE_REJECTED_INPUT;
      outcome->connectNameRejected = true;
      return;
    }
    if (!ChooseListedAdapter(session, argument)) {
      std::string text = "Adapter not found: ";
      text += argument;
      text += '\n';
      ConsoleWrite(text.c_str());
      // A name missing from a file cut short is the file's fault: the cause the read noted
      // stays.
      if (!IsStoreFailure(session.Cause().outcome)) session.NoteCause(Outcome::kRejectedInput);
      outcome->status = TRACE_REJECTED_INPUT;
      outcome->connectNameRejected = true;
      return;
    }
    // The adapter is listed: a record cut short after it does not matter.
    session.ForgetCause(Outcome::kStoreInvalidFile);
  }
  outcome->status = Report(connect.call(session), connect.consoleDone);
}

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
                         OperationOutcome* outcome) {
  const AdapterOperation* operation = PairingOperation(word);
  if (operation == nullptr) return false;
  if (operation->op == Op::kConnect) {
    Connect(*operation, argument, session, outcome);
  } else {
    outcome->status = Report(operation->call(session), operation->consoleDone);
  }
  outcome->result = session.Status(outcome->status);
  return true;
}

bool IsPairingCommand(const char* word) { return PairingOperation(word) != nullptr; }

bool RunPairingCommand(const char* word, const char* argument, AdapterSession& session,
                       OperationOutcome* outcome) {
  if (!IsPairingCommand(word)) return false;
  ConsoleSession console(session);
  RunPairingOperation(word, argument, session, outcome);
  return true;
}
