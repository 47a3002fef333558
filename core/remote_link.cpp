#include "remote_link.h"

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
#include "trace.h"

namespace {

constexpr int kConnectLimit = 180;    // PortWaitFor limit for "CONNECT" (about 10 s)
constexpr int kDisconnectLimit = 36;  // PortWaitFor limit for "DISCONNECT" (about 2 s)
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
  if (PortWaitFor(port, kDisconnectLimit, "", kDisconnectReport) == 0) return LINK_OK;
  return Aborted() ? LINK_ABORTED : kNoDisconnect;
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
  if (PortWaitFor(port, kConnectLimit, "", "CONNECT") == 0) return LINK_OK;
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
  int32_t result = LINK_FAILED;
  ForEachCombination([&] {
    if (Aborted()) {
      result = LINK_ABORTED;
      return true;
    }
    const int error = ConfigurePortFromLinkState(port);
    if (error != 0) {
      TraceOut("Escape(Port Characteristics==>Baud:",
               AdapterSettings[ROW_L].values[LinkState.baudIndex].label, ")", "",
               PortErrorCode(error), 5);
      return false;
    }
    int32_t status = EscapeAttempt(port);
    if (status == LINK_ABORTED) {
      result = LINK_ABORTED;
      return true;
    }
    if (status != LINK_OK) return false;
    status = OrderDisconnect(port);
    if (status == LINK_OK || status == LINK_ABORTED) {
      result = status;
      return true;
    }
    return Aborted();
  });
  return Aborted() ? LINK_ABORTED : result;
}
