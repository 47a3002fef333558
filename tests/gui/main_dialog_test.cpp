// SPDX-License-Identifier: MIT
// The main dialog on its own: what it shows on opening, and how its controls write the
// settings table and the debug level.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <cstring>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "dialog_fixture.h"

namespace tarnwick::test {
namespace {

// Every check reads a freshly built dialog before any click: the port list runs from COM1 to
// COM255 with the first item current, no radio button is selected, the boxes and the status are
// empty, and the controller holds no port (-1) and is not busy.
TEST(GuiMainDialog, OnOpening) {
  DialogFixture f;
  auto* com = f.Control<QComboBox>(IDC_COM_PORT);
  ASSERT_NE(com, nullptr);
  EXPECT_EQ(com->count(), 255);
  EXPECT_EQ(com->itemText(0), "COM1");
  EXPECT_EQ(com->itemText(254), "COM255");
  EXPECT_EQ(com->currentText(), "COM1");
  EXPECT_TRUE(f.SelectedRadios().isEmpty());
  EXPECT_FALSE(f.Control<QCheckBox>(IDC_DEBUG)->isChecked());
  for (int id : {IDC_NAME, IDC_PIN, IDC_LOCAL_ADDRESS, IDC_REMOTE_ADDRESS}) {
    EXPECT_TRUE(f.Edit(id)->text().isEmpty()) << id;
  }
  // The local address box alone is read-only; the three other boxes take typing, as the edit tests
  // below show.
  EXPECT_TRUE(f.Edit(IDC_LOCAL_ADDRESS)->isReadOnly());
  EXPECT_TRUE(f.Control<QLabel>(IDC_VERSION)->text().isEmpty());
  EXPECT_TRUE(f.Status().isEmpty());
  EXPECT_EQ(f.Button(IDC_EXIT)->text(), "Exit");
  EXPECT_EQ(f.dialog->windowTitle(), "Configuration Software KX208");
  EXPECT_FALSE(f.dialog->windowIcon().isNull());
  EXPECT_EQ(f.Controller().m_port(), -1);
  EXPECT_EQ(f.Controller().m_busy(), 0);
  // The window that MainDialogWindow() returns is this dialog as soon as the fixture has built it.
  EXPECT_EQ(MainDialogWindow(), f.dialog.get());
  // Radio buttons take no part in tabbing; the other controls do.
  for (int id : AllRadioIds()) {
    // focusPolicy is a set of flags, so masking with Qt::TabFocus checks tabbing alone, whatever
    // click focus the buttons keep.
    EXPECT_FALSE(f.Radio(id)->focusPolicy() & Qt::TabFocus) << id;
  }
  for (int id : {IDC_GET_INFO, IDC_PROGRAM, IDC_PAIR, IDC_RESET, IDC_MULTIPAIR, IDC_CONNECT,
                 IDC_DISCONNECT, IDC_EXIT}) {
    ASSERT_NE(f.Button(id), nullptr) << id;
    EXPECT_TRUE(f.Button(id)->focusPolicy() & Qt::TabFocus) << id;
  }
  // 24 buttons: nine baud rates, three parities and two for each of the six other groups, the same
  // ids the table of EveryRadioButtonStandsForItsValue lists.
  EXPECT_EQ(AllRadioIds().size(), 24);
}

// A click deselects the other members of its own group only, and writes the member's index into
// that row's current value and chosen mark.
TEST(GuiMainDialog, SelectingOneButtonClearsOnlyItsGroup) {
  DialogFixture f;
  QTest::mouseClick(f.Radio(1040), Qt::LeftButton);  // Escape: Enabled
  QTest::mouseClick(f.Radio(1075), Qt::LeftButton);  // 9600
  // 1075 is index 1 of ROW_L; 1040 sits in ROW_X, so the later 1200 click leaves it selected.
  EXPECT_EQ(f.Session().settings[ROW_L].current, 1);
  QTest::mouseClick(f.Radio(1080), Qt::LeftButton);  // 1200
  EXPECT_EQ(f.SelectedRadios(), (QList<int>{1040, 1080}));
  // 1080 is index 6 of ROW_L, replacing the 1 written by the 9600 click.
  EXPECT_EQ(f.Session().settings[ROW_L].current, 6);
  EXPECT_TRUE(IsSettingChosen(f.Session().settings, ROW_L));
  // ROW_X still holds index 1 from the Escape click.
  EXPECT_EQ(f.Session().settings[ROW_X].current, 1);
  // A click on the selected button keeps it selected and records it again.
  QTest::mouseClick(f.Radio(1080), Qt::LeftButton);
  // A click on a checked exclusive button does not uncheck it, so the row keeps index 6.
  EXPECT_TRUE(f.Radio(1080)->isChecked());
  EXPECT_EQ(f.Session().settings[ROW_L].current, 6);
  // ROW_M was never clicked, so it stays unchosen: a click marks its own row only.
  EXPECT_FALSE(IsSettingChosen(f.Session().settings, ROW_M));
}

// For each of the 24 buttons, one click after all marks are cleared must choose exactly that
// button's row, at the index whose value label in the settings table matches the case's label.
TEST(GuiMainDialog, EveryRadioButtonStandsForItsValue) {
  struct Case {
    int id;
    int row;
    int index;
    const char* label;  // the row's value label, ignoring case
  };
  const Case cases[] = {
      {1074, ROW_L, 0, "19200"},
      {1075, ROW_L, 1, "9600"},
      {1076, ROW_L, 2, "38400"},
      {1077, ROW_L, 3, "57600"},
      {1078, ROW_L, 4, "115200"},
      {1079, ROW_L, 5, "4800"},
      {1080, ROW_L, 6, "1200"},
      {1081, ROW_L, 7, "2400"},
      {1082, ROW_L, 8, "230400"},
      {1020, ROW_M, 0, "NONE"},
      {1021, ROW_M, 1, "ODD"},
      {1022, ROW_M, 2, "EVEN"},
      {1023, ROW_K, 0, "One"},
      {1024, ROW_K, 1, "Two"},
      {1018, ROW_C, 0, "Disabled"},
      {1019, ROW_C, 1, "Enabled"},
      {1029, ROW_R, 0, "Master"},
      {1030, ROW_R, 1, "Slave"},
      {1027, ROW_O, 0, "Enabled"},
      {1028, ROW_O, 1, "Disabled"},
      {1025, ROW_H, 0, "Non-discoverable"},
      {1026, ROW_H, 1, "Discoverable"},
      {1039, ROW_X, 0, "Disabled"},
      {1040, ROW_X, 1, "Enabled"},
  };
  DialogFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Clearing first keeps each case independent of the marks left by earlier clicks; selections
    // left in other groups do not matter, since only marks are checked.
    ClearAllSettingsChosen(f.Session().settings);
    QTest::mouseClick(f.Radio(c.id), Qt::LeftButton);
    EXPECT_EQ(f.Session().settings[c.row].current, c.index);
    EXPECT_TRUE(IsSettingChosen(f.Session().settings, c.row));
    // The label is looked up through the table itself, so a button wired to the right row but the
    // wrong position fails here.
    EXPECT_STRCASEEQ(f.Session().settings[c.row].values[c.index].label, c.label);
    for (int row = 0; row < kSettingRows; ++row) {
      if (row != c.row) {
        EXPECT_FALSE(IsSettingChosen(f.Session().settings, row)) << row;
      }
    }
  }
}

// Each keystroke rewrites the row's command buffer as its letter, '=' and the box text, and marks
// the row chosen.
TEST(GuiMainDialog, EditChangesWriteTheCommandBuffers) {
  DialogFixture f;
  QTest::keyClicks(f.Edit(IDC_NAME), "Slave01");
  QTest::keyClicks(f.Edit(IDC_PIN), "ab12");
  QTest::keyClicks(f.Edit(IDC_REMOTE_ADDRESS), "00:12:6F");
  EXPECT_STREQ(f.Session().settings.nameCommand, "N=Slave01");
  EXPECT_STREQ(f.Session().settings.pinCommand, "P=ab12");
  EXPECT_STREQ(f.Session().settings.remoteCommand, "D=00:12:6F");  // nothing filtered
  EXPECT_TRUE(IsSettingChosen(f.Session().settings, ROW_N));
  EXPECT_TRUE(IsSettingChosen(f.Session().settings, ROW_P));
  EXPECT_TRUE(IsSettingChosen(f.Session().settings, ROW_D));
  // Typing stops at the box limits (16, 8, 12), so the buffers always hold the box text.
  QTest::keyClicks(f.Edit(IDC_NAME), "-Adapter-Number-7");
  QTest::keyClicks(f.Edit(IDC_PIN), "345678");
  QTest::keyClicks(f.Edit(IDC_REMOTE_ADDRESS), "00AB34FFFF");
  // The name box holds 16: 'Slave01' (7) plus the first 9 characters of '-Adapter-Number-7' give
  // 'Slave01-Adapter-'.
  EXPECT_EQ(f.Edit(IDC_NAME)->text(), "Slave01-Adapter-");
  EXPECT_STREQ(f.Session().settings.nameCommand, "N=Slave01-Adapter-");
  // The PIN box holds 8: 'ab12' plus '3456', the rest of the keys dropped.
  EXPECT_EQ(f.Edit(IDC_PIN)->text(), "ab123456");
  EXPECT_STREQ(f.Session().settings.pinCommand, "P=ab123456");
  // The address box holds 12: '00:12:6F' (8) plus '00AB'; the colons count towards the limit.
  EXPECT_EQ(f.Edit(IDC_REMOTE_ADDRESS)->text(), "00:12:6F00AB");
  // Clearing a box empties its buffer and keeps the row chosen.
  f.Edit(IDC_NAME)->clear();
  // The buffer keeps its letter and '=' with an empty value, and the row stays chosen, so the
  // empty value still counts as a change.
  EXPECT_STREQ(f.Session().settings.nameCommand, "N=");
  EXPECT_TRUE(IsSettingChosen(f.Session().settings, ROW_N));
}

// QLineEdit::insert keeps to the box's maximum length as a paste does: the inserted text is cut to
// the room left, and the text around the cursor stays.
TEST(GuiMainDialog, PastingMoreThanTheLimitKeepsTheFirstCharacters) {
  struct Case {
    int box;
    const char* before;
    int cursor;  // where the paste goes; -1: it replaces the whole text
    const char* pasted;
    const char* after;
  };
  const Case cases[] = {
      {IDC_NAME, "", 0, "Slave-Adapter-Number-7", "Slave-Adapter-Nu"},
      {IDC_PIN, "12", 2, "345678901", "12345678"},
      {IDC_PIN, "abcdef", 2, "XYZ", "abXYcdef"},
      {IDC_REMOTE_ADDRESS, "0012", -1, "00126F00AB34FFFF", "00126F00AB34"},
      {IDC_PIN, "12345678", 8, "9", "12345678"},  // a full box takes nothing
  };
  DialogFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    QLineEdit* edit = f.Edit(c.box);
    // setText puts the cursor at the end; the case then moves it or selects the whole text.
    edit->setText(c.before);
    if (c.cursor < 0) {
      edit->selectAll();
    } else {
      edit->setCursorPosition(c.cursor);
    }
    // Example: 'abcdef' with the cursor at 2 leaves room for 2 of 8, so 'ab' + 'XY' + 'cdef' gives
    // 'abXYcdef'.
    edit->insert(c.pasted);  // what a paste does
    EXPECT_EQ(edit->text(), c.after);
    // SettingText gives the row's value without its prefix, so the table must agree with the box
    // after a paste as after typing.
    EXPECT_EQ(SettingText(f.Session().settings, c.box == IDC_NAME  ? ROW_N
                                                : c.box == IDC_PIN ? ROW_P
                                                                   : ROW_D),
              std::string(c.after));
  }
}

