// SPDX-License-Identifier: MIT
// status_readings.h - what an operation read from the adapter, handed back with its status.
//
// Every operation connects to the adapter first: where it answered (the serial characteristics,
// as the "Connected at:" line words them) and the firmware interface with the version reply it
// was taken from are noted there. The status query adds each row it read: the value its reply
// names and the reply itself, or that the row could not be read. The front ends render these
// values (the dialog's controls, the console's JSON report); nothing of it is read back from
// the trace or from the session's last reply.
//
// Index
//   LinkFound        the characteristics the adapter answered at
//   FirmwareFound    the version reply and the firmware interface taken from it
//   SettingReading   one row of the status listing
//   StatusReadings   all of it; Setting(row)
#pragma once

#include <optional>
#include <string>
#include <vector>

struct LinkFound {
  std::string baudrate;  // a label of row L, e.g. "19200"
  std::string parity;    // a label of row M
  std::string stopBits;  // a label of row K
};

struct FirmwareFound {
  std::string version;    // the adapter's reply to the version query
  std::string interface;  // the firmware interface taken from it, e.g. "v4.22"
};

struct SettingReading {
  int row = -1;
  bool read = false;   // false: the row's query was not answered ("***Could not read***")
  int valueIndex = 0;  // an enumerated row: the value the reply names, the row's valueCount
                       // for none; 0 for a text row
  std::string reply;   // the adapter's reply as received
};

struct StatusReadings {
  std::optional<LinkFound> link;          // the last connection's, if one was made
  std::optional<FirmwareFound> firmware;  // the last connection's, if one was made
  std::vector<SettingReading> settings;   // in the order they were read

  // The reading of row, nullptr when the row was not listed.
  const SettingReading* Setting(int row) const {
    for (const SettingReading& s : settings) {
      if (s.row == row) return &s;
    }
    return nullptr;
  }
};
