// SPDX-License-Identifier: MIT
// operation_result.h - what an operation hands back: how it ended and what it found.
//
// The status (operation_status.h) decides the program's result; the readings are what the
// operation read from the adapter (status_readings.h); the programming record says which rows
// a programming sent and which it left out (programming_record.h), and is the read-back's
// input. A front end renders these values and reads nothing else of the session.
#pragma once

#include <utility>

#include "operation_status.h"
#include "programming_record.h"
#include "status_readings.h"

struct OperationResult {
  OperationResult() = default;
  // The result of an operation that read nothing and programmed nothing: its status alone
  // (implicit, so that such an operation is a row of the operations table as it is).
  OperationResult(OperationStatus ended) : status(std::move(ended)) {}

  OperationStatus status;
  StatusReadings readings;
  ProgrammingRecord programmed;  // a programming's; empty for every other operation
};
