// SPDX-License-Identifier: MIT
// settings_file.h - --settings FILE: the settings that a status run's JSON object holds, as
// values to program.
//
// Principles of operation
//   TarnwickCL --json PORT status > golden.json writes a settings document: a JSON object whose
//   member "settings" holds one object per setting read, named as the status listing names
//   it, with the setting's "letter", its "value" (a label of the setting's table, or the text
//   of a name, PIN or address) and, for an enumerated setting, its "code". Of such a document
//   only this is read: "settings", and "result"."exitStatus" when it is there (a status run
//   that did not succeed may have listed a part of the settings only: such a file is
//   refused). Every other member, and every setting not named below, is ignored.
//
//   What is copied: role, flow control, discovery mode, stop bits, baud rate, parity, auto
//   connection, PIN and escape mode; the adapter name and the remote address only when
//   SettingsInclude asks for them, since they tell one unit from another. The firmware
//   version, the local address, echo and result codes are never copied (an adapter without
//   echo or without "OK" could not be talked to any more).
//
//   A file is refused whole, before anything is opened or sent, when it cannot be read, is no
//   regular file (a FIFO, a device), is larger than kSettingsFileMax, is not JSON, holds a
//   number too large for a double (anywhere), is no settings document, or when a setting it
//   copies holds a value outside its table, a name, PIN or address that breaks the value rules
//   (value_rules.h), or a control character (also
//   in the adapter's raw "reply" beside a value listed with its control characters shown). The
//   problem names the member in jq's notation (.settings["Baudrate"].value) and the reason;
//   text from the file in it is shown with its control characters visible and cut short.
//
// Index
//   kSettingsFileMax                    the largest file read
//   SettingsInclude, ParseSettingsInclude(list)   "name,remote"
//   SettingsFileValue                   one row's value
//   SettingsFileProblem                 member and reason
//   ParseSettingsDocument(text, ...)    the values of a document's text
//   ReadSettingsFile(path, ...)         the values of a file
//   ApplySettingsFile(values, settings) chosen in the table, except where an option chose
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "adapter_settings.h"

inline constexpr std::size_t kSettingsFileMax = 64 * 1024;

// What identifies a unit, copied only when asked (--settings-include name,remote).
struct SettingsInclude {
  bool name = false;
  bool remote = false;
};

// Adds the words of a comma-separated list ("name", "remote") to *include; false with *error
// for an empty list or another word.
bool ParseSettingsInclude(std::string_view list, SettingsInclude* include, std::string* error);

// One row to program: the index of its value (enumerated rows), or its text (rows D, N, P).
struct SettingsFileValue {
  int row = -1;
  int index = -1;
  std::string text;
};

struct SettingsFileProblem {
  std::string member;  // where in the document, e.g. .settings["Baudrate"].value; "" the whole
  std::string reason;
};

// The rows the document text gives to program, in table order; false with *problem when the
// document is refused (then *values is empty).
bool ParseSettingsDocument(std::string_view text, const SettingsInclude& include,
                           std::vector<SettingsFileValue>* values, SettingsFileProblem* problem);

// ParseSettingsDocument of the file at path, read only when it is a regular file and no more
// than kSettingsFileMax bytes are read of it.
bool ReadSettingsFile(const std::string& path, const SettingsInclude& include,
                      std::vector<SettingsFileValue>* values, SettingsFileProblem* problem);

// Chooses each value in the table, except in a row already chosen: the options on the
// command line win over the file.
void ApplySettingsFile(const std::vector<SettingsFileValue>& values, AdapterSettings& settings);
