// SPDX-License-Identifier: MIT
// program_preview.h - what programming from a settings file will send, row by row, as the
// Program from File preview shows it.
//
// Principles of operation
//   The preview reads the document's text as the console's --settings reads a file
//   (ParseSettingsDocument, with the name and the remote address only when asked for), and
//   sets it beside what the operator chose in the window since the last programming. Those
//   choices win over the file, as options win on the command line (ApplySettingsFile): such a
//   row shows the window's value and the file's value that is not sent. A row the document
//   could program but does not hold is "not in the file"; the name and the remote address,
//   when not asked for, are "not copied". A document that is refused gives the console's
//   refusal line and no rows. Which rows the adapter's firmware cannot take is known only once
//   the adapter is found: the status window names them after the programming.
//
//   Texts from the file or the window are shown with their control characters as \xNN (the
//   file refuses them anyway); each byte of a name or PIN is the character of that code, as
//   the dialog's boxes show an adapter's bytes.
//
// Index
//   kChosenInWindowRule               the rule, in the preview's words
//   ProgramPreviewRow, ProgramPreview the rows, the values to choose, or the refusal
//   PreviewProgramFromFile(path, text, include, settings)
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "adapter_settings.h"
#include "settings_document.h"

inline constexpr char kChosenInWindowRule[] =
    "Settings you changed in the main window since the last programming win over the file: "
    "they are sent as the window shows them, and the file's value for them is not sent.";

struct ProgramPreviewRow {
  enum class Source {
    kFile,            // the file's value is sent
    kNotInFile,       // the file does not hold the row: nothing is sent for it
    kNotCopied,       // the name or remote address, not asked for: nothing is sent for it
    kChosenInWindow,  // the window's value is sent (and the file's, if any, is not)
  };
  int row = -1;
  Source source = Source::kFile;
  std::string setting;  // the setting's name, e.g. "Baudrate"
  std::string shown;    // e.g. "115200", "not in the file",
                        // "chosen in the window: 9600 (the file's 115200 is not sent)"
};

struct ProgramPreview {
  bool refused = false;
  std::string refusal;                    // SettingsFileRefusal(path, problem) when refused
  std::vector<SettingsFileValue> values;  // what the document gives to program
  std::vector<ProgramPreviewRow> rows;    // in table order; none when refused
};

// The preview of programming from the document text read from path, with include, over the
// choices of settings.
ProgramPreview PreviewProgramFromFile(const std::string& path, std::string_view text,
                                      const SettingsInclude& include,
                                      const AdapterSettings& settings);
