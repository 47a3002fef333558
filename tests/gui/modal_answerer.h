// SPDX-License-Identifier: MIT
// modal_answerer.h - the modal-box answerer of the dialog program (modal_box_answerer.h) in a
// test: every problem it meets (an unexpected box, a box without the button to press) fails
// the running test.
//
//   ModalAnswerer answers;
//   answers.Press(QMessageBox::Ok);                     // the next message box: OK
//   answers.Then([](QWidget* w) { ... });               // the next modal widget: anything
//   ... click ...
//   EXPECT_EQ(answers.Texts(), (QStringList{"Device query successful"}));
#pragma once

#include <QWidget>

#include "modal_box_answerer.h"

namespace tarnwick::test {

class ModalAnswerer : public ModalBoxAnswerer {
 public:
  ModalAnswerer();
};

// Clicks the button of a dialog with this object name ("1" OK, "2" Cancel); a test failure
// when there is none.
void ClickChild(QWidget* dialog, const char* objectName);

}  // namespace tarnwick::test
