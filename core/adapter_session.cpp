// SPDX-License-Identifier: MIT
#include "adapter_session.h"

#include "seralto.h"
#include "status_codes.h"
#include "trace.h"

AdapterSession::AdapterSession(FrontEnd* output, OperatorPrompts* operatorPrompts)
    : frontEnd(output), prompts(operatorPrompts) {}

void AdapterSession::RequestAbort() {
  const int open = port;
  if (open >= 0) PortCancel(open);
  link.abortRequested = 1;
}

void AdapterSession::RequestAbortFromSignal() {
  link.abortRequested = 1;
  PortCancelFromSignal(port);
}

OperationStatus AdapterSession::Status(int32_t status) const {
  if (status == LINK_OK) return {};
  const int open = port;
  if (open >= 0 && PortDeviceGone(open)) return {Outcome::kDeviceGone, 0};
  if (IsStoreFailure(cause_.outcome)) return cause_;
  if (Aborted()) return {Outcome::kAborted, 0};
  if (cause_.outcome != Outcome::kOk) return cause_;
  return {Outcome::kFailed, 0};
}

OperatorPrompts& AdapterSession::Prompts() { return prompts != nullptr ? *prompts : noOperator_; }

AdapterSession::~AdapterSession() { ForgetTraffic(*this); }
