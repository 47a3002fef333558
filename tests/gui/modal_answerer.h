// SPDX-License-Identifier: MIT
// modal_answerer.h - the modal-box answerer of the dialog program (modal_box_answerer.h) in a
// test: every problem it meets (an unexpected box, a box without the button to press) fails
// the running test.
//
//   ModalAnswerer answers;
//   answers.Press(QMessageBox::Ok);                     // the next message box: OK
//   answers.Then([](QWidget* w) { ... });               // the next modal widget: anything
//   answers.OkNotingDetail(&detail);                    // the next message box: its detail
//                                                       // text into detail, then OK
//   ... click ...
//   EXPECT_EQ(answers.Texts(), (QStringList{"Device query successful"}));
#pragma once

#include <QString>
#include <QWidget>

#include "modal_box_answerer.h"

namespace tarnwick::test {

class ModalAnswerer : public ModalBoxAnswerer {
 public:
  ModalAnswerer();
  // The next modal widget must be a message box: its detailed text goes to *detail, then OK
  // is pressed; a test failure when it is no message box or has no OK button.
  ModalAnswerer& OkNotingDetail(QString* detail);
};

// Clicks the button of a dialog with this object name ("1" OK, "2" Cancel); a test failure
// when there is none.
void ClickChild(QWidget* dialog, const char* objectName);

}  // namespace tarnwick::test
