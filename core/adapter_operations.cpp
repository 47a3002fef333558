// SPDX-License-Identifier: MIT
#include "adapter_operations.h"

#include "adapter_session.h"
#include "ascii_case.h"
#include "link_establishment.h"
#include "listed_slave.h"
#include "multipairing.h"
#include "pairing.h"
#include "programming.h"
#include "status_query.h"

namespace {

// An operation that reads no settings and programs nothing itself: its status, and where it
// found the adapter.
template <OperationStatus (*operation)(AdapterSession&)>
OperationResult Run(AdapterSession& session) {
  // Run suits an operation that returns only an OperationStatus: ScopedReadings points
  // session.readings at result.readings for the call, so whatever the operation notes lands in the
  // returned result and, at scope end, is also added to any enclosing readings.
  OperationResult result;
  const ScopedReadings note(session, &result.readings);
  result.status = operation(session);
  return result;
}

// One row per operation: its op, its command word, its core call, then the console's success line
// (nullptr for status), the dialog's success message and its failure message; program, pair and
// multipair share "Error programming device".
const AdapterOperation kOperations[] = {
    {Op::kStatus, "status", QueryDevice, nullptr, "Device query successful",
     "Error querying device"},
    {Op::kProgram, "program", ProgramDevice, "Device Programmed", "Device Programmed",
     "Error programming device"},
    {Op::kReset, "reset", Run<DeviceReset>, "Device Resetted", "Device reset",
     "Error resetting adapter"},
    {Op::kPair, "pair", Run<PairAdapters>, "Devices Paired", "Devices Paired",
     "Error programming device"},
    {Op::kMultipair, "multipair", Run<MultipairAdapters>, "Devices Multipaired",
     "Devices Multipaired", "Error programming device"},
    {Op::kConnect, "connect", Run<ConnectListedSlave>, "Device Connected", "Device Connected",
     "Error connecting device"},
    {Op::kDisconnect, "disconnect", Run<DisconnectListedSlave>, "Device Disconnected",
     "Device disconnected", "Error disconnecting adapter"},
};

}  // namespace

// A linear search by op; an op missing from the table falls back to the status row instead of
// failing, so callers always get a row.
const AdapterOperation& OperationRow(Op op) {
  for (const AdapterOperation& row : kOperations) {
    if (row.op == op) return row;
  }
  return kOperations[0];
}

// A null word finds nothing; otherwise the word is compared ignoring letter case, so "PROGRAM" and
// "Program" both find the program row.
const AdapterOperation* FindOperation(const char* word) {
  if (word == nullptr) return nullptr;
  for (const AdapterOperation& row : kOperations) {
    if (tarnwick::CompareIgnoringCase(word, row.word) == 0) return &row;
  }
  return nullptr;
}

// The word is looked up in the whole table first, and the row is returned only when its op also
// appears in among.
const AdapterOperation* FindOperationAmong(const char* word, std::span<const Op> among) {
  const AdapterOperation* row = FindOperation(word);
  if (row == nullptr) return nullptr;
  for (const Op op : among) {
    if (row->op == op) return row;
  }
  return nullptr;
}
