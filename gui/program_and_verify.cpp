// SPDX-License-Identifier: MIT
#include "program_and_verify.h"

#include <string>

#include "programming.h"
#include "programming_lines.h"
#include "read_back.h"
#include "trace.h"

namespace {

void Tell(AdapterSession& session, const std::string& line) {
  TraceLine(session, line.c_str(), 0, 0);
}

}  // namespace

OperationResult ProgramAndVerify(AdapterSession& session, bool verify) {
  OperationResult result = ProgramDevice(session);
  // The rows left out are told even when the programming failed.
  for (const std::string& line : LeftOutLines(result)) Tell(session, line);
  if (!verify || !result.status.Ok()) return result;

  ReadBackReport report;
  result.status = VerifyProgramming(session, result.programmed, &report);
  // After an abort or a lost device none of the read-back rows or summary is told.
  if (result.status.outcome == Outcome::kAborted || result.status.outcome == Outcome::kDeviceGone) {
    return result;
  }
  for (const ReadBackRow& row : report.rows) Tell(session, ReadBackRowLine(row, report.answered));
  const std::string summary = ReadBackSummary(report);
  if (!summary.empty()) Tell(session, summary);
  if (result.status.outcome == Outcome::kNotVerified) {
    std::string detail;
    // The differing lines are joined with newlines and no trailing one: two rows "a" and "b" give
    // "a\nb".
    for (const std::string& line : DifferingReadBackLines(report)) {
      if (!detail.empty()) detail += '\n';
      detail += line;
    }
    result.status.detail = detail;
  }
  return result;
}
