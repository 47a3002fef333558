// SPDX-License-Identifier: MIT
#include "read_back.h"

#include "ascii_case.h"
#include "command_exchange.h"
#include "link_establishment.h"
#include "seralto.h"
#include "status_codes.h"
#include "status_query.h"
#include "trace.h"
#include "value_rules.h"

namespace {

// The adapter after the last command: where the programming left the port, else wherever the
// search finds it. LINK_OK, LINK_NO_ADAPTER, LINK_ABORTED, or LINK_FAILED (the device has gone).
int32_t FindAdapterAgain(AdapterSession& session) {
  // Asks "AT" where the programming left the port before any search; an answer or an abort here
  // ends the lookup at once.
  const int32_t here = CommandWaitOk(session, "AT\r");
  if (here == LINK_OK || here == LINK_ABORTED) return here;
  // A device that has gone would fail at every characteristic, so the search is skipped and
  // LINK_FAILED is returned.
  if (PortDeviceGone(session.port)) return LINK_FAILED;
  return FindPortCharacteristics(session);
}

}  // namespace

// An unanswered read-back is never verified; an answered one with an empty row list is.
bool ReadBackReport::Verified() const {
  if (!answered) return false;
  for (const ReadBackRow& row : rows) {
    if (!row.same) return false;
  }
  return true;
}

ReadBackRow CompareReadBack(const AdapterSettings& settings, int row, const char* reply) {
  ReadBackRow result;
  result.row = row;
  // Out-of-table rows come back with row set and nothing else: read and same stay false.
  if (row < 0 || row >= kSettingRows) return result;
  const AdapterSetting& setting = settings[row];
  const bool enumerated = (setting.flags & SETTING_KIND_MASK) == KIND_ENUM;
  if (!enumerated) {
    result.sent = SettingText(settings, row);
  } else if (setting.values != nullptr && setting.current >= 0 &&
             setting.current < setting.valueCount) {
    result.sent = setting.values[setting.current].label;
  }
  // No reply: read and same stay false, so Verified() fails for this row.
  if (reply == nullptr) return result;

  result.read = true;
  result.value = reply;
  if (enumerated) {
    // As the status listing decodes it.
    if (IsTextReply(reply)) return result;
    const int index = DecodeEnumReply(settings, row, reply);
    // A reply that names no value keeps the raw reply as value and same false.
    if (index < 0) return result;
    result.value = setting.values[index].label;
    result.same = index == setting.current;
  } else if (row == ROW_D) {
    // The same 12 hexadecimal digits, in any letter case.
    result.same = CheckRemoteAddress(result.sent.c_str()) == ValueRule::kKept &&
                  CheckRemoteAddress(result.value.c_str()) == ValueRule::kKept &&
                  tarnwick::CompareIgnoringCase(result.sent.c_str(), result.value.c_str()) == 0;
  } else {
    // Name and PIN must match byte for byte.
    result.same = result.value == result.sent;
  }
  return result;
}

OperationStatus VerifyProgramming(AdapterSession& session, const ProgrammingRecord& programmed,
                                  ReadBackReport* report) {
  *report = {};
  // Nothing sent means Ok with an empty report and no traffic on the port.
  if (!programmed.AnySent()) return {};
  MonitorTraffic(session);

  const int32_t found = FindAdapterAgain(session);
  if (found == LINK_ABORTED || session.Aborted()) return StatusOf(session, LINK_ABORTED);
  if (found == LINK_FAILED) return StatusOf(session, LINK_FAILED);  // the device has gone
  // When the search finds no adapter, each sent row is still listed, unread, so the report cannot
  // verify.
  report->answered = found == LINK_OK;

  for (int row = 0; row < kSettingRows; ++row) {
    if (!programmed.Sent(row)) continue;
    if (!report->answered) {
      report->rows.push_back(CompareReadBack(session.settings, row, nullptr));
      continue;
    }
    const int32_t read = ReadSettingRow(session, row);
    if (read == LINK_ABORTED) return StatusOf(session, LINK_ABORTED);
    // A device that has gone answers no later row either.
    if (read != LINK_OK && PortDeviceGone(session.port)) return StatusOf(session, LINK_FAILED);
    report->rows.push_back(
        CompareReadBack(session.settings, row, read == LINK_OK ? session.link.reply : nullptr));
  }
  if (report->Verified()) return {};
  TraceLine(session, "Programmed settings not verified", LINK_FAILED, 5);
  // An abort during the reads turns the code into LINK_ABORTED.
  return StatusOf(session, Outcome::kNotVerified, session.Aborted() ? LINK_ABORTED : LINK_FAILED);
}
