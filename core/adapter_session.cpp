// SPDX-License-Identifier: MIT
#include "adapter_session.h"

#include "seralto.h"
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

OperatorPrompts& AdapterSession::Prompts() { return prompts != nullptr ? *prompts : noOperator_; }

AdapterSession::~AdapterSession() { ForgetTraffic(*this); }
