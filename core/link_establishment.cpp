#include "link_establishment.h"

#include <cstdio>
#include <cstring>

#include "adapter_settings.h"
#include "characteristics_memory.h"
#include "command_exchange.h"
#include "link_state.h"
#include "operator_prompts.h"
#include "port_characteristics.h"
#include "seralto.h"
#include "status_codes.h"
#include "trace.h"

const char* const FirmwareInterfaces[kFirmwareInterfaceCount] = {
    "SPP_02", "SPP_03", "SPP_03[New]", "v4.12", "v4.13", "v4.15",
    "v4.18",  "v4.19",  "v4.20",       "v4.21", "v4.22",
};

const char kRecoveryAdvice[] =
    "* 1. Make sure you selected the correct COM port.\n"
    "* 2. Make sure the adapter's switch is towards the connector.\n"
    "* 3. Use a paper clip and gently push on the reset switch for 10 seconds.\n";

namespace {

constexpr int kSearchAttempts = 2;          // "AT\r" commands per combination of the search
constexpr int kResetAttempts = 5;           // "AT\r" commands at 19200 after each "ATZ0\r"
constexpr std::size_t kVersionOffset = 13;  // the version text starts at the 14th character

const char* Label(int row, int index) {
  const AdapterSetting& setting = AdapterSettings[row];
  if (setting.values == nullptr || index < 0 || index >= setting.valueCount) return "";
  return setting.values[index].label;
}

void SetRowSupported(int row, bool supported) {
  constexpr uint32_t kBoth = SETTING_READ | SETTING_WRITE;
  if (supported) {
    AdapterSettings[row].flags |= kBoth;
  } else {
    AdapterSettings[row].flags &= ~kBoth;
  }
}

// Up to attempts "AT\r" commands at the current characteristics: LINK_OK when one is
// acknowledged, LINK_ABORTED when the operator aborts first, LINK_FAILED otherwise.
int32_t AskForAdapter(int port, int attempts) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (LinkState.abortRequested) return LINK_ABORTED;
    if (CommandWaitOk(port, "AT\r") == LINK_OK) return LINK_OK;
    if (PortDeviceGone(port)) break;
  }
  return LINK_FAILED;
}

// One combination of the search, the one LinkState names: true when the search ends here,
// with *result LINK_OK (found), LINK_ABORTED, or LINK_FAILED (the device has gone).
bool TryCombination(int port, int32_t* result) {
  const char* baud = Label(ROW_L, LinkState.baudIndex);
  const int error = ConfigurePortFromLinkState(port);
  if (error != 0) {
    TraceOut("Error setting port characteristics Baud==>", baud, "", "", PortErrorCode(error), 5);
    return false;
  }
  char line[96];
  std::snprintf(line, sizeof line, "Trying Baud:%s Parity:%s Stopbits:%s", baud,
                Label(ROW_M, LinkState.parityIndex), Label(ROW_K, LinkState.stopBitsIndex));
  TraceLine(line, LINK_OK, 5);
  *result = AskForAdapter(port, kSearchAttempts);
  // A device that has gone answers at no other combination either: stop the search.
  if (*result == LINK_FAILED && PortDeviceGone(port)) return true;
  return *result != LINK_FAILED;
}

Characteristics CurrentCharacteristics() {
  return {LinkState.baudIndex, LinkState.parityIndex, LinkState.stopBitsIndex};
}

void SetCurrentCharacteristics(const Characteristics& c) {
  LinkState.baudIndex = c.baudIndex;
  LinkState.parityIndex = static_cast<uint16_t>(c.parityIndex);
  LinkState.stopBitsIndex = static_cast<uint16_t>(c.stopBitsIndex);
}

}  // namespace

int32_t FindPortCharacteristics(int port) {
  int32_t result = LINK_NO_ADAPTER;
  // Where the adapter on this device answered last time is tried first, once.
  const std::optional<Characteristics> last = RecalledCharacteristics();
  if (last) {
    SetCurrentCharacteristics(*last);
    if (TryCombination(port, &result)) return result;
  }
  const bool found = ForEachCombination([&]() { return TryCombination(port, &result); });
  if (found) {
    if (result == LINK_OK && CurrentCharacteristics() != last) {
      RememberCharacteristics(CurrentCharacteristics());
    }
    return result;
  }
  return TraceLine("Could not communicate with adapter", LINK_NO_ADAPTER, 5);
}

