// SPDX-License-Identifier: MIT
#include "link_establishment.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "adapter_session.h"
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

const char* Label(AdapterSession& session, int row, int index) {
  const AdapterSetting& setting = session.settings[row];
  if (setting.values == nullptr || index < 0 || index >= setting.valueCount) return "";
  return setting.values[index].label;
}

void SetRowSupported(AdapterSession& session, int row, bool supported) {
  constexpr uint32_t kBoth = SETTING_READ | SETTING_WRITE;
  if (supported) {
    session.settings[row].flags |= kBoth;
  } else {
    session.settings[row].flags &= ~kBoth;
  }
}

// Up to attempts "AT\r" commands at the current characteristics: LINK_OK when one is
// acknowledged, LINK_ABORTED when the operator aborts first, LINK_FAILED otherwise.
int32_t AskForAdapter(AdapterSession& session, int attempts) {
  const int port = session.port;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (session.link.abortRequested) return LINK_ABORTED;
    if (CommandWaitOk(session, "AT\r") == LINK_OK) return LINK_OK;
    if (PortDeviceGone(port)) break;
  }
  return LINK_FAILED;
}

// One combination of the search, the one the link state names: true when the search ends
// here, with *result LINK_OK (found), LINK_ABORTED, or LINK_FAILED (the device has gone).
bool TryCombination(AdapterSession& session, int32_t* result) {
  const char* baud = Label(session, ROW_L, session.link.baudIndex);
  const int error = ConfigurePortFromLinkState(session);
  if (error != 0) {
    TraceOut(session, "Error setting port characteristics Baud==>", baud, "", "",
             PortErrorCode(error), 5);
    return false;
  }
  char line[96];
  std::snprintf(line, sizeof line, "Trying Baud:%s Parity:%s Stopbits:%s", baud,
                Label(session, ROW_M, session.link.parityIndex),
                Label(session, ROW_K, session.link.stopBitsIndex));
  TraceLine(session, line, LINK_OK, 5);
  *result = AskForAdapter(session, kSearchAttempts);
  // A device that has gone answers at no other combination either: stop the search.
  if (*result == LINK_FAILED && PortDeviceGone(session.port)) return true;
  return *result != LINK_FAILED;
}

void SetCurrentCharacteristics(AdapterSession& session, const Characteristics& c) {
  session.link.baudIndex = c.baudIndex;
  session.link.parityIndex = static_cast<uint16_t>(c.parityIndex);
  session.link.stopBitsIndex = static_cast<uint16_t>(c.stopBitsIndex);
}

}  // namespace

int32_t FindPortCharacteristics(AdapterSession& session) {
  int32_t result = LINK_NO_ADAPTER;
  // Where the adapter on this device answered last time is tried first, once; not after the
  // operator was told to plug in another adapter (the memory holds the previous one's).
  const bool swapped = session.adapterSwapped;
  session.adapterSwapped = false;
  const std::optional<Characteristics> recalled =
      swapped ? std::nullopt : RecalledCharacteristics(session.memory);
  if (recalled) {
    SetCurrentCharacteristics(session, *recalled);
    if (TryCombination(session, &result)) return result;
  }
  // The fixed order, without the combination just tried.
  const bool found = ForEachCombination(session, [&]() {
    if (recalled && LinkCharacteristics(session.link) == *recalled) return false;
    return TryCombination(session, &result);
  });
  if (found) {
    // Found elsewhere than remembered (never where it was tried first): the memory learns it.
    if (result == LINK_OK)
      RememberCharacteristics(session.memory, LinkCharacteristics(session.link));
    return result;
  }
  TraceLine(session, "Could not communicate with adapter", LINK_NO_ADAPTER, 5);
  return session.Aborted() ? LINK_ABORTED : LINK_NO_ADAPTER;
}