TEST(GuiMainDialog, DebugBoxSetsTheDebugLevel) {
  DialogFixture f;
  auto* debug = f.Control<QCheckBox>(IDC_DEBUG);
  QTest::mouseClick(debug, Qt::LeftButton);
  // Ticking sets level 10; unticking below brings it back to 0.
  EXPECT_EQ(f.Session().link.debugLevel, 10);
  QTest::mouseClick(debug, Qt::LeftButton);
  EXPECT_EQ(f.Session().link.debugLevel, 0);
}

// ShowReading takes a row, a flag (true here), an index and a text: grouped rows select the member
// at the index, while the address, version, name and PIN rows take the text.
TEST(GuiMainDialog, ShowSettingFillsGroupsAndMembers) {
  DialogFixture f;
  f.Controller().ShowReading({ROW_L, true, 4, ""});
  f.Controller().ShowReading({ROW_M, true, 1, ""});
  // ROW_L index 4 is 1078 (115200) and ROW_M index 1 is 1021 (ODD); both lists here are in
  // ascending id order.
  EXPECT_EQ(f.SelectedRadios(), (QList<int>{1021, 1078}));
  f.Controller().ShowReading({ROW_L, true, 0, ""});
  // Index 0 of ROW_L moves the selection to 1074 and leaves ROW_M's 1021 alone.
  EXPECT_EQ(f.SelectedRadios(), (QList<int>{1021, 1074}));
  // An index past the group (the reply named no value) clears the whole group.
  f.Controller().ShowReading({ROW_M, true, 3, ""});
  EXPECT_EQ(f.SelectedRadios(), (QList<int>{1074}));
  // Rows without a group show nothing; the table's choices stay untouched.
  f.Controller().ShowReading({ROW_E, true, 1, ""});
  f.Controller().ShowReading({ROW_Q, true, 0, ""});
  EXPECT_EQ(f.SelectedRadios(), (QList<int>{1074}));
  // Showing a reading never marks a row chosen, unlike a click.
  for (int row = 0; row < kSettingRows; ++row)
    EXPECT_FALSE(IsSettingChosen(f.Session().settings, row)) << row;

  // Addresses keep their hexadecimal digits only.
  f.Controller().ShowReading({ROW_B, true, 0, "00:43-62 34.43 3g3"});
  EXPECT_EQ(f.dialog->Fields().m_localAddress, "004362344333");
  f.Controller().ShowReading({ROW_D, true, 0, "0012,6f00,ab34"});
  // Case is kept: the lower-case 'f' stays lower-case.
  EXPECT_EQ(f.dialog->Fields().m_remoteAddress, "00126f00ab34");
  f.Controller().ShowReading({ROW_I, true, 0, "BT-RS232 ver v4.22"});
  EXPECT_EQ(f.Control<QLabel>(IDC_VERSION)->text(), "BT-RS232 ver v4.22");
  f.Controller().ShowReading({ROW_N, true, 0, "Slave01"});
  f.Controller().ShowReading({ROW_P, true, 0, "4321"});
  EXPECT_EQ(f.dialog->Fields().m_name, "Slave01");
  EXPECT_EQ(f.dialog->Fields().m_pin, "4321");
  // The edit boxes change only with the load exchange, which marks the changed rows chosen.
  EXPECT_TRUE(f.Edit(IDC_NAME)->text().isEmpty());
  // ExchangeData(false) copies the fields into the controls; the changed boxes then write their
  // buffers and marks as typing does.
  f.dialog->ExchangeData(false);
  EXPECT_EQ(f.Edit(IDC_NAME)->text(), "Slave01");
  EXPECT_EQ(f.Edit(IDC_LOCAL_ADDRESS)->text(), "004362344333");
  EXPECT_STREQ(f.Session().settings.remoteCommand, "D=00126f00ab34");
  EXPECT_TRUE(IsSettingChosen(f.Session().settings, ROW_N));
  EXPECT_TRUE(IsSettingChosen(f.Session().settings, ROW_P));
  EXPECT_TRUE(IsSettingChosen(f.Session().settings, ROW_D));
}

