// SPDX-License-Identifier: MIT
#include "program_from_file.h"

#include <QFile>
#include <QFileDialog>
#include <string>

#include "message_box.h"
#include "program_from_file_dialog.h"
#include "program_preview.h"
#include "settings_file_folder.h"

std::optional<FileProgramming> AskProgramFromFile(QWidget* parent, const AdapterSettings& settings,
                                                  SettingsFileFolder& folder) {
  const QString picked =
      QFileDialog::getOpenFileName(parent, QStringLiteral("Program from File"), folder.Current(),
                                   QStringLiteral("Settings files (*.json);;All files (*)"));
  // An empty name means the operator cancelled the file dialog.
  if (picked.isEmpty()) return std::nullopt;
  // The folder is remembered before the file is read, so a refused file still moves it.
  folder.Used(picked);

  // The file's name as the system knows it: the refusal names it as the console does.
  const std::string path = QFile::encodeName(picked).toStdString();
  std::string text;
  SettingsFileProblem problem;
  if (!ReadSettingsFileText(path, &text, &problem)) {
    ShowMessage(QString::fromLocal8Bit(SettingsFileRefusal(path, problem)));
    return std::nullopt;
  }
  // The first preview uses the default include (neither name nor remote copied); a refusal there
  // ends everything before the preview dialog is built.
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
  // A preview with nothing to program is treated like Cancel.
  if (preview.exec() != QDialog::Accepted || preview.Values().empty()) return std::nullopt;
  return FileProgramming{preview.Values(), preview.Verify()};
}

std::vector<SettingsFileValue> ChooseFileValues(const std::vector<SettingsFileValue>& values,
                                                AdapterSettings& settings) {
  std::vector<SettingsFileValue> chosen;
  for (const SettingsFileValue& value : values) {
    // The chosen marks are tested before ApplySettingsFile changes settings, so only rows not
    // chosen beforehand are answered.
    if (!IsSettingChosen(settings, value.row)) chosen.push_back(value);
  }
  ApplySettingsFile(values, settings);
  return chosen;
}
