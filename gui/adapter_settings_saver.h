// SPDX-License-Identifier: MIT
// adapter_settings_saver.h - Save Adapter Settings...: what the last Get Adapter Info read,
// saved as a settings file the user picks.
//
// Principles of operation
//   The saver holds what a successful Get Adapter Info read and the port it read it on; the
//   controller hands it over (Remember) and takes it away again (Forget) as soon as it may no
//   longer describe the adapter on the chosen port: another operation starts, or the COM Port
//   field names another port. While it holds nothing, the menu item is off.
//
//   Save asks for the file in a standard save dialog ("Settings files (*.json)", the suffix
//   .json added when none is typed, overwriting only after the dialog asked), starting in the
//   settings files' folder (settings_file_folder.h: the folder used last in this run, at first
//   the user's documents folder). It writes the document of adapter_settings_file.h; success is one
//   line in the status window naming the file, a failure a box "Error saving the settings file"
//   with the file and the reason as its detail. The names are shown with their control characters
//   visible.
//
// Index
//   Remember(port, readings)   what Get Adapter Info read on port
//   Forget()                   drop it
//   HeldFor(port)              whether what is held was read on port (nothing: no port)
//   Save(form, folder)         the save dialog, the file, the report
#pragma once

#include <QString>
#include <optional>

#include "port_backend.h"
#include "status_readings.h"

class DialogForm;
class SettingsFileFolder;

class AdapterSettingsSaver {
 public:
  void Remember(const tarnwick::PortAddress& port, const StatusReadings& readings);
  void Forget() { held_.reset(); }
  bool HeldFor(const std::optional<tarnwick::PortAddress>& port) const;

  // Asks for the file over form, in folder, and writes it; nothing when nothing is held or the
  // user cancels. The report goes to form's status window, or a box.
  void Save(DialogForm& form, SettingsFileFolder& folder);

 private:
  struct Held {
    tarnwick::PortAddress port;
    StatusReadings readings;
  };
  std::optional<Held> held_;
};
