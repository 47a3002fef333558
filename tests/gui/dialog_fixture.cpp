// SPDX-License-Identifier: MIT
#include "dialog_fixture.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <algorithm>

#include "multipair_store.h"

namespace tarnwick::test {

// The core is built with its port closed so that the dialog opens it; it exists before the dialog
// is made in the body.
DialogFixture::DialogFixture(std::initializer_list<tarnwick::SimAdapterConfig> adapters)
    : core(adapters, /*openPort=*/false) {
  dialog = std::make_unique<CTarnwickDlg>();
  dialog->show();
}

DialogFixture::~DialogFixture() { dialog.reset(); }

void DialogFixture::Click(int id) const {
  QPushButton* button = Button(id);
  // A missing button fails the test and returns from Click only, with the id in the message.
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

QList<int> DialogFixture::SelectedRadios() const {
  QList<int> selected;
  for (int id : AllRadioIds()) {
    if (Radio(id)->isChecked()) selected << id;
  }
  return selected;
}

QString DialogFixture::Status() const { return Control<QPlainTextEdit>(IDC_STATUS)->toPlainText(); }

void DialogFixture::ChooseCom(int com) const {
  // Items start with COM1 at index 0, so ChooseCom(3) picks index 2.
  Control<QComboBox>(IDC_COM_PORT)->setCurrentIndex(com - 1);
}

QList<int> AllRadioIds() {
  QList<int> ids;
  for (const RadioGroup& group : kRadioGroups) {
    for (int id = group.firstId; id <= group.lastId; ++id) ids << id;
  }
  // Sorting makes SelectedRadios report in identifier order, whatever the order of kRadioGroups.
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace tarnwick::test
