// SPDX-License-Identifier: MIT
#include "exit_status.h"

bool NoAdapterFound(const OperationOutcome& outcome) {
  return outcome.result.outcome == Outcome::kNoAdapter;
}

int OperationExitStatus(const OperationOutcome& outcome) {
  const Outcome result = outcome.result.outcome;
  if (result == Outcome::kOk) return EXIT_STATUS_SUCCESS;
  if (result == Outcome::kDeviceGone) return EXIT_STATUS_DEVICE_GONE;
  if (IsStoreFailure(result)) return EXIT_STATUS_MULTIPAIR_FILE;
  if (outcome.connectNameRejected) return EXIT_STATUS_CONNECT_NAME;
  if (result == Outcome::kAborted) return EXIT_STATUS_CANCELLED;
  if (result == Outcome::kNoAdapter) return EXIT_STATUS_NO_ADAPTER;
  if (result == Outcome::kNotVerified) return EXIT_STATUS_NOT_VERIFIED;
  return EXIT_STATUS_ADAPTER_FAILED;
}
