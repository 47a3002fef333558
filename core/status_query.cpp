// SPDX-License-Identifier: MIT
#include "status_query.h"

#include <cstring>
#include <string>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "command_exchange.h"
#include "control_characters.h"
#include "front_end.h"
#include "link_establishment.h"
#include "link_state.h"
#include "poll_wait.h"
#include "seralto.h"
#include "status_codes.h"
#include "trace.h"

namespace {

constexpr int64_t kRowPauseMs = 100;  // before each row's query

// Notes one row's reading for the caller and shows it to the front end, as the listing lists
// it.
void Note(AdapterSession& session, int row, bool read, int valueIndex) {
  const SettingReading reading{row, read, valueIndex, read ? session.link.reply : ""};
  ShowReading(session, reading);
  if (session.readings != nullptr) session.readings->settings.push_back(reading);
}

void ReportEnumerated(AdapterSession& session, int row) {
  const AdapterSetting& setting = session.settings[row];
  const char* reply = session.link.reply;
  // The reply as it may be printed: its control characters shown, not sent to the terminal.
  const std::string shown = VisibleText(reply);
  const char letter[2] = {setting.letter[0], '\0'};

  if (IsTextReply(reply)) {
    TraceLine(session, setting.label, LINK_OK, 0);
    TraceOut(session, letter, " Command. Received=> ", shown.c_str(), "", LINK_OK, 5);
    Note(session, row, true, 0);
    return;
  }
  const int index = DecodeEnumReply(session.settings, row, reply);
  if (index >= 0) {
    if (row == ROW_R) session.lastRole = reply[0] - '0';
    TraceOut(session, setting.label, setting.values[index].label, "", "", LINK_OK, 0);
    Note(session, row, true, index);
    return;
  }
  TraceOut(session, setting.label, "***Invalid Argument Read", "", "", LINK_OK, 0);
  TraceOut(session, letter, " Command. Received=> ", shown.c_str(), "", LINK_OK, 5);
  Note(session, row, true, setting.valueCount);
}

// The listing: connects, then reads and reports every readable row.
OperationStatus ListSettings(AdapterSession& session) {
  const int port = session.port;
  MonitorTraffic(session);
  const int32_t connected = ConnectToAdapter(session);
  if (connected != LINK_OK) return StatusOf(session, connected);

  for (int row = 0; row < kSettingRows; ++row) {
    if (session.link.abortRequested) return StatusOf(session, LINK_ABORTED);
    const AdapterSetting& setting = session.settings[row];
    if ((setting.flags & SETTING_READ) == 0) continue;
    if (row == ROW_O && session.lastRole != 0) continue;  // auto connection is a master's setting

    const int32_t read = ReadSettingRow(session, row);
    if (read == LINK_ABORTED) return StatusOf(session, LINK_ABORTED);
    if (read != LINK_OK) {
      TraceOut(session, setting.label, "***Could not read***", "", "", LINK_OK, 0);
      // Listed as not read where the line is shown: an aborted query lists nothing more.
      if (!session.Aborted()) Note(session, row, false, 0);
      // A device that has gone (a USB adapter pulled out) answers no later row either: end
      // with the failure instead of reporting a query that worked.
      if (PortDeviceGone(port)) return StatusOf(session, LINK_FAILED);
      continue;
    }
    switch (setting.flags & SETTING_KIND_MASK) {
      case KIND_ENUM: ReportEnumerated(session, row); break;
      case KIND_ADDRESS:
      case KIND_TEXT:
      case KIND_PIN:
        // What the adapter holds is printed with its control characters shown: a name or PIN
        // stored with an escape sequence must not drive the operator's terminal.
        TraceOut(session, setting.label, VisibleText(session.link.reply).c_str(), "", "", LINK_OK,
                 0);
        Note(session, row, true, 0);
        break;
      default: break;
    }
  }
  return {};
}

}  // namespace

int32_t ReadSettingRow(AdapterSession& session, int row) {
  if (PausePoll(session, kRowPauseMs) == LINK_ABORTED) return LINK_ABORTED;
  return DeviceCommand(session, row);
}

OperationResult QueryDevice(AdapterSession& session) {
  OperationResult result;
  const ScopedReadings note(session, &result.readings);
  result.status = ListSettings(session);
  return result;
}
