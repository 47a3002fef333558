// SPDX-License-Identifier: MIT
// program_from_file.h - Program from File up to the programming: the file the operator picks,
// its refusal, the preview, and the file's values chosen in the table.
//
// Principles of operation
//   AskProgramFromFile offers a standard file dialog (settings files, *.json, first; in the
//   settings files' folder, settings_file_folder.h), reads the
//   file (ReadSettingsFileText) and its document (ParseSettingsDocument) before any port is opened.
//   A refused file is a message box whose text is the console's refusal line for it
//   (SettingsFileRefusal: the file, the member, the reason), and nothing more happens.
//   Otherwise the preview (program_from_file_dialog.h) shows what will be sent over the choices
//   the window holds; Program answers the values to choose and whether to verify.
//
//   ChooseFileValues then chooses them in the table as the console chooses a file's values
//   (ApplySettingsFile: a row already chosen keeps its value) and answers the rows it chose,
//   which the window then shows; a row the operator chose, typed into or clicked, is left as
//   it is.
//
// Index
//   FileProgramming                   what Program answered: the values, verify
//   AskProgramFromFile(parent, settings, folder)
//   ChooseFileValues(values, settings)   the values chosen (rows not chosen before)
#pragma once

#include <optional>
#include <vector>

#include "adapter_settings.h"
#include "settings_document.h"

class QWidget;

struct FileProgramming {
  std::vector<SettingsFileValue> values;
  bool verify = true;
};

class SettingsFileFolder;

// The file dialog (in folder, which then holds the file's folder), the file's refusal or the
// preview, owned by parent; nothing when the operator cancelled or the file was refused.
std::optional<FileProgramming> AskProgramFromFile(QWidget* parent, const AdapterSettings& settings,
                                                  SettingsFileFolder& folder);

// Chooses each value in settings where the row is not chosen yet; the values chosen.
std::vector<SettingsFileValue> ChooseFileValues(const std::vector<SettingsFileValue>& values,
                                                AdapterSettings& settings);
