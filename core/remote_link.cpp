#include "remote_link.h"

#include <cstddef>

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

bool Aborted() { return LinkState.abortRequested != 0; }

// The row's chosen value index, or 0 when the row is not chosen.
int ChosenOrFirst(int row) { return IsSettingChosen(row) ? AdapterSettings[row].current : 0; }

// The disconnect command and the wait for "DISCONNECT": LINK_OK when it arrived (also when it
// came in place of the command's acknowledgement), 1 when it did not, otherwise SendCommand's
// status.
constexpr int32_t kNoDisconnect = 1;

int32_t OrderDisconnect(int port) {
  bool reported = false;
  int32_t status = SendCommandOrReport(port, "H", kDisconnectReport, &reported);
  if (status != LINK_OK) return status;
  if (reported) return LINK_OK;
  if (PortWaitFor(port, kDisconnectLimitMs, kDisconnectReport) == 0) return LINK_OK;
  return Aborted() ? LINK_ABORTED : kNoDisconnect;
}

// The extensive sequence watches everything the port receives for "DISCONNECT": the report
// of an earlier disconnect command may come late, in the middle of any exchange, which reads
// it as a wrong echo or throws it away with the rest of a failed answer. The watch sits in
// the port monitor, so it sees each byte as it enters the input queue, whoever reads it.
tarnwick::TextMatcher& ReportWatch() {
  static tarnwick::TextMatcher watch{kDisconnectReport};
  return watch;
}

void WatchingTrafficEcho(int ignored, int count, const char* characters) {
  if (count > 0 && characters != nullptr) {
    ReportWatch().Feed(reinterpret_cast<const unsigned char*>(characters),
                       static_cast<std::size_t>(count));
  }
  PortTrafficEcho(ignored, count, characters);
}

// Moves what has arrived past the watch (before anything may throw it away); true once the
// report has been seen.
bool Reported(int port) {
  PortPumpInput(port, 0, 0);
  return ReportWatch().Matched();
}

// The work of the extensive sequence at one combination. The sequence runs after the master
// has answered the escape and acknowledged the disconnect command, so it is usually in
// command mode already, where "+++" is only echoed as text and never answered. So the step
// first asks whether the adapter answers "AT" here, and escapes from data mode only when it
// does not; once the adapter is in command mode, the disconnect command follows and its
// report is awaited. LINK_OK when "DISCONNECT" has been seen, kNoDisconnect, LINK_ABORTED.
int32_t DisconnectAtCombination(int port) {
  const bool commandMode = WriteCommandEcho(port, "AT\r") == LINK_OK &&
                           AwaitAcknowledgement(port, kDisconnectReport, nullptr) == LINK_OK;
  if (Aborted()) return LINK_ABORTED;
  if (Reported(port)) return LINK_OK;
  if (!commandMode) {
    const int32_t escaped = EscapeAttempt(port);
    if (Aborted()) return LINK_ABORTED;
    if (Reported(port)) return LINK_OK;
    if (escaped != LINK_OK) return kNoDisconnect;
  }
  const int32_t status = OrderDisconnect(port);
  if (status == LINK_OK || status == LINK_ABORTED) return status;
  return Reported(port) ? LINK_OK : kNoDisconnect;
}

}  // namespace

int32_t ConnectRemote(int port) {
  PortSetMonitor(port, PortTrafficEcho);
  if (!IsSettingChosen(ROW_D))
    return TraceLine("Must enter remote address", TRACE_REJECTED_INPUT, 0);

  int32_t status = ProgramDevice(port);
  if (status != LINK_OK) return status;
  status = SendCommand(port, "A");
  if (status != LINK_OK) return status;

  if (PausePoll(kConnectSettleMs) == LINK_ABORTED) return LINK_ABORTED;
  PortPumpInput(port, 0, 0);
  if (PortWaitFor(port, kConnectLimitMs, "CONNECT") == 0) return LINK_OK;
  return Aborted() ? LINK_ABORTED : LINK_FAILED;
}

int32_t DisconnectRemote(int port) {
  const int baudIndex = ChosenOrFirst(ROW_L);
  const int baudCode =
      IsSettingChosen(ROW_L) ? PortBaudCode(port, BaudRateAt(baudIndex)) : PORT_BAUD_CODE_19200;
  LinkState.baudIndex = baudIndex;
  LinkState.parityIndex = static_cast<uint16_t>(ChosenOrFirst(ROW_M));
  LinkState.stopBitsIndex = static_cast<uint16_t>(ChosenOrFirst(ROW_K));
  LinkState.dataBitsCode = 3;

  PortSetMonitor(port, PortTrafficEcho);
  if (ConfigurePcPort(port, baudCode, LinkState.parityIndex, LinkState.stopBitsIndex) != 0) {
    return LINK_FAILED;
  }

  int32_t status = Escape(port);
  if (status != LINK_OK) return status;
  status = OrderDisconnect(port);
  if (status != kNoDisconnect) return status;

  TraceLine("Escape unsuccessful with default and provided baudrate, parity, & stopbits", 0, 0);
  TraceLine("Attempting extensive escape detection sequence", 0, 0);
  TraceLine("This may take some time", 0, 0);
  return ExtensiveEscapeDetection(port);
}

int32_t ExtensiveEscapeDetection(int port) {
  ReportWatch().Reset();
  PortSetMonitor(port, WatchingTrafficEcho);
  int32_t result = LINK_FAILED;
  ForEachCombination([&] {
    if (Aborted()) {
      result = LINK_ABORTED;
      return true;
    }
    if (Reported(port)) {
      result = LINK_OK;
      return true;
    }
    const int error = ConfigurePortFromLinkState(port);
    if (error != 0) {
      TraceOut("Escape(Port Characteristics==>Baud:",
               AdapterSettings[ROW_L].values[LinkState.baudIndex].label, ")", "",
               PortErrorCode(error), 5);
      return false;
    }
    const int32_t status = DisconnectAtCombination(port);
    if (status == kNoDisconnect) return false;
    result = status;
    return true;
  });
  PortSetMonitor(port, PortTrafficEcho);
  return Aborted() ? LINK_ABORTED : result;
}
