// SPDX-License-Identifier: MIT
#include "adapter_settings_saver.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>
#include <string>

#include "adapter_settings_file.h"
#include "control_characters.h"
#include "dialog_form.h"
#include "message_box.h"
#include "settings_file_folder.h"

namespace {

// A file name as the status window and the boxes show it: control characters as \xNN.
QString Shown(const std::string& path) {
  // VisibleText works on the path's bytes; decodeName turns them back into a QString in the
  // file-name encoding.
  return QFile::decodeName(QByteArray::fromStdString(VisibleText(path)));
}

}  // namespace

void AdapterSettingsSaver::Remember(const tarnwick::PortAddress& port,
                                    const StatusReadings& readings) {
  held_ = Held{port, readings};
}

bool AdapterSettingsSaver::HeldFor(const std::optional<tarnwick::PortAddress>& port) const {
  // Both the COM number and the path must match. Nothing held, or a field that names no port
  // (nullopt), gives false.
  return held_ && port && held_->port.com == port->com && held_->port.path == port->path;
}

void AdapterSettingsSaver::Save(DialogForm& form, SettingsFileFolder& folder) {
  if (!held_) return;
  QFileDialog dialog(&form, QStringLiteral("Save Adapter Settings"), folder.Current(),
                     QStringLiteral("Settings files (*.json)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("json"));
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList chosen = dialog.selectedFiles();
  // held_ is tested again because the modal dialog runs the event loop, and what was held may have
  // been dropped meanwhile.
  if (chosen.isEmpty() || !held_) return;
  // The folder is remembered before the write, so after a failed write the next dialog still opens
  // there.
  folder.Used(chosen.first());

  // The chosen name is turned into the system's bytes for the file store.
  const std::string path = QFile::encodeName(chosen.first()).toStdString();
  std::string reason;
  if (!WriteAdapterSettingsFile(path, AdapterSettingsDocument(held_->port, held_->readings),
                                &reason)) {
    ShowMessage(QStringLiteral("Error saving the settings file"), Shown(path + ": " + reason));
    return;
  }
  form.AppendStatus(QStringLiteral("Adapter settings saved to ") + Shown(path), false);
}
