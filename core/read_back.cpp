// SPDX-License-Identifier: MIT
#include "read_back.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "command_exchange.h"
#include "link_establishment.h"
#include "poll_wait.h"
#include "seralto.h"
#include "status_codes.h"
#include "trace.h"
#include "value_rules.h"

namespace {

constexpr int64_t kRowPauseMs = 100;  // the status query's pause before each row

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two remote addresses: the same 12 hexadecimal digits, in any letter case.
bool SameAddress(std::string_view sent, std::string_view read) {
  if (sent.size() != kRemoteAddressDigits || read.size() != sent.size()) return false;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const auto a = static_cast<unsigned char>(sent[i]);
    const auto b = static_cast<unsigned char>(read[i]);
    if (std::isxdigit(a) == 0 || std::isxdigit(b) == 0 || std::tolower(a) != std::tolower(b)) {
      return false;
    }
  }
  return true;
}

// The adapter after the last command: where the programming left the port, else wherever the
// search finds it. LINK_OK, LINK_NO_ADAPTER, LINK_ABORTED, or LINK_FAILED (the device has gone).
int32_t FindAdapterAgain(AdapterSession& session) {
  const int32_t here = CommandWaitOk(session, "AT\r");
  if (here == LINK_OK || here == LINK_ABORTED) return here;
  if (PortDeviceGone(session.port)) return LINK_FAILED;
  return FindPortCharacteristics(session);
}

}  // namespace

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
  if (row < 0 || row >= kSettingRows) return result;
  const AdapterSetting& setting = settings[row];
  const bool enumerated = (setting.flags & SETTING_KIND_MASK) == KIND_ENUM;
  if (!enumerated) {
    result.sent = SettingText(settings, row);
  } else if (setting.values != nullptr && setting.current >= 0 &&
             setting.current < setting.valueCount) {
    result.sent = setting.values[setting.current].label;
  }
  if (reply == nullptr) return result;

  result.read = true;
  result.value = reply;
  if (enumerated) {
    // As the status listing decodes it: a longer text that does not start with a digit (such
    // as ERROR) names no value.
    if (!IsDigit(reply[0]) && std::strlen(reply) > 1) return result;
    const int index = DecodeEnumReply(settings, row, reply);
    if (index < 0) return result;
    result.value = setting.values[index].label;
    result.same = index == setting.current;
  } else if (row == ROW_D) {
    result.same = SameAddress(result.sent, result.value);
  } else {
    result.same = result.value == result.sent;
  }
  return result;
}

OperationStatus VerifyProgramming(AdapterSession& session, ReadBackReport* report) {
  *report = {};
  if (!session.programmed.AnySent()) return {};
  MonitorTraffic(session);

  const int32_t found = FindAdapterAgain(session);
  if (found == LINK_ABORTED || session.Aborted()) return StatusOf(session, LINK_ABORTED);
  if (PortDeviceGone(session.port)) return StatusOf(session, LINK_FAILED);
  report->answered = found == LINK_OK;

  for (int row = 0; row < kSettingRows; ++row) {
    if (!session.programmed.Sent(row)) continue;
    if (!report->answered) {
      report->rows.push_back(CompareReadBack(session.settings, row, nullptr));
      continue;
    }
    if (PausePoll(session, kRowPauseMs) == LINK_ABORTED) return StatusOf(session, LINK_ABORTED);
    const int32_t read = DeviceCommand(session, row);
    if (read == LINK_ABORTED) return StatusOf(session, LINK_ABORTED);
    // A device that has gone answers no later row either.
    if (read != LINK_OK && PortDeviceGone(session.port)) return StatusOf(session, LINK_FAILED);
    report->rows.push_back(
        CompareReadBack(session.settings, row, read == LINK_OK ? session.link.reply : nullptr));
  }
  if (report->Verified()) return {};
  return StatusOf(session, Outcome::kNotVerified,
                  TraceLine(session, "Programmed settings not verified", LINK_FAILED, 5));
}
