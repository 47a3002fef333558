// SPDX-License-Identifier: MIT
// settings_file_folder.h - where the dialog's file dialogs for settings files open.
//
// Save Adapter Settings and Program from File share one folder for the run: the folder of the
// settings file saved or picked last, and before any the user's documents folder (the one
// MultiPair.ini lives in, documents_folder.h), else the home folder. A golden adapter's file
// saved by one command is thus where the other looks first.
//
// Index
//   SettingsFileFolder::Current()   the folder a file dialog opens in
//   SettingsFileFolder::Used(file)  a file was saved or picked: its folder from now on
#pragma once

#include <QString>

class SettingsFileFolder {
 public:
  QString Current();
  void Used(const QString& file);

 private:
  QString folder_;  // empty before the first file
};
