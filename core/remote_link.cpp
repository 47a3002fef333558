// SPDX-License-Identifier: MIT
#include "remote_link.h"

#include <cstddef>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "command_exchange.h"
#include "escape.h"
#include "link_constants.h"
#include "link_state.h"
#include "poll_wait.h"
#include "port_characteristics.h"
#include "programming.h"
#include "seralto.h"
#include "status_codes.h"
#include "text_matcher.h"
#include "trace.h"

namespace {

constexpr int kConnectLimitMs = 10000;    // PortWaitFor limit for "CONNECT"
constexpr int kDisconnectLimitMs = 2000;  // PortWaitFor limit for "DISCONNECT"
constexpr int kConnectSettleMs = 50;
constexpr char kDisconnectReport[] = "DISCONNECT";

// The row's chosen value index, or 0 when the row is not chosen.
int ChosenOrFirst(AdapterSession& session, int row) {
  return IsSettingChosen(session.settings, row) ? session.settings[row].current : 0;
}

// The disconnect command and the wait for "DISCONNECT": LINK_OK when the command was taken
// (*reported then says whether "DISCONNECT" arrived, also in place of the command's
// acknowledgement), otherwise SendCommand's status or LINK_ABORTED.
int32_t OrderDisconnect(AdapterSession& session, bool* reported) {
  const int port = session.port;
  *reported = false;
  const int32_t status = SendCommandOrReport(session, "H", kDisconnectReport, reported);
  if (status != LINK_OK || *reported) return status;
  if (PortWaitFor(port, kDisconnectLimitMs, kDisconnectReport) == 0) {
    *reported = true;
    return LINK_OK;
  }
  return session.Aborted() ? LINK_ABORTED : LINK_OK;
}

// The extensive sequence watches everything the port receives for "DISCONNECT": the report
// of an earlier disconnect command may come late, in the middle of any exchange, which reads
// it as a wrong echo or throws it away with the rest of a failed answer. The watch (the
// session's disconnectWatch) sits in the port monitor, so it sees each byte as it enters the
// input queue, whoever reads it.

// Moves what has arrived past the watch (before anything may throw it away); true once the
// report has been seen.
bool Reported(AdapterSession& session) {
  const int port = session.port;
  PortPumpInput(port, 0, 0);
  return session.disconnectWatch.Matched();
}

// How the extensive sequence's work at one combination ended.
enum class StepEnd { kReported, kNotYet, kAborted };

// The work of the extensive sequence at one combination. The sequence runs after the master
// has answered the escape and acknowledged the disconnect command, so it is usually in
// command mode already, where "+++" is only echoed as text and never answered. So the step
// first asks whether the adapter answers "AT" here, and escapes from data mode only when it
// does not; once the adapter is in command mode, the disconnect command follows and its
// report is awaited.
StepEnd DisconnectAtCombination(AdapterSession& session) {
  const bool commandMode = WriteCommandEcho(session, "AT\r") == LINK_OK &&
                           AwaitAcknowledgement(session, kDisconnectReport, nullptr) == LINK_OK;
  if (session.Aborted()) return StepEnd::kAborted;
  if (Reported(session)) return StepEnd::kReported;
  if (!commandMode) {
    const int32_t escaped = EscapeAttempt(session);
    if (session.Aborted()) return StepEnd::kAborted;
    if (Reported(session)) return StepEnd::kReported;
    if (escaped != LINK_OK) return StepEnd::kNotYet;
  }
  bool reported = false;
  const int32_t status = OrderDisconnect(session, &reported);
  if (status == LINK_ABORTED) return StepEnd::kAborted;
  if (reported || Reported(session)) return StepEnd::kReported;
  return StepEnd::kNotYet;
}

}  // namespace

OperationStatus ConnectRemote(AdapterSession& session) {
  const int port = session.port;
  MonitorTraffic(session);
  if (!IsSettingChosen(session.settings, ROW_D)) {
    TraceLine(session, "Must enter remote address", TRACE_REJECTED_INPUT, 0);
    return StatusOf(session, session.Aborted() ? LINK_ABORTED : TRACE_REJECTED_INPUT);
  }

  OperationStatus programmed = ProgramDevice(session).status;
  if (!programmed.Ok()) return programmed;
  const int32_t status = SendCommand(session, "A");
  if (status != LINK_OK) return StatusOf(session, status);

  if (PausePoll(session, kConnectSettleMs) == LINK_ABORTED) return StatusOf(session, LINK_ABORTED);
  PortPumpInput(port, 0, 0);
  if (PortWaitFor(port, kConnectLimitMs, "CONNECT") == 0) return {};
  return StatusOf(session, session.Aborted() ? LINK_ABORTED : LINK_FAILED);
}

OperationStatus DisconnectRemote(AdapterSession& session) {
  const int port = session.port;
  const int baudIndex = ChosenOrFirst(session, ROW_L);
  const int baudCode = IsSettingChosen(session.settings, ROW_L)
                           ? PortBaudCode(port, BaudRateAt(session.settings, baudIndex))
                           : PORT_BAUD_CODE_19200;
  session.link.baudIndex = baudIndex;
  session.link.parityIndex = static_cast<uint16_t>(ChosenOrFirst(session, ROW_M));
  session.link.stopBitsIndex = static_cast<uint16_t>(ChosenOrFirst(session, ROW_K));
  session.link.dataBitsCode = 3;

  MonitorTraffic(session);
  if (ConfigurePcPort(session, baudCode, session.link.parityIndex, session.link.stopBitsIndex) !=
      0) {
    return StatusOf(session, LINK_FAILED);
  }

  int32_t status = Escape(session);
  if (status != LINK_OK) return StatusOf(session, status);
  bool reported = false;
  status = OrderDisconnect(session, &reported);
  if (status != LINK_OK) return StatusOf(session, status);
  if (reported) return {};

  TraceLine(session, "Escape unsuccessful with default and provided baudrate, parity, & stopbits",
            0, 0);
  TraceLine(session, "Attempting extensive escape detection sequence", 0, 0);
  TraceLine(session, "This may take some time", 0, 0);
  return StatusOf(session, ExtensiveEscapeDetection(session));
}

int32_t ExtensiveEscapeDetection(AdapterSession& session) {
  session.disconnectWatch.Reset();
  MonitorTraffic(session, true);
  int32_t result = LINK_FAILED;
  ForEachCombination(session, [&] {
    if (session.Aborted()) {
      result = LINK_ABORTED;
      return true;
    }
    if (Reported(session)) {
      result = LINK_OK;
      return true;
    }
    const int error = ConfigurePortFromLinkState(session);
    if (error != 0) {
      TraceOut(session, "Escape(Port Characteristics==>Baud:",
               session.settings[ROW_L].values[session.link.baudIndex].label, ")", "",
               PortErrorCode(error), 5);
      return false;
    }
    switch (DisconnectAtCombination(session)) {
      case StepEnd::kNotYet: return false;
      case StepEnd::kReported: result = LINK_OK; return true;
      case StepEnd::kAborted: result = LINK_ABORTED; return true;
    }
    return false;
  });
  MonitorTraffic(session);
  return session.Aborted() ? LINK_ABORTED : result;
}
