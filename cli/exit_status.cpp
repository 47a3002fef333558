// SPDX-License-Identifier: MIT
#include "exit_status.h"

// Only the outcome decides the status; the rest of status plays no part.
int OperationExitStatus(const OperationStatus& status) { return ExitStatusOf(status.outcome); }
