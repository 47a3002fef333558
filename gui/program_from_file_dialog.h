// SPDX-License-Identifier: MIT
// program_from_file_dialog.h - ProgramFromFileDialog, the preview of Program from File: what
// will be sent from a settings file, and the choices that go with it.
//
// The dialog lists each setting a settings file can program with what will be sent for it
// (program_preview.h): the file's value, "not in the file", "not copied", or the value chosen
// in the main window, which wins over the file's. It says that rule in plain words, and that
// the settings the adapter's firmware cannot take are named in the status window afterwards.
// Two check boxes copy the adapter name and the remote address too (off at first); ticking one
// reads the same text again with them, and a refusal then shows in the dialog instead of the
// rows and disables Program. "Verify after programming" (on at first) reads every setting sent
// back afterwards. Program (the default button) accepts, Cancel rejects.
//
// The dialog knows no session: it asks the function it is given for the preview.
//
// Object names for tests and tools: "file", "rows" (a tree of two columns), "refusal", "rule",
// "copyName", "copyRemote", "verify", "program", "cancel".
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "program_preview.h"
#include "settings_document.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class ProgramFromFileDialog : public QDialog {
  Q_OBJECT

 public:
  using Previewer = std::function<ProgramPreview(const SettingsInclude& include)>;

  // fileName: the file's path (the dialog shows its name, the path in a tooltip); previewer gives
  // the preview for the boxes' include. Owned by parent (the main dialog).
  ProgramFromFileDialog(const QString& fileName, Previewer previewer, QWidget* parent = nullptr);

  SettingsInclude Include() const;
  bool Verify() const;
  // What the file gives to program with the boxes as they are (empty when refused).
  const std::vector<SettingsFileValue>& Values() const { return preview_.values; }

 private:
  void Refresh();

  Previewer previewer_;
  ProgramPreview preview_;
  QTreeWidget* rows_ = nullptr;
  QLabel* refusal_ = nullptr;
  QCheckBox* copyName_ = nullptr;
  QCheckBox* copyRemote_ = nullptr;
  QCheckBox* verify_ = nullptr;
  QPushButton* program_ = nullptr;
};
