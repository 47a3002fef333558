// SPDX-License-Identifier: MIT
// The dialog rendering of the operator prompts, GetUserInput and AdapterList.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstring>

#include "adapter_list.h"
#include "adapter_session.h"
#include "adapter_settings.h"
#include "dialog_fixture.h"
#include "get_user_input.h"
#include "multipair_store.h"
#include "operator_prompts.h"

namespace tarnwick::test {
namespace {

// Collects the text of every entry in the combo box named "1045"; if the dialog has no such combo,
// the null check in the loop condition makes it return an empty list instead of crashing.
QStringList Items(QWidget* list) {
  QStringList items;
  auto* combo = list->findChild<QComboBox*>("1045");
  for (int i = 0; combo != nullptr && i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// Selects an entry, then clicks the child named "1", which these tests use to accept, while "2"
// cancels. Unlike Items, it assumes the combo exists.
void Choose(QWidget* list, int index) {
  list->findChild<QComboBox*>("1045")->setCurrentIndex(index);
  ClickChild(list, "1");
}

// Table-driven: each case gives the prompt call, how the queued answer handles the modal box, the
// expected return value, the abort flag, the single text shown and the default button.
TEST(GuiPrompts, MessageBoxPromptsAndTheirAnswers) {
  DialogFixture f;
  OperatorPrompts& prompts = f.Session().Prompts();
  struct Case {
    const char* what;
    std::function<int32_t()> ask;
    std::function<void(QWidget*)> answer;
    int32_t result;
    int abortFlag;
    const char* text;
    const char* defaultButton;
  };
  // The returned answer casts the modal to QMessageBox without a check, so it only suits cases
  // where a message box is what opens.
  auto press = [](QMessageBox::StandardButton b) {
    return [b](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(b)->click(); };
  };
  auto escape = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); };
  const Case cases[] = {
      {"ok", [&] { return AskInstruction(f.Session(), "* 1. Plug in adapter1.\n\n", 0); },
       press(QMessageBox::Ok), 0, 0, "* 1. Plug in adapter1.\n\n", "OK"},
      {"cancel", [&] { return AskInstruction(f.Session(), "Swap", 0); }, press(QMessageBox::Cancel),
       LINK_ABORTED, 1, "Swap", "OK"},
      {"esc", [&] { return AskInstruction(f.Session(), "Swap", 0); }, escape, LINK_ABORTED, 1,
       "Swap", "OK"},
      {"yes", [&] { return AskMoreSlaves(f.Session()); }, press(QMessageBox::Yes), 0, 0,
       "* Anymore slave adapters?\n\n", "&Yes"},
      {"no", [&] { return AskMoreSlaves(f.Session()); }, press(QMessageBox::No), 1, 0,
       "* Anymore slave adapters?\n\n", "&Yes"},
      {"more cancel", [&] { return AskMoreSlaves(f.Session()); }, press(QMessageBox::Cancel),
       LINK_ABORTED, 1, "* Anymore slave adapters?\n\n", "&Yes"},
      {"file error",
       [&] {
         TellMultiPairProblem(f.Session(), "cannot read MultiPair.ini: a test",
                              MultiPairNotice::kErrorMessage);
         return 0;
       },
       press(QMessageBox::Ok), 0, 0, "Error opening MultiPair.ini", "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before each case so that a cancel in one case cannot carry over into the next case's
    // abort-flag expectation.
    f.Session().link.abortRequested = 0;
    // Boxes and Texts accumulate over the whole fixture, so the count taken here lets mid(before)
    // see only this case's box.
    const qsizetype before = f.answers.Boxes().size();
    f.answers.Then(c.answer);
    EXPECT_EQ(c.ask(), c.result);
    EXPECT_EQ(f.Session().link.abortRequested, c.abortFlag);
    EXPECT_EQ(f.answers.Texts().mid(before), QStringList{c.text});
    // Owned by the main dialog, captioned with the application's name, no icon, the first
    // button the default.
    const QString expected = "owned|" + QCoreApplication::applicationName() + "|0|";
    const QStringList boxes = f.answers.Boxes().mid(before);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].left(expected.size()), expected);
    // Mnemonic ampersands are removed on both sides, so a default button recorded as "&Yes" or
    // "Yes" matches either way.
    EXPECT_EQ(boxes[0].mid(expected.size()).remove('&'), QString(c.defaultButton).remove('&'));
  }
  // Cleared again so the Instruction check below runs with no abort pending.
  f.Session().link.abortRequested = 0;
  // Instructions are shown without the console's frame.
  EXPECT_EQ(prompts.Instruction("* 1. Plug in adapter1.\n\n", 67), "* 1. Plug in adapter1.\n\n");
}

// A typed name is cut to 16 characters: the 22-character "Slave-Adapter-Number-7" is stored as
// "Slave-Adapter-Nu". An empty name is accepted as empty, and Cancel returns LINK_ABORTED with the
// buffer left as it was.
TEST(GuiPrompts, AdapterNameKeepsTheFirst16Characters) {
  DialogFixture f;
  struct Case {
    const char* typed;
    bool ok;
    int32_t result;
    const char* stored;
  };
  const Case cases[] = {
      {"Slave-Adapter-Number-7", true, 0, "Slave-Adapter-Nu"},
      {"", true, 0, ""},
      {"Slave01", false, LINK_ABORTED, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ModalAnswerer& answers = f.answers;
    QString prompt;
    answers.Then([&](QWidget* dialog) {
      prompt = dialog->findChild<QLabel*>("1041")->text();
      auto* edit = dialog->findChild<QLineEdit*>("1036");
      // The edit starts empty on every ask, even though the fixture and its earlier answers are
      // reused across cases.
      EXPECT_TRUE(edit->text().isEmpty());
      QTest::keyClicks(edit, c.typed);
      ClickChild(dialog, c.ok ? "1" : "2");
    });
    char name[kAdapterNameField];
    // Filling the buffer with 'x' first leaves every byte after "untouched" non-zero, so a name
    // written without its terminator would fail EXPECT_STREQ.
    std::memset(name, 'x', sizeof name);
    std::strcpy(name, "untouched");
    EXPECT_EQ(AskAdapterName(f.Session(), name), c.result);
    EXPECT_STREQ(name, c.stored);
    EXPECT_EQ(prompt, "Enter Adapter Name:");
    EXPECT_EQ(f.Session().link.abortRequested, 0);  // a cancelled name leaves the abort flag clear
  }
}

// Escape discards the text typed into the edit: the call returns 1 and leaves the caller's string
// unchanged.
TEST(GuiPrompts, GetUserInputClosedWithEscapeKeepsTheResult) {
  DialogFixture f;
  ModalAnswerer& answers = f.answers;
  answers.Then([](QWidget* dialog) {
    QTest::keyClicks(dialog->findChild<QLineEdit*>("1036"), "typed");
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  QString result = "before";
  EXPECT_EQ(RunGetUserInput("Enter String:", &result), 1);
  EXPECT_EQ(result, "before");
}

// OK pressed with nothing chosen shows the list again. The second showing has the same three
// items, not six, and no selection (index -1). Choosing index 1 then returns 1, and the prompt
// label is read only on the first showing.
TEST(GuiPrompts, AdapterListComesBackAfterOkWithoutAChoice) {
  DialogFixture f;
  ModalAnswerer& answers = f.answers;
  QStringList first, second, prompts;
  answers
      .Then([&](QWidget* list) {
        first = Items(list);
        prompts << list->findChild<QLabel*>("1044")->text();
        ClickChild(list, "1");
      })
      .Then([&](QWidget* list) {
        second = Items(list);
        EXPECT_EQ(list->findChild<QComboBox*>("1045")->currentIndex(), -1);
        Choose(list, 1);
      });
  EXPECT_EQ(AskValue(f.Session(), ROW_M, "Select Adapter Parity:"), 1);
  EXPECT_EQ(first, (QStringList{"NONE", "ODD", "EVEN"}));
  EXPECT_EQ(second, first);  // a freshly filled list, not a doubled one
  EXPECT_EQ(prompts, QStringList{"Select Adapter Parity:"});
  // Zero remaining answers shows the list was shown exactly twice.
  EXPECT_EQ(answers.Remaining(), 0u);
}

TEST(GuiPrompts, AdapterListContentsByListCode) {
  DialogFixture f;
  // Two multi-pair entries are seeded so that LIST_MULTIPAIR lists their names in stored order.
  f.Session().multiPair.count = 2;
  std::strcpy(f.Session().multiPair.entries[0].name, "Slave01");
  std::strcpy(f.Session().multiPair.entries[1].name, "Slave02");
  struct Case {
    int code;
    int choose;
    QStringList items;
  };
  const Case cases[] = {
      {ROW_L, 4, {"19200", "9600", "38400", "57600", "115200", "4800", "1200", "2400", "230400"}},
      {ROW_K, 1, {"One", "Two"}},
      {LIST_MULTIPAIR, 1, {"Slave01", "Slave02"}},
      {8, -1, {}},
      {13, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ModalAnswerer& answers = f.answers;
    QStringList shown;
    answers.Then([&](QWidget* list) {
      shown = Items(list);
      if (c.choose >= 0) {
        Choose(list, c.choose);
      } else {
        ClickChild(list, "2");  // an empty list ends only with Cancel
      }
    });
    // The return value is the chosen index, not the item: choosing 4 in the ROW_L list means
    // "115200". Codes 8 and 13 give an empty list, whose Cancel returns -1.
    EXPECT_EQ(RunAdapterList(f.Session(), c.code, "Select Adapter:"), c.choose);
    EXPECT_EQ(shown, c.items);
  }
  // A cancelled value choice returns LINK_ABORTED and leaves the abort flag clear.
  ModalAnswerer& answers = f.answers;
  // Escaping AskValue's list gives LINK_ABORTED, whereas RunAdapterList gave -1 for Cancel.
  answers.Then([](QWidget* list) { QTest::keyClick(list, Qt::Key_Escape); });
  EXPECT_EQ(AskValue(f.Session(), ROW_L, "Select Adapter Baudrate:"), LINK_ABORTED);
  EXPECT_EQ(f.Session().link.abortRequested, 0);
}

}  // namespace
}  // namespace tarnwick::test
