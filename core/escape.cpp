// SPDX-License-Identifier: MIT
#include "escape.h"

#include "adapter_session.h"
#include "link_state.h"
#include "poll_wait.h"
#include "seralto.h"
#include "status_codes.h"
#include "trace.h"

namespace {

constexpr int kAttempts = 5;
constexpr int64_t kGuardMs = 1000;    // silence before the first plus sign
constexpr int kPlusSteps = 10;        // 200 ms after each plus sign
constexpr int kAnswerSteps = 125;     // up to 2500 ms for the first answering character
constexpr int kOkWaitLimitMs = 2000;  // PortWaitFor limit for "OK\r\n"

// A condition that never holds, so PollFor runs all its steps and serves as a pausable, abortable
// silence after each plus sign.
bool Never() { return false; }

}  // namespace

int32_t EscapeAttempt(AdapterSession& session) {
  const int port = session.port;
  // Both directions are purged before the guard time, so stale input cannot be taken for an answer
  // and no queued output breaks the silence.
  PortPurgeInput(port);
  PortPurgeOutput(port);
  if (PausePoll(session, kGuardMs) == LINK_ABORTED) return LINK_ABORTED;

  TraceLine(session, "Sending Escape", 0, 0);
  for (int plus = 0; plus < 3; ++plus) {
    PortWriteChar(port, '+');
    if (PollFor(session, port, kPlusSteps, Never) == LINK_ABORTED) return LINK_ABORTED;
  }

  // This wait ends at the first byte received, or after all its steps with nothing; only an abort
  // is acted on, and either way PortWaitFor then looks for "OK\r\n" for up to 2000 ms.
  const int32_t answered = PollFor(session, port, kAnswerSteps, [port] {
    PortPumpInput(port, 0, 0);
    return PortInputCount(port) > 0;
  });
  if (answered == LINK_ABORTED) return LINK_ABORTED;

  if (PortWaitFor(port, kOkWaitLimitMs, "OK\r\n") == 0) {
    TraceLine(session, "Command mode", 0, 0);
    return LINK_OK;
  }
  return session.Aborted() ? LINK_ABORTED : LINK_FAILED;
}

int32_t Escape(AdapterSession& session) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    int32_t status = EscapeAttempt(session);
    // Only LINK_FAILED leads to another attempt; LINK_OK or LINK_ABORTED ends the loop at once.
    if (status != LINK_FAILED) return status;
  }
  TraceLine(session, "Escape Failure", LINK_FAILED, 0);
  return session.Aborted() ? LINK_ABORTED : LINK_FAILED;
}
