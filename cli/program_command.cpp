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
#include "link_establishment.h"
#include "programming_lines.h"
#include "read_back.h"
#include "settings_document.h"
#include "single_adapter_commands.h"
#include "status_document.h"

namespace {

// Writes the refusal line and returns false, so each check in PrepareProgram can refuse in a
// single return statement.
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
  // The program-only options are refused first, before anything is read.
  if ((options.verify || options.settings || options.settingsInclude) &&
      !IsProgramCommand(command)) {
    return TellRefusal("--verify, --settings and --settings-include go with the program command");
  }
  // --settings-include without --settings is refused before the include list is parsed.
  if (options.settingsInclude && !options.settings) {
    return TellRefusal("--settings-include goes with --settings FILE");
  }
  if (!options.settings) return true;

  SettingsInclude include;
  std::string error;
  // The include list is parsed before the file is read, because reading the file depends on which
  // identifying members it selects.
  if (options.settingsInclude && !ParseSettingsInclude(options.includeList, &include, &error)) {
    return TellRefusal(error);
  }
  if (options.settingsFile.empty()) return TellRefusal("--settings needs a file name");
  std::vector<SettingsFileValue> values;
  SettingsFileProblem problem;
  if (!ReadSettingsFile(options.settingsFile, include, &values, &problem)) {
    return TellRefusal(SettingsFileRefusal(options.settingsFile, problem));
  }
  // Only after every check has passed are the file's values written into the session's settings
  // table.
  ApplySettingsFile(values, session.settings);
  return true;
}

void RunProgramCommand(const char* word, AdapterSession& session, bool verify,
                       const ConsoleSignalScope& signals, OperationResult* result,
                       StatusDocument* report) {
  OperationResult programmed;
  RunSingleAdapterCommand(word, session, &programmed);
  // The caller's result is filled before any check on signals, so an interrupted run still reports
  // how the program itself ended.
  if (result != nullptr) *result = programmed;
  if (signals.Signal() != 0) return;
  for (const std::string& line : LeftOutLines(programmed)) ConsoleTell(line);
  // The read-back runs only with --verify and only after a successful program.
  if (!verify || !programmed.status.Ok()) return;

  ReadBackReport readBack;
  OperationStatus verified;
  {
    // Standard output stays the program's trace alone: the read-back's lines (debug lines only)
    // go to standard error, its raw text only with the traffic shown (-z5 and above).
    ConsoleOutput errorOutput(stderr, session.link.debugLevel >= 5);
    // The front end is swapped only inside this block, and the scope restores the previous one
    // when the block ends, before any line is written to the console.
    const ScopedFrontEnd use(session, &errorOutput);
    ConsoleSession console(session);
    verified = VerifyProgramming(session, programmed.programmed, &readBack);
  }
  // From here on, the run's status is the verification outcome, not the program's.
  if (result != nullptr) result->status = verified;
  // After an interrupt, an abort or a vanished device, the read-back is not reported and no
  // differing lines are printed.
  if (signals.Signal() != 0 || verified.outcome == Outcome::kAborted ||
      verified.outcome == Outcome::kDeviceGone) {
    return;
  }
  if (report != nullptr) report->SetReadBack(readBack);
  for (const std::string& line : DifferingReadBackLines(readBack)) ConsoleTell(line);
}
