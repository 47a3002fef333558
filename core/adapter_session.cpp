// SPDX-License-Identifier: MIT
#include "adapter_session.h"

#include "seralto.h"
#include "trace.h"

AdapterSession::AdapterSession(FrontEnd* output, OperatorPrompts* operatorPrompts)
    : frontEnd(output), prompts(operatorPrompts) {}

void AdapterSession::RequestAbort() {
  // The handle is read once, so the one checked against -1 is the one cancelled; the flag is
  // raised after the cancel.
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

ScopedReadings::~ScopedReadings() {
  StatusReadings* noted = session_.readings;
  session_.readings = previous_;
  // Nothing is merged without an enclosing readings, without noted readings, or when both are the
  // same object (appending its settings to itself would double them); otherwise a later link or
  // firmware overwrites and settings are appended in order.
  if (previous_ == nullptr || noted == nullptr || noted == previous_) return;
  if (noted->link) previous_->link = noted->link;
  if (noted->firmware) previous_->firmware = noted->firmware;
  for (const SettingReading& reading : noted->settings) previous_->settings.push_back(reading);
}
