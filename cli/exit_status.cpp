#include "exit_status.h"

#include "status_codes.h"

bool NoAdapterFound(const OperationOutcome& outcome) {
  return outcome.noAdapter || outcome.status == LINK_NO_ADAPTER;
}

int OperationExitStatus(const OperationOutcome& outcome) {
  if (outcome.status == LINK_OK) return EXIT_STATUS_SUCCESS;
  if (outcome.deviceGone) return EXIT_STATUS_DEVICE_GONE;
  if (outcome.multiPairFileFailed || outcome.status == STORE_NO_FOLDER) {
    return EXIT_STATUS_MULTIPAIR_FILE;
  }
  if (outcome.connectNameRejected) return EXIT_STATUS_CONNECT_NAME;
  if (outcome.cancelled) return EXIT_STATUS_CANCELLED;
  if (NoAdapterFound(outcome)) return EXIT_STATUS_NO_ADAPTER;
  return EXIT_STATUS_ADAPTER_FAILED;
}
