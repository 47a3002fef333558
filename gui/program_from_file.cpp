// SPDX-License-Identifier: MIT
#include "program_from_file.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <string>

#include "message_box.h"
#include "program_from_file_dialog.h"
#include "program_preview.h"

std::optional<FileProgramming> ProgramFromFile::Ask(QWidget* parent,
                                                    const AdapterSettings& settings) {
  if (folder_.isEmpty()) {
    // The Documents folder where there is one, else the home folder.
    folder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder_).isDir()) folder_ = QDir::homePath();
  }
  const QString picked =
      QFileDialog::getOpenFileName(parent, QStringLiteral("Program from File"), folder_,
                                   QStringLiteral("Settings files (*.json);;All files (*)"));
  if (picked.isEmpty()) return std::nullopt;
  folder_ = QFileInfo(picked).absolutePath();

  // The file's name as the system knows it: the refusal names it as the console does.
  const std::string path = QFile::encodeName(picked).toStdString();
  std::string text;
  SettingsFileProblem problem;
  if (!ReadSettingsFileText(path, &text, &problem)) {
    ShowMessage(QString::fromLocal8Bit(SettingsFileRefusal(path, problem)));
    return std::nullopt;
  }
  const ProgramPreview first = PreviewProgramFromFile(path, text, SettingsInclude{}, settings);
  if (first.refused) {
    ShowMessage(QString::fromLocal8Bit(first.refusal));
    return std::nullopt;
  }

  ProgramFromFileDialog preview(
      picked,
      [&](const SettingsInclude& include) {
        return PreviewProgramFromFile(path, text, include, settings);
      },
      parent);
  if (preview.exec() != QDialog::Accepted || preview.Values().empty()) return std::nullopt;
  return FileProgramming{preview.Values(), preview.Verify()};
}

std::vector<SettingsFileValue> ChooseFileValues(const std::vector<SettingsFileValue>& values,
                                                AdapterSettings& settings) {
  std::vector<SettingsFileValue> chosen;
  for (const SettingsFileValue& value : values) {
    if (!IsSettingChosen(settings, value.row)) chosen.push_back(value);
  }
  ApplySettingsFile(values, settings);
  return chosen;
}
