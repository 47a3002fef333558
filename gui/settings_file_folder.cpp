// SPDX-License-Identifier: MIT
#include "settings_file_folder.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <string>

#include "documents_folder.h"
#include "status_codes.h"
#include "user_folders.h"

// The folder is filled on the first call: the documents folder, or the home folder when that
// lookup fails.
QString SettingsFileFolder::Current() {
  if (folder_.isEmpty()) {
    std::string folder;
    if (DocumentsFolder(&folder) != LINK_OK) folder = tarnwick::UserHomeFolder();
    folder_ = QFile::decodeName(QByteArray::fromStdString(folder));
  }
  return folder_;
}

// The folder comes from the file's absolute path, so a relative name resolves against the current
// directory.
void SettingsFileFolder::Used(const QString& file) { folder_ = QFileInfo(file).absolutePath(); }
