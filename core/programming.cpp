// SPDX-License-Identifier: MIT
#include "programming.h"

#include "adapter_session.h"
#include "adapter_settings.h"
#include "characteristics_memory.h"
#include "command_exchange.h"
#include "link_establishment.h"
#include "link_state.h"
#include "poll_wait.h"
#include "port_characteristics.h"
#include "seralto.h"
#include "status_codes.h"
#include "trace.h"

namespace {

constexpr int64_t kCommandPauseMs = 200;

// After a stop-bit, baud or parity command: the PC port follows the adapter. 0, or the
// library's error number.
int FollowWithPort(AdapterSession& session, int row) {
  const AdapterSetting& setting = session.settings[row];
  const char* what = nullptr;
  switch (row) {
    case ROW_K:
      session.link.stopBitsIndex = static_cast<uint16_t>(setting.current);
      what = "ProgramDevice(Port Characteristics==>Stopbit:";
      break;
    case ROW_L:
      session.link.baudIndex = setting.current;
      what = "ProgramDevice(Port Characteristics==>Baud:";
      break;
    case ROW_M:
      session.link.parityIndex = static_cast<uint16_t>(setting.current);
      what = "ProgramDevice(Port Characteristics==>Parity:";
      break;
    default: return 0;
  }
  // The adapter has acknowledged: it runs at these characteristics now, whether or not the PC
  // port can follow.
  RememberCharacteristics(session.memory, LinkCharacteristics(session.link));
  const int error = ConfigurePortFromLinkState(session);
  if (error != 0) {
    TraceOut(session, what, setting.values[setting.current].label, ")", "", PortErrorCode(error),
             5);
  }
  return error;
}

// Connects and sends every chosen row, noting each in *programmed.
OperationStatus ProgramRows(AdapterSession& session, ProgrammingRecord* programmed) {
  MonitorTraffic(session);
  const int32_t connected = ConnectToAdapter(session);
  if (connected != LINK_OK) {
    // Without a link nothing was programmed: the operation found no adapter to program.
    return StatusOf(session, Outcome::kNoAdapter, PROGRAM_NO_LINK, 0, CodeDetail(connected));
  }
  TraceLine(session, "Programming Device", LINK_OK, 0);

  constexpr uint32_t kSend = SETTING_CHOSEN | SETTING_WRITE;
  for (int row = 0; row < kSettingRows; ++row) {
    const AdapterSetting& setting = session.settings[row];
    if ((setting.flags & kSend) != kSend) {
      // Chosen, but switched off by the firmware found at the connection: left out.
      if ((setting.flags & SETTING_CHOSEN) != 0) programmed->NoteUnsupported(row);
      continue;
    }
    if (setting.values == nullptr || setting.current < 0 || setting.current >= setting.valueCount) {
      // A chosen row always names one of its values; refuse anything else instead of
      // reading outside the list.
      TraceOut(session, "Error sending command to adapter=>", setting.letter, "", "", LINK_FAILED,
               0);
      return StatusOf(session, session.Aborted() ? LINK_ABORTED : LINK_FAILED);
    }

    if (row == ROW_O) {
      TraceLine(session, "Validating adapter Role for autoconnect", LINK_OK, 0);
      const int32_t role = DeviceCommand(session, ROW_R);
      if (role != LINK_OK) {
        TraceLine(session, "Error getting ROLE for AUTOCONNECT", LINK_OK, 0);
        return StatusOf(session, role);
      }
      if (session.link.reply[0] != '0') {
        TraceLine(session, "Cannot set autoconnect mode in slave mode", LINK_OK, 0);
        continue;
      }
    }

    if (PausePoll(session, kCommandPauseMs) == LINK_ABORTED) return StatusOf(session, LINK_ABORTED);
    const SettingValue& value = setting.values[setting.current];
    const int32_t sent = SendCommand(session, value.code);
    if (sent != LINK_OK) {
      TraceOut(session, "ProgramDevice(SendCommand Error:", value.label, ")", "",
               PortErrorCode(sent), 5);
      TraceOut(session, "Error sending command to adapter=>", value.code, "", "", LINK_OK, 0);
      return StatusOf(session, sent);
    }
    programmed->NoteSent(row);
    const int error = FollowWithPort(session, row);
    // The port refused: the library's error number is the status and the OS error alike.
    if (error != 0) return StatusOf(session, Outcome::kFailed, error, error);
  }
  return {};
}

}  // namespace

OperationResult ProgramDevice(AdapterSession& session) {
  OperationResult result;
  const ScopedReadings note(session, &result.readings);
  result.status = ProgramRows(session, &result.programmed);
  return result;
}
