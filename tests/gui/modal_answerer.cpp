// SPDX-License-Identifier: MIT
#include "modal_answerer.h"

#include <gtest/gtest.h>

#include <QMessageBox>

namespace tarnwick::test {

ModalAnswerer::ModalAnswerer() {
  // ADD_FAILURE marks the running test failed without leaving it, so a stray box does not end the
  // rest of the test.
  ComplainTo([](const std::string& problem) { ADD_FAILURE() << problem; });
}

ModalAnswerer& ModalAnswerer::OkNotingDetail(QString* detail) {
  Then([this, detail](QWidget* widget) {
    // A widget that is no message box leaves *detail as it was.
    if (auto* box = qobject_cast<QMessageBox*>(widget)) *detail = box->detailedText();
    PressOn(widget, QMessageBox::Ok);
  });
  return *this;
}

void ClickChild(QWidget* dialog, const char* objectName) {
  if (!tarnwick::ClickChild(dialog, objectName)) {
    ADD_FAILURE() << "no button " << objectName << " in " << dialog->metaObject()->className();
  }
}

}  // namespace tarnwick::test
