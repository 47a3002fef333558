// SPDX-License-Identifier: MIT
#include "program_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "adapter_operations.h"
#include "adapter_session.h"
#include "adapter_settings.h"
#include "console_output.h"
#include "console_session.h"
#include "console_signals.h"
#include "control_characters.h"
#include "json_report.h"
#include "link_establishment.h"
#include "read_back.h"
#include "settings_file.h"
#include "single_adapter_commands.h"

namespace {

// The chosen rows that the firmware found at the connection does not take.
void TellLeftOut(const AdapterSession& session, const ProgrammingRecord& programmed) {
  const int firmware = session.link.firmwareInterface;
  const char* interface = firmware >= 0 && firmware < kFirmwareInterfaceCount
                              ? FirmwareInterfaces[firmware]
                              : "unknown";
  for (int row = 0; row < kSettingRows; ++row) {
    if (!programmed.Unsupported(row)) continue;
    ConsoleTell(SettingName(row) + ": not sent, the adapter's firmware (" + interface +
                ") does not take it");
  }
}

void TellReadBack(const ReadBackReport& report) {
  if (report.Verified()) {
    ConsoleTell(report.rows.empty()
                    ? std::string("verified: nothing was programmed")
                    : "verified: " + std::to_string(report.rows.size()) +
                          (report.rows.size() == 1 ? " setting reads" : " settings read") +
                          " back as sent");
    return;
  }
  if (!report.answered)
    ConsoleTell("programmed but not verified: the adapter did not answer the read-back");
  for (const ReadBackRow& row : report.rows) {
    if (row.same) continue;
    const std::string head = SettingName(row.row) + ": sent " + VisibleText(row.sent);
    if (!report.answered) {
      ConsoleTell(head + ", not read");
    } else if (!row.read) {
      ConsoleTell(head + ", could not be read");
    } else {
      ConsoleTell(head + ", reads " + VisibleText(row.value));
    }
  }
}

bool TellRefusal(const std::string& text) {
  ConsoleTell(text);
  return false;
}

}  // namespace

bool IsProgramCommand(const char* word) {
  const AdapterOperation* row = FindOperation(word);
  return row != nullptr && row->op == Op::kProgram;
}

bool PrepareProgram(const LongOptions& options, const char* command, AdapterSession& session) {
  if ((options.verify || options.settings || options.settingsInclude) &&
      !IsProgramCommand(command)) {
    return TellRefusal("--verify, --settings and --settings-include go with the program command");
  }
  if (options.settingsInclude && !options.settings) {
    return TellRefusal("--settings-include goes with --settings FILE");
  }
  if (!options.settings) return true;

  SettingsInclude include;
  std::string error;
  if (options.settingsInclude && !ParseSettingsInclude(options.includeList, &include, &error)) {
    return TellRefusal(error);
  }
  const std::string shownPath = VisibleText(options.settingsFile);
  if (options.settingsFile.empty()) return TellRefusal("--settings needs a file name");
  std::vector<SettingsFileValue> values;
  SettingsFileProblem problem;
  if (!ReadSettingsFile(options.settingsFile, include, &values, &problem)) {
    return TellRefusal(shownPath + ": " +
                       (problem.member.empty() ? std::string() : problem.member + ": ") +
                       problem.reason);
  }
  ApplySettingsFile(values, session.settings);
  return true;
}

void RunProgramCommand(const char* word, AdapterSession& session, bool verify,
                       const ConsoleSignalScope& signals, OperationResult* result,
                       JsonReport* report) {
  OperationResult programmed;
  RunSingleAdapterCommand(word, session, &programmed);
  if (result != nullptr) *result = programmed;
  if (signals.Signal() != 0) return;
  TellLeftOut(session, programmed.programmed);
  if (!verify || !programmed.status.Ok()) return;

  ReadBackReport readBack;
  OperationStatus verified;
  {
    // Standard output stays the program's trace alone: the read-back's lines (debug lines only)
    // go to standard error, its raw text only with the traffic shown (-z5 and above).
    ConsoleOutput errorOutput(stderr, session.link.debugLevel >= 5);
    const ScopedFrontEnd use(session, &errorOutput);
    ConsoleSession console(session);
    verified = VerifyProgramming(session, programmed.programmed, &readBack);
  }
  if (result != nullptr) result->status = verified;
  if (signals.Signal() != 0 || verified.outcome == Outcome::kAborted ||
      verified.outcome == Outcome::kDeviceGone) {
    return;
  }
  if (report != nullptr) report->SetReadBack(readBack);
  TellReadBack(readBack);
}
