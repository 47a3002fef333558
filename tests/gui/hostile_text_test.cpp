// SPDX-License-Identifier: MIT
// The dialog with text that must not reach an adapter, and with a MultiPair.ini that cannot be
// used: a control character in a box stops the operation with the validation message; the
// MultiPair.ini error box carries the path, the reason and the records as its detail.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <cstring>
#include <string>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "dialog_fixture.h"
#include "dialog_prompts.h"

namespace tarnwick::test {
namespace {

TEST(GuiHostileText, AControlCharacterInABoxStopsTheOperation) {
  struct Case {
    const char* title;
    int box;
    int row;
    const char* text;
  } const cases[] = {
      {"CR and a command in the name", IDC_NAME, ROW_N, "ab\rATZ0"},
      {"escape sequence in the name", IDC_NAME, ROW_N, "\x1b[2Jname"},
      {"line feed in the PIN", IDC_PIN, ROW_P, "12\n34"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    DialogFixture f;
    // As an adapter's reply puts it there (the box takes a program's text whole).
    f.Controller().ShowReading({c.row, true, 0, c.text});
    f.dialog->ExchangeData(false);
    QString detail;
    f.answers.OkNotingDetail(&detail);
    f.Click(IDC_PROGRAM);
    ASSERT_EQ(f.answers.Texts().size(), 1);
    EXPECT_TRUE(f.answers.Texts()[0].startsWith("Please enter no more than ")) << c.title;
    EXPECT_TRUE(detail.contains("control character")) << detail.toStdString();
    EXPECT_TRUE(f.core.Commands().empty());  // the port was not even opened
  }
}

// A text over its box's limit is only told: the operation runs.
TEST(GuiHostileText, AnOverlongTextIsToldAndTheOperationRuns) {
  DialogFixture f;
  f.Controller().ShowReading({ROW_N, true, 0, "A-name-of-twenty-two!!"});
  f.dialog->ExchangeData(false);
  f.answers.Press(QMessageBox::Ok).Press(QMessageBox::Ok);
  f.Click(IDC_GET_INFO);
  EXPECT_EQ(f.answers.Texts(),
            (QStringList{"Please enter no more than 16 characters.", "Device query successful"}));
  EXPECT_FALSE(f.core.Commands().empty());
}

TEST(GuiHostileText, TheMultiPairErrorBoxShowsWhatWentWrong) {
  DialogFixture f;
  DialogPrompts prompts(f.Session());
  QString detail;
  f.answers.OkNotingDetail(&detail);
  EXPECT_EQ(prompts.ShowMultiPairProblem("cannot write /home/u/Documents/MultiPair.ini: No space "
                                         "left\n"
                                         "Slave01\r\n00126F00AB34\r\n115200\r\nNONE\r\nOne\r\n",
                                         MultiPairNotice::kErrorMessage),
            Answer::kOk);
  EXPECT_EQ(f.answers.Texts(), QStringList{"Error opening MultiPair.ini"});
  EXPECT_TRUE(detail.contains("No space left")) << detail.toStdString();
  EXPECT_TRUE(detail.contains("00126F00AB34")) << detail.toStdString();
}

}  // namespace
}  // namespace tarnwick::test
