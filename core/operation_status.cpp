// SPDX-License-Identifier: MIT
#include "operation_status.h"

#include <utility>

#include "adapter_session.h"
#include "seralto.h"

namespace {

// The port error codes: TRACE_PORT_ERROR plus an error number of the library (below 0x10000).
bool IsPortErrorCode(int32_t code) {
  // The bounds are strict, so TRACE_PORT_ERROR itself is not a port error code. For example,
  // TRACE_PORT_ERROR + 5 yields an OS error number of 5 in StatusOf.
  return code > TRACE_PORT_ERROR && code < TRACE_PORT_ERROR + 0x10000;
}

}  // namespace

Outcome OutcomeOfCode(int32_t code) {
  switch (code) {
    case LINK_OK: return Outcome::kOk;
    case LINK_NO_ADAPTER:
    case LINK_NO_ADAPTER_UNANSWERED: return Outcome::kNoAdapter;
    case STORE_NO_FOLDER: return Outcome::kStoreNoFolder;
    case LINK_ABORTED:
    case PROMPT_UNANSWERED: return Outcome::kAborted;
    case TRACE_REJECTED_INPUT: return Outcome::kRejectedInput;
    default: return Outcome::kFailed;
  }
}

std::string CodeDetail(int32_t code) {
  if (code == LINK_NO_ADAPTER_UNANSWERED) {
    return "no adapter answered at any characteristics, and the recovery advice could not be "
           "answered (the input has ended)";
  }
  return std::string();
}

OperationStatus StatusOf(const AdapterSession& session, int32_t code) {
  // Only port error codes carry an OS error number, which is their offset above TRACE_PORT_ERROR.
  // Every other code gives 0.
  const int osError = IsPortErrorCode(code) ? code - TRACE_PORT_ERROR : 0;
  return StatusOf(session, OutcomeOfCode(code), code, osError, CodeDetail(code));
}

OperationStatus StatusOf(const AdapterSession& session, Outcome outcome, int32_t code, int osError,
                         std::string detail) {
  if (code == LINK_OK) return {};
  // A failing code with kOk named is still a failure, so Ok() never holds beside a code other than
  // LINK_OK.
  Outcome ended = outcome == Outcome::kOk ? Outcome::kFailed : outcome;
  const int port = session.port;
  // The order matters. A gone device outranks every outcome, store failures included. An abort
  // then replaces the outcome, except for a store failure. A negative port means no port is
  // checked.
  if (port >= 0 && PortDeviceGone(port)) {
    ended = Outcome::kDeviceGone;
  } else if (!IsStoreFailure(ended) && session.Aborted()) {
    ended = Outcome::kAborted;
  }
  return {ended, code, osError, std::move(detail), {}};
}

std::string DeviceGoneText(const std::string& where) {
  return where + ": the device has gone (unplugged, or the line hung up)";
}
