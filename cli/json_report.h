// SPDX-License-Identifier: MIT
// json_report.h - one run of TarnwickCL as a JSON object, for --json.
//
// Principles of operation
//   A JsonReport stands between the core and the console's own front end: every line passes
//   on unchanged (to standard error in that mode), and the report notes what the lines and
//   the status query's values tell: the characteristics the adapter was found at (the
//   "Connected at:" line), the firmware interface (the "Firmware interface used" line) with
//   the version reply it was read from, and every setting of the status listing (ShowSetting,
//   and the "***Could not read***" lines). The entry adds the port and the command, and at
//   the end the exit status; Document() then gives the object as one line of text:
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
//   JsonReport(next)            passes everything on to next
//   Follow(session)             the session whose replies it reads
//   SetPort(word, path, device) SetCommand(word)    what the entry knows
//   SetReadBack(readBack)       what program --verify read back
//   Document(exitStatus)        the object, one line ending in "\n"
//   ExitStatusMeaning(status)   the words for an exit status (exit_status.h)
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "adapter_session.h"
#include "front_end.h"
#include "read_back.h"

class JsonReport final : public FrontEnd {
 public:
  explicit JsonReport(FrontEnd& next) : next_(next) {}

  // The session whose replies the report reads (the version reply, a setting's reply).
  void Follow(const AdapterSession& session) { session_ = &session; }

  void Output(const char* text, bool raw) override;
  void PumpMessages() override { next_.PumpMessages(); }
  void ShowSetting(int valueIndex, int row) override;

  void SetPort(const std::string& word, const std::string& path, const std::string& device);
  void SetCommand(const std::string& word) { command_ = word; }
  // The read-back of program --verify.
  void SetReadBack(const ReadBackReport& readBack) { readBack_ = readBack; }
  std::string Document(int exitStatus) const;

 private:
  struct Setting {
    int row;
    std::string value;
    std::string code;   // the value's command code, for a value decoded from the reply
    std::string reply;  // the adapter's reply, when it named no value or the value shows it
                        // otherwise
    std::string shown;  // the reply that value or reply show ("" for a label the reply named)
  };
  void NoteSetting(Setting setting);

  std::string Reply() const;

  FrontEnd& next_;
  const AdapterSession* session_ = nullptr;
  bool havePort_ = false;
  std::string portWord_, portPath_, portDevice_;
  std::string command_;
  bool connected_ = false;
  std::string baud_, parity_, stopBits_;
  bool haveFirmware_ = false;
  std::string version_, interface_;
  std::vector<Setting> settings_;
  std::optional<ReadBackReport> readBack_;
};

const char* ExitStatusMeaning(int status);

// The shape of the object (its "formatVersion"): raised when a member is removed or renamed, or
// its type or meaning changes; a new member leaves it as it is. docs/schema/ describes it.
inline constexpr int kStatusFormatVersion = 1;
