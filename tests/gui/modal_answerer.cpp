// SPDX-License-Identifier: MIT
#include "modal_answerer.h"

#include <gtest/gtest.h>

namespace tarnwick::test {

ModalAnswerer::ModalAnswerer() {
  ComplainTo([](const std::string& problem) { ADD_FAILURE() << problem; });
}

void ClickChild(QWidget* dialog, const char* objectName) {
  if (!tarnwick::ClickChild(dialog, objectName)) {
    ADD_FAILURE() << "no button " << objectName << " in " << dialog->metaObject()->className();
  }
}

}  // namespace tarnwick::test