OperationStatus DeviceReset(AdapterSession& session) {
  const int port = session.port;
  MonitorTraffic(session);
  const int32_t answer = AskInstruction(session, kRecoveryAdvice, kRecoveryAdviceStars);
  if (answer != 0) return StatusOf(session, answer);

  int32_t result = LINK_FAILED;
  const bool ended = ForEachCombination(session, [&]() {
    int error = ConfigurePortFromLinkState(session);
    if (error != 0) {
      TraceOut(session, "DeviceReset(Port Characteristics==>Baud:",
               Label(session, ROW_L, session.link.baudIndex), ")", "", PortErrorCode(error), 5);
      return false;
    }
    if (CommandWaitOk(session, "ATZ0\r") == LINK_ABORTED) {
      result = LINK_ABORTED;
      return true;
    }
    error = ConfigurePcPort(session, PORT_BAUD_CODE_19200, 0, 0);
    if (error != 0) {
      TraceOut(session, "DeviceReset(Port Characteristics==>Baud[2]:", "19200", ")", "",
               PortErrorCode(error), 5);
      return false;
    }
    result = AskForAdapter(session, kResetAttempts);
    if (result == LINK_FAILED && PortDeviceGone(port)) return true;
    return result != LINK_FAILED;
  });
  // A reset adapter runs at the first combination: 19200 baud, no parity, one stop bit.
  if (ended && result == LINK_OK) RememberCharacteristics(session.memory, Characteristics{});
  if (ended) return StatusOf(session, result);
  // No combination reached the adapter after its reset.
  TraceLine(session, "\r\n", LINK_OK, -1);
  return StatusOf(session, Outcome::kNoAdapter, LINK_FAILED);
}

int32_t DetectFirmwareInterface(AdapterSession& session) {
  const int32_t queried = DeviceCommand(session, ROW_I);
  if (queried != LINK_OK) return queried;

  const std::string versionReply = session.link.reply;
  const std::size_t length = std::strlen(session.link.reply);
  const char* version = length > kVersionOffset ? session.link.reply + kVersionOffset : "";
  int index = FIRMWARE_NEWEST;
  for (int i = 0; i < kFirmwareInterfaceCount; ++i) {
    if (std::strcmp(version, FirmwareInterfaces[i]) == 0) {
      index = i;
      break;
    }
  }
  // The newer build of SPP_03 is the one that knows the flow-control command.
  if (index == FIRMWARE_SPP_03 && CommandWaitOk(session, "ATC?\r") == LINK_OK) {
    index = FIRMWARE_SPP_03_NEW;
  }
  session.link.firmwareInterface = index;

  SetRowSupported(session, ROW_C, index > FIRMWARE_SPP_03);
  SetRowSupported(session, ROW_K, index > FIRMWARE_SPP_02);
  SetRowSupported(session, ROW_M, index > FIRMWARE_SPP_02);
  SetRowSupported(session, ROW_X, index > FIRMWARE_SPP_03_NEW);

  TraceOut(session, "Firmware interface used - Version: ", FirmwareInterfaces[index], "", "",
           LINK_OK, 0);
  if (session.readings != nullptr && !session.Aborted()) {
    session.readings->firmware = FirmwareFound{versionReply, FirmwareInterfaces[index]};
  }
  return LINK_OK;
}

int32_t ConnectToAdapter(AdapterSession& session) {
  const int port = session.port;
  TraceLine(session, "Connecting to device", LINK_OK, 0);
  int32_t result = FindPortCharacteristics(session);
  if (result != LINK_OK) {
    if (session.link.abortRequested) return LINK_ABORTED;
    // No reset can reach a device that has gone.
    if (PortDeviceGone(port)) return LINK_FAILED;
    TraceLine(session, "Connection Failed", LINK_OK, 0);
    TraceLine(session, "Attempting to reset device. This may take a while....", LINK_OK, 0);
    const OperationStatus reset = DeviceReset(session);
    if (!reset.Ok()) {
      if (session.link.abortRequested) return LINK_ABORTED;
      // Nobody could answer the advice (the input has ended): the search found no adapter and
      // nobody is there to reset one, which is no cancel.
      return reset.code == PROMPT_UNANSWERED ? LINK_NO_ADAPTER_UNANSWERED : result;
    }
    result = FindPortCharacteristics(session);
    if (result != LINK_OK) return session.link.abortRequested ? LINK_ABORTED : result;
  }

  result = DetectFirmwareInterface(session);
  if (result != LINK_OK) return result;

  char line[96];
  std::snprintf(line, sizeof line, "Connected at: Baudrate:%s Parity:%s Stopbits:%s",
                Label(session, ROW_L, session.link.baudIndex),
                Label(session, ROW_M, session.link.parityIndex),
                Label(session, ROW_K, session.link.stopBitsIndex));
  TraceLine(session, line, LINK_OK, 0);
  if (session.readings != nullptr && !session.Aborted()) {
    session.readings->link = LinkFound{Label(session, ROW_L, session.link.baudIndex),
                                       Label(session, ROW_M, session.link.parityIndex),
                                       Label(session, ROW_K, session.link.stopBitsIndex)};
  }
  return LINK_OK;
}
