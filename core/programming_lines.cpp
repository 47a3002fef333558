// SPDX-License-Identifier: MIT
#include "programming_lines.h"

#include "adapter_settings.h"
#include "control_characters.h"

std::vector<std::string> LeftOutLines(const OperationResult& programmed) {
  // When no firmware was read, the line names "unknown" as the firmware.
  const std::string interface =
      programmed.readings.firmware ? programmed.readings.firmware->interface : "unknown";
  std::vector<std::string> lines;
  for (int row = 0; row < kSettingRows; ++row) {
    // Only rows noted as unsupported give a line; rows sent or never chosen give none.
    if (!programmed.programmed.Unsupported(row)) continue;
    lines.push_back(SettingName(row) + ": not sent, the adapter's firmware (" + interface +
                    ") does not take it");
  }
  return lines;
}

std::string ReadBackSummary(const ReadBackReport& report) {
  if (report.Verified()) {
    if (report.rows.empty()) return "verified: nothing was programmed";
    // The wording follows the count: one row gives "verified: 1 setting reads back", and two give
    // "verified: 2 settings read back".
    return "verified: " + std::to_string(report.rows.size()) +
           (report.rows.size() == 1 ? " setting reads" : " settings read") + " back as sent";
  }
  if (!report.answered)
    return "programmed but not verified: the adapter did not answer the read-back";
  // In the remaining case the adapter answered but some rows differ, and DifferingReadBackLines
  // lists those rows instead.
  return "";
}

std::string ReadBackRowLine(const ReadBackRow& row, bool answered) {
  // The cases are tested in order: verified, then no answer at all, then this row unread, and only
  // then the two differing values.
  if (row.same) return SettingName(row.row) + ": " + VisibleText(row.sent) + ", verified";
  const std::string head = SettingName(row.row) + ": sent " + VisibleText(row.sent);
  if (!answered) return head + ", not read";
  if (!row.read) return head + ", could not be read";
  return head + ", reads " + VisibleText(row.value);
}

std::vector<std::string> DifferingReadBackLines(const ReadBackReport& report) {
  std::vector<std::string> lines;
  const std::string summary = ReadBackSummary(report);
  if (!summary.empty()) lines.push_back(summary);
  // A verified report needs no row lines, so only its summary is returned.
  if (report.Verified()) return lines;
  for (const ReadBackRow& row : report.rows) {
    if (!row.same) lines.push_back(ReadBackRowLine(row, report.answered));
  }
  return lines;
}
