// SPDX-License-Identifier: MIT
#include "exit_status.h"

int OperationExitStatus(const OperationStatus& status) {
  switch (status.outcome) {
    case Outcome::kOk: return EXIT_STATUS_SUCCESS;
    case Outcome::kDeviceGone: return EXIT_STATUS_DEVICE_GONE;
    case Outcome::kStoreNoFolder:
    case Outcome::kStoreCannotRead:
    case Outcome::kStoreCannotWrite:
    case Outcome::kStoreInvalidFile: return EXIT_STATUS_MULTIPAIR_FILE;
    case Outcome::kRejectedInput: return EXIT_STATUS_CONNECT_NAME;
    case Outcome::kAborted: return EXIT_STATUS_CANCELLED;
    case Outcome::kNoAdapter: return EXIT_STATUS_NO_ADAPTER;
    case Outcome::kNotVerified: return EXIT_STATUS_NOT_VERIFIED;
    case Outcome::kFailed: break;
  }
  return EXIT_STATUS_ADAPTER_FAILED;
}
