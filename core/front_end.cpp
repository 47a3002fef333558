// SPDX-License-Identifier: MIT
#include "front_end.h"

#include "adapter_session.h"

// Each of these forwards the call to the session's front end when one is set, and does nothing
// when frontEnd is null.
void PumpMessages(AdapterSession& session) {
  if (session.frontEnd != nullptr) session.frontEnd->PumpMessages();
}

void ShowReading(AdapterSession& session, const SettingReading& reading) {
  if (session.frontEnd != nullptr) session.frontEnd->ShowReading(reading);
}

void ShowRemoteAddress(AdapterSession& session, const char* address) {
  if (session.frontEnd != nullptr) session.frontEnd->ShowRemoteAddress(address);
}