TEST(GuiMainDialog, OverlongTextStopsTheSaveExchangeWithTheValidationMessage) {
  DialogFixture f;
  f.Controller().ShowReading({ROW_N, true, 0, "A-name-of-twenty-two!!"});
  // The load puts the 22-character name into the box unshortened.
  f.dialog->ExchangeData(false);
  // The box keeps the whole text the program put there.
  EXPECT_EQ(f.Edit(IDC_NAME)->text(), "A-name-of-twenty-two!!");
  QTest::keyClicks(f.Edit(IDC_REMOTE_ADDRESS), "00126F00AB34");
  // COM7 is item 6 of the zero-based list.
  f.ChooseCom(7);
  f.answers.Press(QMessageBox::Ok);
  // The save walks the controls in order and stops at the name box, returning kTooLong once the
  // message box is answered with OK.
  EXPECT_EQ(f.dialog->ExchangeData(true), FieldsExchange::kTooLong);
  EXPECT_EQ(f.answers.Texts(), QStringList{"Please enter no more than 16 characters."});
  // Members before the failing box are saved, the later ones are not.
  EXPECT_EQ(f.dialog->Fields().m_comIndex, 6);
  // The remote box holds '00126F00AB34', yet its member stays empty: it comes after the failing
  // name box.
  EXPECT_TRUE(f.dialog->Fields().m_remoteAddress.isEmpty());
  // The operator can shorten it again.
  f.Edit(IDC_NAME)->setFocus();
  // End then Backspace shows that an over-long box still takes deletions, one character at a time.
  QTest::keyClick(f.Edit(IDC_NAME), Qt::Key_End);
  QTest::keyClick(f.Edit(IDC_NAME), Qt::Key_Backspace);
  EXPECT_EQ(f.Edit(IDC_NAME)->text(), "A-name-of-twenty-two!");
}

