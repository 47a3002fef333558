// SPDX-License-Identifier: MIT
// poll_wait.h - the one way the core waits.
//
// Principles of operation
//   The core never blocks on the adapter. It waits in steps of kPollStepMs that keep to an
//   absolute schedule on the process clock (StepTimer, process_clock.h), so a wait of k steps
//   lasts k steps, never less. Every step does the same things in the same order:
//     1. moves queued output to the port (when the wait has a port: a character written just
//        before the wait goes out at once),
//     2. tests the abort flag: once the operator has aborted, the wait ends with LINK_ABORTED;
//        and, for a wait with a port, whether the device has gone (PortDeviceGone): nothing
//        can arrive from it any more, so the wait ends at once with LINK_FAILED,
//     3. sleeps to the end of the step,
//     4. asks the wait's probe whether what it waits for has come,
//     5. calls PumpMessages (a front end's hook; the dialog program handles its events in the
//        process clock's idle hook during the sleep instead); then a probe that said true ends
//        the wait.
//   A pause (PausePoll) is such a wait whose probe never succeeds: it lasts its whole time
//   unless the operator aborts, in which case nothing more will be sent anyway.
//
// Index
//   kPollStepMs                  one step, 20 ms
//   PollFor(session, port, steps, probe)  LINK_OK when probe() said true, LINK_FAILED when the
//   steps ran
//                                out or the device has gone, LINK_ABORTED when the operator
//                                aborted
//   PausePoll(session, ms)       LINK_OK after ms, or LINK_ABORTED
//
//   The abort flag and PumpMessages are the session's (adapter_session.h).
#pragma once

#include <cstdint>

#include "adapter_session.h"
#include "process_clock.h"
#include "status_codes.h"

inline constexpr int64_t kPollStepMs = tarnwick::kPollStepMs;

// The parts of a step around the probe; PollFor and PausePoll are made of them.
class PollStep {
 public:
  // port >= 0: its queued output is moved out at the start of every step.
  PollStep(AdapterSession& session, int port)
      : session_(session), port_(port), timer_(kPollStepMs) {}
  // Steps 1 to 3 of the next step: LINK_OK, or the status that ends the wait (LINK_ABORTED,
  // or LINK_FAILED when the device has gone); nothing is slept then.
  int32_t Sleep();
  // The same for a last step that ends offsetMs after the start of the wait, earlier than a
  // full step would (a pause whose length is no whole number of steps).
  int32_t SleepUntil(int64_t offsetMs);
  // Step 5.
  void Pump();

 private:
  int32_t Begin();
  AdapterSession& session_;
  int port_;
  tarnwick::StepTimer timer_;
};

template <typename Probe>
int32_t PollFor(AdapterSession& session, int port, int steps, Probe&& probe) {
  PollStep step(session, port);
  for (int i = 0; i < steps; ++i) {
    const int32_t slept = step.Sleep();
    if (slept != LINK_OK) return slept;
    const bool arrived = probe();
    step.Pump();
    if (arrived) return LINK_OK;
  }
  return LINK_FAILED;
}

int32_t PausePoll(AdapterSession& session, int64_t ms);
