// SPDX-License-Identifier: MIT
// programming_lines.h - what a programming left out and what its read-back found, in the words
// both programs use.
//
// A chosen row that the adapter's firmware does not take is not sent, and is named:
//   "Escape Mode: not sent, the adapter's firmware (v4.12) does not take it"
// The read-back (read_back.h) is told by a summary line and a line for each row; a row whose
// value the adapter holds is "Baudrate: 115200, verified", one that differs names both values
// ("PIN: sent 9876, reads 1234"), or says that it could not be read. The values are shown as
// the status listing shows text from an adapter: a control character as \xNN.
//
// Index
//   LeftOutLines(programmed)          the chosen rows the firmware found does not take
//   ReadBackSummary(report)           "verified: ...", "programmed but not verified: ..." or ""
//   ReadBackRowLine(row, answered)    one row of the read-back
//   DifferingReadBackLines(report)    the summary, if any, then each row that is not as sent
#pragma once

#include <string>
#include <vector>

#include "operation_result.h"
#include "read_back.h"

std::vector<std::string> LeftOutLines(const OperationResult& programmed);

// The line that sums up the read-back: every row verified (or nothing programmed), or the
// adapter answered none of it; "" when some rows differ (their lines tell it).
std::string ReadBackSummary(const ReadBackReport& report);

// answered: whether the adapter answered the read-back at all (no row was read otherwise).
std::string ReadBackRowLine(const ReadBackRow& row, bool answered);

std::vector<std::string> DifferingReadBackLines(const ReadBackReport& report);
