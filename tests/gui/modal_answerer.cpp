// SPDX-License-Identifier: MIT
#include "modal_answerer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

namespace tarnwick::test {

ModalAnswerer::ModalAnswerer() {
  ComplainTo([](const std::string& problem) { ADD_FAILURE() << problem; });
}

ModalAnswerer& ModalAnswerer::OkNotingDetail(QString* detail) {
  Then([detail](QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    QAbstractButton* ok = box != nullptr ? box->button(QMessageBox::Ok) : nullptr;
    if (ok == nullptr) {
      ADD_FAILURE() << "no message box with an OK button: " << widget->metaObject()->className();
      PressEscape(widget);
      return;
    }
    *detail = box->detailedText();
    ok->click();
  });
  return *this;
}

void ClickChild(QWidget* dialog, const char* objectName) {
  if (!tarnwick::ClickChild(dialog, objectName)) {
    ADD_FAILURE() << "no button " << objectName << " in " << dialog->metaObject()->className();
  }
}

}  // namespace tarnwick::test
