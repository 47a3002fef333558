// SPDX-License-Identifier: MIT
#include "poll_wait.h"

#include "front_end.h"
#include "seralto.h"

int32_t PollStep::Begin() {
  // A pause passes port -1 and so moves no output and skips the device-gone test.
  if (port_ >= 0) PortPumpOutput(port_, 0, 0);
  if (session_.Aborted()) return LINK_ABORTED;
  // The abort test comes first, so an aborted wait reports LINK_ABORTED even when the device has
  // also gone.
  if (port_ >= 0 && PortDeviceGone(port_)) return LINK_FAILED;
  return LINK_OK;
}

int32_t PollStep::Sleep() {
  const int32_t status = Begin();
  // The schedule advances only when the wait goes on.
  if (status == LINK_OK) timer_.Next();
  return status;
}

int32_t PollStep::SleepUntil(int64_t offsetMs) {
  const int32_t status = Begin();
  if (status == LINK_OK) timer_.NextAt(offsetMs);
  return status;
}

void PollStep::Pump() { PumpMessages(session_); }

int32_t PausePoll(AdapterSession& session, int64_t ms) {
  PollStep step(session, -1);
  for (int64_t done = 0; done < ms; done += kPollStepMs) {
    // Steps run at full length while they fit, and the last one is cut short. For ms = 50, there
    // are two full steps, then SleepUntil(50).
    const int32_t slept = done + kPollStepMs <= ms ? step.Sleep() : step.SleepUntil(ms);
    if (slept != LINK_OK) return slept;
    step.Pump();
  }
  // After a full pause, this catches an abort made during the last pump.
  return session.Aborted() ? LINK_ABORTED : LINK_OK;
}