// Typed text is matched to an item without regard to case: 'com12' is item 11; 'COM0' names no
// item, so the index is -1.
TEST(GuiMainDialog, TypedComPortIsTheSelectedItem) {
  DialogFixture f;
  auto* com = f.Control<QComboBox>(IDC_COM_PORT);
  com->setEditText("com12");
  f.dialog->ExchangeData(true);
  EXPECT_EQ(f.dialog->Fields().m_comIndex, 11);
  com->setEditText("COM0");
  f.dialog->ExchangeData(true);
  EXPECT_EQ(f.dialog->Fields().m_comIndex, -1);
}

// Right-clicking pops the context menu as a modal widget; the first handler checks its entries and
// triggers About with Return, the second reads the About box and closes it with its button 1 (OK).
TEST(GuiMainDialog, ContextMenuOpensTheAboutBox) {
  DialogFixture f;
  QString version;
  f.answers
      .Then([](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        // The settings-document commands, then About; Save only once an adapter was read.
        QStringList texts;
        QAction* about = nullptr;
        for (QAction* action : menu->actions()) {
          // Each entry becomes its text, a space and its shortcut, plus ' (off)' when disabled, so
          // one list compares all three.
          if (action->isSeparator()) continue;
          texts << action->text() + " " + action->shortcut().toString() +
                       (action->isEnabled() ? "" : " (off)");
          if (action->text() == "&About Tarnwick...") about = action;
        }
        EXPECT_EQ(texts, QStringList({"&Save Adapter Settings... Ctrl+S (off)",
                                      "&Program from File... Ctrl+O", "&About Tarnwick... F1"}));
        ASSERT_NE(about, nullptr);
        menu->setActiveAction(about);
        QTest::keyClick(menu, Qt::Key_Return);
      })
      .Then([&](QWidget* about) {
        // A missing label leaves version empty, which fails the startsWith check below.
        if (auto* label = about->findChild<QLabel*>("1046")) version = label->text();
        ClickChild(about, "1");
      });
  // A mouse context-menu event at a point inside the dialog, with its global position mapped from
  // that point.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                          f.dialog->mapToGlobal(QPoint(5, 5)));
  QCoreApplication::sendEvent(f.dialog.get(), &event);
  // Both queued handlers ran, so the menu and the About box both opened.
  EXPECT_EQ(f.answers.Remaining(), 0u);
  ASSERT_EQ(f.answers.Texts().size(), 2);
  EXPECT_EQ(f.answers.Texts()[1], "About Tarnwick");
  EXPECT_TRUE(version.startsWith("Tarnwick Version 1.4.0.0\n"));
}

// Idle, Exit closes the dialog as Rejected; the operation tests show the same button reading Abort
// while busy.
TEST(GuiMainDialog, ExitClosesTheIdleDialog) {
  DialogFixture f;
  f.Click(IDC_EXIT);
  EXPECT_FALSE(f.dialog->isVisible());
  EXPECT_EQ(f.dialog->result(), QDialog::Rejected);
}

}  // namespace
}  // namespace tarnwick::test