int32_t DeviceReset(int port) {
  PortSetMonitor(port, PortTrafficEcho);
  const int32_t answer = AskInstruction(kRecoveryAdvice, kRecoveryAdviceStars);
  if (answer != 0) return answer;

  int32_t result = LINK_FAILED;
  const bool ended = ForEachCombination([&]() {
    int error = ConfigurePortFromLinkState(port);
    if (error != 0) {
      TraceOut("DeviceReset(Port Characteristics==>Baud:", Label(ROW_L, LinkState.baudIndex), ")",
               "", PortErrorCode(error), 5);
      return false;
    }
    if (CommandWaitOk(port, "ATZ0\r") == LINK_ABORTED) {
      result = LINK_ABORTED;
      return true;
    }
    error = ConfigurePcPort(port, PORT_BAUD_CODE_19200, 0, 0);
    if (error != 0) {
      TraceOut("DeviceReset(Port Characteristics==>Baud[2]:", "19200", ")", "",
               PortErrorCode(error), 5);
      return false;
    }
    result = AskForAdapter(port, kResetAttempts);
    if (result == LINK_FAILED && PortDeviceGone(port)) return true;
    return result != LINK_FAILED;
  });
  // A reset adapter runs at the first combination: 19200 baud, no parity, one stop bit.
  if (ended && result == LINK_OK) RememberCharacteristics(Characteristics{});
  if (ended) return result;
  TraceLine("\r\n", LINK_OK, -1);
  return LINK_FAILED;
}

int32_t DetectFirmwareInterface(int port) {
  const int32_t queried = DeviceCommand(port, ROW_I);
  if (queried != LINK_OK) return queried;

  const std::size_t length = std::strlen(LinkState.reply);
  const char* version = length > kVersionOffset ? LinkState.reply + kVersionOffset : "";
  int index = FIRMWARE_NEWEST;
  for (int i = 0; i < kFirmwareInterfaceCount; ++i) {
    if (std::strcmp(version, FirmwareInterfaces[i]) == 0) {
      index = i;
      break;
    }
  }
  // The newer build of SPP_03 is the one that knows the flow-control command.
  if (index == FIRMWARE_SPP_03 && CommandWaitOk(port, "ATC?\r") == LINK_OK) {
    index = FIRMWARE_SPP_03_NEW;
  }
  LinkState.firmwareInterface = index;

  SetRowSupported(ROW_C, index > FIRMWARE_SPP_03);
  SetRowSupported(ROW_K, index > FIRMWARE_SPP_02);
  SetRowSupported(ROW_M, index > FIRMWARE_SPP_02);
  SetRowSupported(ROW_X, index > FIRMWARE_SPP_03_NEW);

  TraceOut("Firmware interface used - Version: ", FirmwareInterfaces[index], "", "", LINK_OK, 0);
  return LINK_OK;
}

int32_t ConnectToAdapter(int port) {
  TraceLine("Connecting to device", LINK_OK, 0);
  int32_t result = FindPortCharacteristics(port);
  if (result != LINK_OK) {
    if (LinkState.abortRequested) return LINK_ABORTED;
    // No reset can reach a device that has gone.
    if (PortDeviceGone(port)) return LINK_FAILED;
    TraceLine("Connection Failed", LINK_OK, 0);
    TraceLine("Attempting to reset device. This may take a while....", LINK_OK, 0);
    if (DeviceReset(port) != LINK_OK) {
      return LinkState.abortRequested ? LINK_ABORTED : result;
    }
    result = FindPortCharacteristics(port);
    if (result != LINK_OK) return LinkState.abortRequested ? LINK_ABORTED : result;
  }

  result = DetectFirmwareInterface(port);
  if (result != LINK_OK) return result;

  char line[96];
  std::snprintf(line, sizeof line, "Connected at: Baudrate:%s Parity:%s Stopbits:%s",
                Label(ROW_L, LinkState.baudIndex), Label(ROW_M, LinkState.parityIndex),
                Label(ROW_K, LinkState.stopBitsIndex));
  TraceLine(line, LINK_OK, 0);
  return LINK_OK;
}
