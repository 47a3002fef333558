// SPDX-License-Identifier: MIT
// status_document.h - one run of an operation as a JSON object: what TarnwickCL --json writes,
// and the settings document the dialog saves after Get Adapter Info (the same bytes for the
// same adapter, "program" included, so that either program reads what the other saved).
//
// Principles of operation
//   A StatusDocument is built from the values the operation handed back (operation_result.h):
//   the characteristics the adapter was found at, the firmware interface with the version
//   reply it was read from, and every setting of the status listing, read or not. The trace
//   goes its own way (to standard error in that mode) and the report reads none of it. The
//   entry adds the port and the command, and at the end the exit status; Document() then
//   gives the object as one line of text:
//
//   {"program":"TarnwickCL","version":"1.4.0.0","formatVersion":1,
//    "port":{"word":"COM1","path":"/home/me/.config/seralto/com1","device":"/dev/ttyUSB0"},
//    "command":"status",
//    "characteristics":{"baudrate":"19200","parity":"NONE","stopbits":"One"},
//    "firmware":{"version":"...","interface":"v4.22"},
//    "settings":{"Role":{"letter":"R","value":"Slave","code":"R1"},
//                "Local Device Name":{"letter":"N","value":"Kitchen"}, ...},
//    "verify":null,
//    "result":{"exitStatus":0,"meaning":"success"}}
//
//   After program --verify, "verify" holds the read-back: whether every row reads back as
//   sent, whether the adapter answered at all, and each row programmed as sent and as read:
//
//   "verify":{"verified":false,"answered":true,
//             "settings":{"Baudrate":{"letter":"L","sent":"115200","read":"19200",
//                                     "same":false}, ...}}
//
//   "answered" is false when the adapter answered no "AT" after the programming, where the
//   port was left nor anywhere the search tried; no row was read then.
//
//   Members not known in a run (no port word read, no adapter found, nothing read, no
//   read-back) are null, and "settings" is then empty. A setting's value is as listed: a
//   control character from the adapter is shown as \xNN there, and the setting then keeps the
//   adapter's bytes in "reply". A reply that is no valid UTF-8 (or holds U+FFFD) is written
//   readable, each bad byte as U+FFFD, and exact in "bytes", as hexadecimal digits
//   (json_text.h), so that the document always parses and --settings can send the very bytes
//   back; a read-back row does the same with "sentBytes" and "readBytes".
//
// Index
//   SetPort(word, path, device) SetCommand(word)    what the entry knows
//   SetReadings(readings)       what the operation read (status_readings.h)
//   SetReadBack(readBack)       what program --verify read back
//   Document(exitStatus)        the object, one line ending in "\n"; the meaning of the exit
//                               status is outcome_texts.h's
#pragma once

#include <optional>
#include <string>

#include "read_back.h"
#include "status_readings.h"

class StatusDocument {
 public:
  void SetPort(const std::string& word, const std::string& path, const std::string& device);
  void SetCommand(const std::string& word) { command_ = word; }
  // What the operation read: where it found the adapter, its firmware, the settings listed.
  void SetReadings(const StatusReadings& readings) { readings_ = readings; }
  // The read-back of program --verify.
  void SetReadBack(const ReadBackReport& readBack) { readBack_ = readBack; }
  std::string Document(int exitStatus) const;

 private:
  bool havePort_ = false;
  std::string portWord_, portPath_, portDevice_;
  std::string command_;
  StatusReadings readings_;
  std::optional<ReadBackReport> readBack_;
};

// The shape of the object (its "formatVersion"): raised when a member is removed or renamed, or
// its type or meaning changes; a new member leaves it as it is. docs/schema/ describes it.
inline constexpr int kStatusFormatVersion = 1;
