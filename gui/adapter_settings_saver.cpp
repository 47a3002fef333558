// SPDX-License-Identifier: MIT
#include "adapter_settings_saver.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <string>

#include "adapter_settings_file.h"
#include "control_characters.h"
#include "dialog_form.h"
#include "documents_folder.h"
#include "message_box.h"
#include "status_codes.h"
#include "user_folders.h"

namespace {

// The user's documents folder, else the home folder.
QString FirstFolder() {
  std::string folder;
  if (DocumentsFolder(&folder) != LINK_OK) folder = tarnwick::UserHomeFolder();
  return QFile::decodeName(QByteArray::fromStdString(folder));
}

// A file name as the status window and the boxes show it: control characters as \xNN.
QString Shown(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(VisibleText(path)));
}

}  // namespace

void AdapterSettingsSaver::Remember(const tarnwick::PortAddress& port,
                                    const StatusReadings& readings) {
  held_ = Held{port, readings};
}

bool AdapterSettingsSaver::HeldFor(const std::optional<tarnwick::PortAddress>& port) const {
  return held_ && port && held_->port.com == port->com && held_->port.path == port->path;
}

void AdapterSettingsSaver::Save(DialogForm& form) {
  if (!held_) return;
  if (folder_.isEmpty()) folder_ = FirstFolder();
  QFileDialog dialog(&form, QStringLiteral("Save Adapter Settings"), folder_,
                     QStringLiteral("Settings files (*.json)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("json"));
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || !held_) return;
  folder_ = QFileInfo(chosen.first()).absolutePath();

  const std::string path = QFile::encodeName(chosen.first()).toStdString();
  std::string reason;
  if (!WriteAdapterSettingsFile(path, AdapterSettingsDocument(held_->port, held_->readings),
                                &reason)) {
    ShowMessage(QStringLiteral("Error saving the settings file"), Shown(path + ": " + reason));
    return;
  }
  form.AppendStatus(QStringLiteral("Adapter settings saved to ") + Shown(path), false);
}
