#include "poll_wait.h"

#include "front_end.h"
#include "link_state.h"
#include "seralto.h"

bool PollStep::Begin() {
  if (port_ >= 0) PortPumpOutput(port_, 0, 0);
  return LinkState.abortRequested == 0;
}

bool PollStep::Sleep() {
  if (!Begin()) return false;
  timer_.Next();
  return true;
}

bool PollStep::SleepUntil(int64_t offsetMs) {
  if (!Begin()) return false;
  timer_.NextAt(offsetMs);
  return true;
}

void PollStep::Pump() { PumpMessages(); }

int32_t PausePoll(int64_t ms) {
  PollStep step(-1);
  for (int64_t done = 0; done < ms; done += kPollStepMs) {
    const bool slept = done + kPollStepMs <= ms ? step.Sleep() : step.SleepUntil(ms);
    if (!slept) return LINK_ABORTED;
    step.Pump();
  }
  return LinkState.abortRequested != 0 ? LINK_ABORTED : LINK_OK;
}
