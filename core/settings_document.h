// SPDX-License-Identifier: MIT
// settings_document.h - a settings document (the status object that TarnwickCL --json PORT
// status writes and the dialog's Save Adapter Settings saves) read as values to program: what
// --settings FILE and the dialog's Program from File send.
//
// Principles of operation
//   TarnwickCL --json PORT status > golden.json writes a settings document: a JSON object whose
//   member "settings" holds one object per setting read, named as the status listing names
//   it, with the setting's "letter", its "value" (a label of the setting's table, or the text
//   of a name, PIN or address), for an enumerated setting its "code", and "bytes" where the
//   adapter's reply was no valid UTF-8 (json_text.h). Of such a document only this is read:
//   "settings", and "result" when it is there (a status run that did not succeed may have
//   listed a part of the settings only: such a file is refused). Every other member, and
//   every setting not named below, is ignored. A name, PIN or address is taken from "bytes"
//   when the entry has it, so that the adapter's very bytes are sent, never the report's
//   U+FFFD for them.
//
//   What is copied: role, flow control, discovery mode, stop bits, baud rate, parity, auto
//   connection, PIN and escape mode; the adapter name and the remote address only when
//   SettingsInclude asks for them, since they tell one unit from another. The firmware
//   version, the local address, echo and result codes are never copied (an adapter without
//   echo or without "OK" could not be talked to any more).
//
//   A file is refused whole, before anything is opened or sent, when it cannot be read, is no
//   regular file (a FIFO, a device), is larger than kSettingsFileMax, is not exactly one JSON
//   document (anything but white space after it; a NUL byte anywhere, which the parser would
//   take for the end), holds a number too large for a double (anywhere), holds a member twice
//   in one object (anywhere: nobody could tell which one counts), has a "formatVersion" other
//   than the one written here (kStatusFormatVersion; a document without one is read as this
//   format), is no settings document (no
//   "settings" object, or a "result" that is not {"exitStatus":<integer>,"meaning":<text>}),
//   or when a setting it copies holds a value outside its table, a name, PIN or address that
//   breaks the value rules (value_rules.h), a control character (also in the adapter's raw
//   "reply" beside a value listed with its control characters shown), "bytes" that are no
//   hexadecimal digits or not what the entry shows, or U+FFFD without "bytes". A setting that
//   is not copied is not looked at. The problem names the member in jq's notation
//   (.settings["Baudrate"].value) and the reason; text from the file in it is shown with its
//   control characters visible and cut short.
//
// Index
//   kSettingsFileMax                    the largest file read
//   SettingsInclude, ParseSettingsInclude(list)   "name,remote"
//   SettingsFileValue                   one row's value
//   SettingsFileProblem                 member and reason
//   ParseSettingsDocument(text, ...)    the values of a document's text
//   SettingsDocumentCopies(row, include)          whether a document's row is programmed
//   ReadSettingsFileText(path, text, problem)     a file's text, with the file refusals
//   ReadSettingsFile(path, ...)         the values of a file
//   SettingsFileRefusal(path, problem)  the refusal as both programs tell it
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

// Whether a document's row is one that is programmed from it (the name and the remote address
// only when include asks for them).
bool SettingsDocumentCopies(int row, const SettingsInclude& include);

// The text of the file at path, read only when it is a regular file and no more than
// kSettingsFileMax bytes are read of it; false with *problem otherwise.
bool ReadSettingsFileText(const std::string& path, std::string* text, SettingsFileProblem* problem);

// ParseSettingsDocument of the file at path, read only when it is a regular file and no more
// than kSettingsFileMax bytes are read of it.
bool ReadSettingsFile(const std::string& path, const SettingsInclude& include,
                      std::vector<SettingsFileValue>* values, SettingsFileProblem* problem);

// "FILE: MEMBER: REASON" (no member for the whole document), the file name shown with its
// control characters visible.
std::string SettingsFileRefusal(const std::string& path, const SettingsFileProblem& problem);

// Chooses each value in the table, except in a row already chosen: the options on the
// command line win over the file.
void ApplySettingsFile(const std::vector<SettingsFileValue>& values, AdapterSettings& settings);
