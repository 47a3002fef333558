// SPDX-License-Identifier: MIT
#include "front_end.h"

#include "adapter_session.h"

void PumpMessages(AdapterSession& session) {
  if (session.frontEnd != nullptr) session.frontEnd->PumpMessages();
}

void ShowSetting(AdapterSession& session, int valueIndex, int row) {
  if (session.frontEnd != nullptr) session.frontEnd->ShowSetting(valueIndex, row);
}

void ShowRemoteAddress(AdapterSession& session, const char* address) {
  if (session.frontEnd != nullptr) session.frontEnd->ShowRemoteAddress(address);
}
