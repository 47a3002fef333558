// SPDX-License-Identifier: MIT
// single_adapter_commands.h - the commands on the one adapter at the port: status, program,
// reset.
#pragma once

#include "adapter_session.h"
#include "operation_result.h"

// Runs word (compared without regard to letter case) on the session's open port, prints its
// result line when it succeeds and fills *result (when given) with how the operation ended and
// what it read; false when word names none of the three (adapter_operations.h).
bool RunSingleAdapterCommand(const char* word, AdapterSession& session, OperationResult* result);

// Whether word names one of the three.
bool IsSingleAdapterCommand(const char* word);
