// SPDX-License-Identifier: MIT
// read_back.h - reading the programmed settings back and comparing them with what was sent.
//
// Principles of operation
//   An adapter that acknowledges a setting with "OK" may still keep its old value (a full or
//   worn-out memory, firmware that takes the command but not the value). VerifyProgramming
//   runs after ProgramDevice on the same open port and asks the adapter for every row that the
//   programming sent (the record ProgramDevice returned), with the status query's own reads:
//   the 100 ms pause, then DeviceCommand for the row's letter. Each reply is compared with the
//   value sent (CompareReadBack): an enumerated row by the value its reply names, the remote
//   address by its 12 hexadecimal digits in any letter case, the name and the PIN byte for
//   byte.
//
//   A stop-bit, baud or parity command has moved the adapter, and the PC port with it, to
//   new characteristics; an adapter that kept its old ones no longer answers there. So the
//   read-back first asks "AT" where the programming left the port and, when nothing answers,
//   searches the characteristics as every operation does (FindPortCharacteristics: where the
//   adapter answered last first, then the fixed order). It writes no line at level 0: the
//   front end reports the comparison in its own way, and the trace keeps only debug lines.
//
//   The outcome is made here: when a row differs, could not be read, or the adapter did not
//   answer at all, the status is Outcome::kNotVerified with the code LINK_FAILED.
//
// Index
//   ReadBackRow                       one row as sent and as read
//   ReadBackReport                    every row the programming sent; Verified()
//   CompareReadBack(settings, row, reply)   one row's comparison (reply nullptr: not read)
//   VerifyProgramming(session, report)      the read-back on the session's open port
#pragma once

#include <string>
#include <vector>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "operation_status.h"
#include "programming_record.h"

struct ReadBackRow {
  int row = -1;
  std::string sent;   // the value sent: a label (e.g. "115200"), or the text of row D, N or P
  bool read = false;  // whether the adapter answered the row's query
  std::string value;  // what the reply names: a label, or else the reply as received
  bool same = false;  // whether the adapter holds what was sent
};

struct ReadBackReport {
  std::vector<ReadBackRow> rows;  // in table order
  bool answered = true;           // false when the adapter did not answer the read-back at all

  bool Verified() const;
};

// The comparison of one row whose value the settings table holds (the row's current value, or
// its command buffer's text) with the reply to its query; reply nullptr when it was not read.
ReadBackRow CompareReadBack(const AdapterSettings& settings, int row, const char* reply);

// Reads back every row that programmed (ProgramDevice's record) says was sent, on the session's
// open port, and fills *report. Ok when every row holds what was sent (also when nothing was sent);
// kNotVerified (LINK_FAILED) otherwise; kDeviceGone (LINK_FAILED) when the device has gone;
// kAborted (LINK_ABORTED) when the operator aborted.
OperationStatus VerifyProgramming(AdapterSession& session, const ProgrammingRecord& programmed,
                                  ReadBackReport* report);
