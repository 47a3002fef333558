// SPDX-License-Identifier: MIT
// The operation buttons of the main dialog against simulated adapters on the virtual clock:
// results, the busy guard, Abort, the port that cannot be opened, and the connect lists.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "adapter_list.h"
#include "adapter_session.h"
#include "adapter_settings.h"
#include "dialog_fixture.h"
#include "documents_sandbox.h"
#include "link_establishment.h"
#include "multipair_store.h"
#include "multipairing.h"
#include "pairing.h"
#include "scoped_environment.h"

namespace tarnwick::test {
namespace {

using tarnwick::SimAdapterConfig;
using tarnwick::SimRole;
using tarnwick::test::DocumentsSandbox;

// Posts a click; it is handled when the core next dispatches the waiting events.
void PostClick(const DialogFixture& f, int id) {
  auto* button = f.Control<QAbstractButton>(id);
  ASSERT_NE(button, nullptr) << id;
  // singleShot(0) queues the click, so it runs only when the core next dispatches events
  // mid-operation; the button as context object drops the call if the button is gone first.
  QTimer::singleShot(0, button, [button] { button->click(); });
}

// An answer to a selection dialog: picks the item at index and clicks OK.
std::function<void(QWidget*)> ChooseItem(int index) {
  // The combo box is set before OK (button 1), so the choice is there when the dialog closes.
  return [index](QWidget* list) {
    list->findChild<QComboBox*>("1045")->setCurrentIndex(index);
    ClickChild(list, "1");
  };
}

bool HasCommand(const std::vector<std::string>& commands, const std::string& prefix) {
  // rfind(prefix, 0) can match only at position 0, so this is a starts-with test over the sent
  // command lines.
  return std::any_of(commands.begin(), commands.end(),
                     [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

// The query shows each grouped reading at once, but fills the name, PIN and address boxes only
// after its last reading; WhenStatusShows takes a snapshot when the escape line reaches the
// status.
TEST(GuiOperations, GetAdapterInfoFillsGroupsDuringAndBoxesAtTheEnd) {
  DialogFixture f({{.baud = 57600,
                    .stopBits = 2,
                    .role = SimRole::kMaster,
                    .address = "00126F00AB34",
                    .name = "Slave01",
                    .pin = "4321"}});
  QList<int> radiosDuring;
  QString versionDuring, nameDuring, exitDuring;
  WhenStatusShows during(f, "Escape Mode: ", [&] {
    radiosDuring = f.SelectedRadios();
    versionDuring = f.Control<QLabel>(IDC_VERSION)->text();
    nameDuring = f.Edit(IDC_NAME)->text();
    exitDuring = f.Button(IDC_EXIT)->text();
  });
  f.answers.Press(QMessageBox::Ok);
  f.Click(IDC_GET_INFO);

  ASSERT_TRUE(during.Fired());
  // Mode Master, flow Disabled, discoverable, stop bits Two, 57600, parity None;
  // auto-connect is read for a master (Off). The escape row is the last one read.
  EXPECT_EQ(radiosDuring, (QList<int>{1018, 1020, 1024, 1026, 1028, 1029, 1077}));
  EXPECT_TRUE(versionDuring.endsWith("v4.22"));
  EXPECT_TRUE(nameDuring.isEmpty());  // the edit boxes wait for the end
  EXPECT_EQ(exitDuring, "Abort");

  EXPECT_EQ(f.answers.Texts(), QStringList{"Device query successful"});
  EXPECT_EQ(f.answers.Boxes(),
            QStringList{"owned|" + QCoreApplication::applicationName() + "|0|OK"});
  // After the end, 1040 (Escape Enabled) joins the seven of the snapshot.
  EXPECT_EQ(f.SelectedRadios(), (QList<int>{1018, 1020, 1024, 1026, 1028, 1029, 1040, 1077}));
  EXPECT_EQ(f.Edit(IDC_NAME)->text(), "Slave01");
  EXPECT_EQ(f.Edit(IDC_PIN)->text(), "4321");
  EXPECT_EQ(f.Edit(IDC_LOCAL_ADDRESS)->text(), "00126F00AB34");
  // The simulated adapter was given no remote address and reports twelve zeros, which the box
  // shows as they came.
  EXPECT_EQ(f.Edit(IDC_REMOTE_ADDRESS)->text(), "000000000000");
  EXPECT_TRUE(f.Status().contains("Local Device Name: Slave01"));
  EXPECT_EQ(f.Button(IDC_EXIT)->text(), "Exit");
  EXPECT_EQ(f.Controller().m_busy(), 0);
  // The query shows values without choosing them; the filled boxes count as changes.
  EXPECT_FALSE(IsSettingChosen(f.Session().settings, ROW_L));
  EXPECT_FALSE(IsSettingChosen(f.Session().settings, ROW_R));
  EXPECT_TRUE(IsSettingChosen(f.Session().settings, ROW_N));
  EXPECT_TRUE(IsSettingChosen(f.Session().settings, ROW_P));
  EXPECT_TRUE(IsSettingChosen(f.Session().settings, ROW_D));
  EXPECT_STREQ(f.Session().settings.nameCommand, "N=Slave01");
}

// A cache folder that is a symbolic link is not used: the operations run as without a memory,
// and standard error says why once for the whole run of the program.
TEST(GuiOperations, RefusedCacheFolderIsToldOnce) {
  // The test needs XDG_CACHE_HOME set and stops when it is not.
  const std::filesystem::path cache = qgetenv("XDG_CACHE_HOME").toStdString();
  ASSERT_FALSE(cache.empty());
  const std::filesystem::path elsewhere = cache / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  // The program's cache folder becomes a link to another folder.
  std::filesystem::create_directory_symlink(elsewhere, cache / "tarnwick");
  DialogFixture f;
  // Standard error is captured around the two queries only.
  testing::internal::CaptureStderr();
  for (int run = 0; run < 2; ++run) {
    f.answers.Press(QMessageBox::Ok);
    f.Click(IDC_GET_INFO);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(f.answers.Texts(), (QStringList{"Device query successful", "Device query successful"}));
  // (The offscreen platform writes notes of its own there.)
  const std::string line =
      "Tarnwick: the characteristics memory is skipped: " + (cache / "tarnwick").string() +
      " is a symbolic link\n";
  const std::size_t at = err.find(line);
  EXPECT_NE(at, std::string::npos) << err;
  // Found once, and not again after that position: two queries, one line.
  EXPECT_EQ(err.find(line, at + 1), std::string::npos) << err;
  // Nothing was written through the link.
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST(GuiOperations, ProgramWritesTheChoicesAndClearsEveryChosenMark) {
  DialogFixture f;
  QTest::mouseClick(f.Radio(1078), Qt::LeftButton);  // 115200
  QTest::keyClicks(f.Edit(IDC_NAME), "Slave07");
  // Two OKs are queued, but the first Program shows one box; the second OK serves the next
  // Program.
  f.answers.Press(QMessageBox::Ok).Press(QMessageBox::Ok);
  f.Click(IDC_PROGRAM);
  EXPECT_EQ(f.answers.Texts(), QStringList{"Device Programmed"});
  EXPECT_EQ(f.core.Adapter().Settings().baud, 115200);
  EXPECT_EQ(f.core.Adapter().Settings().name, "Slave07");
  for (int row = 0; row < kSettingRows; ++row)
    EXPECT_FALSE(IsSettingChosen(f.Session().settings, row)) << row;

  // A second Program with nothing changed in between sends no setting.
  f.core.Adapter().ClearLog();
  f.Click(IDC_PROGRAM);
  EXPECT_EQ(f.answers.Texts(), (QStringList{"Device Programmed", "Device Programmed"}));
  // ATL and ATN= are the commands of the two rows just programmed; every mark was cleared after
  // the first run, so neither is sent.
  EXPECT_FALSE(HasCommand(f.core.Commands(), "ATL"));
  EXPECT_FALSE(HasCommand(f.core.Commands(), "ATN="));
}

// An adapter that takes commands in and answers nothing: the search polls in vain, and the
// core dispatches the window's events between its polls.
tarnwick::SimFaults Silent() {
  tarnwick::SimFaults faults;
  faults.silent = true;
  return faults;
}

// The queued clicks run at the core's first poll: Program and Get Info are refused because the
// dialog is busy, the snapshot reads Abort, and the Exit click then asks for the abort.
TEST(GuiOperations, BusyGuardAndAbort) {
  DialogFixture f;
  f.core.Adapter().SetFaults(Silent());
  // Handled at the core's first poll: two operation clicks that must do nothing, then Abort.
  PostClick(f, IDC_PROGRAM);
  PostClick(f, IDC_GET_INFO);
  QString exitDuring;
  // Queued between the operation clicks and Exit, so the text is read before Abort is pressed.
  QTimer::singleShot(0, f.dialog.get(), [&] { exitDuring = f.Button(IDC_EXIT)->text(); });
  PostClick(f, IDC_EXIT);
  f.answers.Press(QMessageBox::Ok);
  f.Click(IDC_GET_INFO);
  EXPECT_EQ(exitDuring, "Abort");
  EXPECT_EQ(f.answers.Texts(), QStringList{"Function Aborted"});
  // The refused clicks opened no box.
  EXPECT_EQ(f.answers.Unexpected(), 0);
  EXPECT_EQ(f.Button(IDC_EXIT)->text(), "Exit");
  EXPECT_EQ(f.Controller().m_busy(), 0);
  // The abort request is reset once the operation ends, so it cannot cut short the next one.
  EXPECT_EQ(f.Session().link.abortRequested, 0);
  EXPECT_TRUE(f.dialog->isVisible());  // Abort does not close the dialog
  EXPECT_FALSE(HasCommand(f.core.Commands(), "ATZ0"));

  // The dialog is idle again: the next query runs to its end.
  f.core.Adapter().SetFaults({});
  f.answers.Press(QMessageBox::Ok);
  f.Click(IDC_GET_INFO);
  EXPECT_EQ(f.answers.Texts(), (QStringList{"Function Aborted", "Device query successful"}));
}

// While busy, Esc and a close request go to Abort; idle, each closes the dialog.
TEST(GuiOperations, EscAndTheCloseBoxAbortLikeTheAbortButton) {
  struct Case {
    const char* what;
    std::function<void(CTarnwickDlg*)> request;
  };
  const Case cases[] = {
      {"Esc", [](CTarnwickDlg* d) { QTest::keyClick(d, Qt::Key_Escape); }},
      {"close box", [](CTarnwickDlg* d) { d->close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogFixture f;
    f.core.Adapter().SetFaults(Silent());
    CTarnwickDlg* dialog = f.dialog.get();
    // Queued so the request reaches the dialog only once the query is running.
    QTimer::singleShot(0, dialog, [&c, dialog] { c.request(dialog); });
    f.answers.Press(QMessageBox::Ok);
    f.Click(IDC_GET_INFO);
    EXPECT_EQ(f.answers.Texts(), QStringList{"Function Aborted"});
    EXPECT_TRUE(f.dialog->isVisible());
    // Idle, the same request closes the dialog.
    c.request(dialog);
    EXPECT_FALSE(f.dialog->isVisible());
  }
}

TEST(GuiOperations, DebugTickedDuringAnOperationShowsDebugLinesFromThen) {
  DialogFixture f;
  f.core.Adapter().SetFaults(Silent());
  QString before;
  // Queued ahead of the debug click, so it records the status from before debug was on.
  QTimer::singleShot(0, f.dialog.get(), [&] { before = f.Status(); });
  PostClick(f, IDC_DEBUG);
  // As soon as a debug line shows, Exit is queued to end the query.
  WhenStatusShows debugLine(f, "[07/05/11 ", [&] { PostClick(f, IDC_EXIT); });
  f.answers.Press(QMessageBox::Ok);
  f.Click(IDC_GET_INFO);
  EXPECT_EQ(before, "Connecting to device\n");
  EXPECT_TRUE(debugLine.Fired());
  EXPECT_EQ(f.Session().link.debugLevel, 10);
  EXPECT_EQ(f.answers.Texts(), QStringList{"Function Aborted"});
  // The debug line comes straight after the first progress line, so none came before the tick.
  EXPECT_TRUE(f.Status().startsWith("Connecting to device\n["));
}

// Both operations first show an instruction box; Cancel there ends the operation as aborted before
// any command is sent, and the mark from the Master click is cleared all the same.
TEST(GuiOperations, PairAndMultipairShowUnframedInstructionsAndClearTheChosenMarks) {
  struct Case {
    int button;
    const char* instruction;
  };
  const Case cases[] = {{IDC_PAIR, kAdapter1In}, {IDC_MULTIPAIR, kMasterIn}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    DialogFixture f;
    // 1029 is Master in ROW_R, giving a chosen mark to clear.
    QTest::mouseClick(f.Radio(1029), Qt::LeftButton);  // Master
    f.answers.Press(QMessageBox::Cancel).Press(QMessageBox::Ok);
    f.Click(c.button);
    EXPECT_EQ(f.answers.Texts(), (QStringList{c.instruction, "Function Aborted"}));
    for (int row = 0; row < kSettingRows; ++row)
      EXPECT_FALSE(IsSettingChosen(f.Session().settings, row)) << row;
    EXPECT_EQ(f.Session().link.abortRequested, 0);
    EXPECT_TRUE(f.core.Commands().empty());
  }
}

// COM12 cannot be opened, so the error box appears before the busy state begins and nothing
// reaches the status.
TEST(GuiOperations, PortThatCannotBeOpened) {
  DialogFixture f;
  f.ChooseCom(12);
  bool abortShown = false;
  f.answers.Then([&](QWidget* box) {
    // A text other than Exit would mean the busy state had begun before the open.
    abortShown = f.Button(IDC_EXIT)->text() != "Exit";
    qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
  });
  f.Click(IDC_GET_INFO);
  EXPECT_EQ(f.answers.Texts(), QStringList{"Error #2 opening COM12"});
  EXPECT_FALSE(abortShown);
  EXPECT_EQ(f.Button(IDC_EXIT)->text(), "Exit");
  EXPECT_EQ(f.Controller().m_busy(), 0);
  // The failed open leaves its negative result as the port.
  EXPECT_LT(f.Controller().m_port(), 0);
  EXPECT_TRUE(f.Status().isEmpty());
}

// MultiPair.ini with two slaves.
constexpr char kTwoSlaves[] =
    "Slave01\r\n00126F00AB34\r\n115200\r\nNONE\r\nOne\r\n"
    "Slave02\r\n00126F00CD56\r\n9600\r\nEVEN\r\nTwo\r\n";

// Cancel (button 2) on the slave list ends Connect as aborted; the list holds the file's records
// in their order, and no dialling command was sent.
TEST(GuiOperations, ConnectWithTheListCancelled) {
  DocumentsSandbox documents;
  ASSERT_TRUE(documents.Ok());
  documents.WriteFile(kTwoSlaves);
  DialogFixture f({{.role = SimRole::kMaster}});
  QStringList listed;
  f.answers
      .Then([&](QWidget* list) {
        auto* combo = list->findChild<QComboBox*>("1045");
        // Without the combo box the list stays empty and fails the comparison rather than
        // crashing.
        for (int i = 0; combo != nullptr && i < combo->count(); ++i) listed << combo->itemText(i);
        ClickChild(list, "2");
      })
      .Press(QMessageBox::Ok);
  f.Click(IDC_CONNECT);
  EXPECT_EQ(listed, (QStringList{"Slave01", "Slave02"}));
  // The list dialog is recorded with the text 'Dialog', then the result box.
  EXPECT_EQ(f.answers.Texts(), (QStringList{"Dialog", "Function Aborted"}));
  EXPECT_FALSE(HasCommand(f.core.Commands(), "ATA"));
  EXPECT_FALSE(HasCommand(f.core.Commands(), "ATD="));
  EXPECT_FALSE(IsSettingChosen(f.Session().settings, ROW_D));
}

TEST(GuiOperations, ConnectWithoutMultiPairIni) {
  DocumentsSandbox documents;
  ASSERT_TRUE(documents.Ok());
  DialogFixture f({{.role = SimRole::kMaster}});
  f.answers.Press(QMessageBox::Ok).Press(QMessageBox::Ok);
  f.Click(IDC_CONNECT);
  // The error box and then the aborted result box, both answered with OK; no command reaches the
  // adapter.
  EXPECT_EQ(f.answers.Texts(), (QStringList{"Error opening MultiPair.ini", "Function Aborted"}));
  EXPECT_TRUE(f.core.Commands().empty());
  EXPECT_EQ(f.Button(IDC_EXIT)->text(), "Exit");
}

// A MultiPair.ini that cannot be used ends Connect with its specified text; the result box's
// detail names the file and what is wrong with it, as the error box before it did.
TEST(GuiOperations, AStoreFailureNamesTheFileProblemInTheDetail) {
  struct Case {
    const char* name;
    std::function<void(DocumentsSandbox&, ScopedEnvironment&)> prepare;
    bool errorBox;  // "Error opening MultiPair.ini" comes first
    const char* result;
    std::function<std::string(const DocumentsSandbox&)> detail;
  };
  const Case cases[] = {
      {"no file", [](DocumentsSandbox&, ScopedEnvironment&) {}, true, "Function Aborted",
       [](const DocumentsSandbox& d) {
         // strerror(ENOENT) is the platform's text for a missing file, so the expected detail
         // follows the platform's wording.
         return "cannot read " + d.FilePath() + ": " + std::strerror(ENOENT);
       }},
      {"an invalid record",
       [](DocumentsSandbox& d, ScopedEnvironment&) {
         d.WriteFile("Slave01\r\n00126F00AB34\r\n115200\r\nNONE\r\nThree\r\n");
       },
       false, "Function Aborted",
       [](const DocumentsSandbox& d) {
         return d.FilePath() + ": invalid record 1: line 5, the stop bits, is not valid";
       }},
      {"no documents folder",
       [](DocumentsSandbox& d, ScopedEnvironment& env) {
         // The empty file sits where the documents folder's parent would be, so the folder would
         // lie under a regular file and cannot be made.
         d.WriteFile("");  // the folder would lie under a file: it cannot be made
         env.Set("XDG_DOCUMENTS_DIR", d.FilePath() + "/Documents");
       },
       true, "Error connecting device",
       [](const DocumentsSandbox&) {
         return std::string("cannot read MultiPair.ini: the documents folder is not available");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentsSandbox documents;
    ASSERT_TRUE(documents.Ok());
    ScopedEnvironment env;
    c.prepare(documents, env);
    DialogFixture f({{.role = SimRole::kMaster}});
    // '<no box>' stays when the box never came, which makes that visible in the comparison.
    QString errorDetail = QStringLiteral("<no box>");
    // Queued first when an error box is expected, so the handlers meet the boxes in their order.
    if (c.errorBox) f.answers.OkNotingDetail(&errorDetail);
    QString detail = QStringLiteral("<no box>");
    f.answers.OkNotingDetail(&detail);
    f.Click(IDC_CONNECT);
    ASSERT_FALSE(f.answers.Texts().isEmpty());
    EXPECT_EQ(f.answers.Texts().back(), c.result);
    EXPECT_EQ(f.answers.Texts().size(), c.errorBox ? 2 : 1);
    EXPECT_EQ(detail.toStdString(), c.detail(documents));
    EXPECT_EQ(errorDetail.toStdString(), c.errorBox ? c.detail(documents) : "<no box>");
    EXPECT_TRUE(f.core.Commands().empty());
  }
}

TEST(GuiOperations, ConnectToTheChosenSlave) {
  DocumentsSandbox documents;
  ASSERT_TRUE(documents.Ok());
  DialogFixture f({{.role = SimRole::kMaster, .address = "00126F000001"},
                   {.baud = 9600, .parity = 0, .address = "00126F00CD56", .name = "Slave02"}});
  documents.WriteFile(
      "Slave01\r\n00126F00AB34\r\n115200\r\nNONE\r\nOne\r\n"
      "Slave02\r\n00126F00CD56\r\n9600\r\nNONE\r\nTwo\r\n");
  f.answers
      .Then([&](QWidget* list) {
        // Item 1 is Slave02, the file's second record.
        list->findChild<QComboBox*>("1045")->setCurrentIndex(1);
        ClickChild(list, "1");
      })
      .Press(QMessageBox::Ok);
  f.Click(IDC_CONNECT);
  ASSERT_EQ(f.answers.Texts().size(), 2);
  EXPECT_EQ(f.answers.Texts()[1], "Device Connected");
  EXPECT_EQ(f.Edit(IDC_REMOTE_ADDRESS)->text(), "00126F00CD56");
  EXPECT_STREQ(f.Session().settings.remoteCommand, "D=00126F00CD56");
  EXPECT_TRUE(IsSettingChosen(f.Session().settings, ROW_D));
  // Connect sets the table from the record: 9600 is index 1 of ROW_L, stop bits Two index 1 of
  // ROW_K.
  EXPECT_EQ(f.Session().settings[ROW_L].current, 1);
  EXPECT_EQ(f.Session().settings[ROW_K].current, 1);
  EXPECT_TRUE(IsSettingChosen(f.Session().settings, ROW_K));
  EXPECT_TRUE(f.SelectedRadios().isEmpty());  // the radio buttons are not updated
  // The list read from the file stays in the session, with its two records.
  EXPECT_EQ(f.Session().multiPair.count, 2);
  EXPECT_TRUE(HasCommand(f.core.Commands(), "ATD=00126F00CD56"));
}

// The answers walk the whole multipairing: OK with the master in, the slave plugged then OK, the
// name typed, baud, parity and stop bits chosen, No for more slaves, OK on the result.
TEST(GuiOperations, MultipairThroughTheDialogsThenDisconnectOffersTheNewList) {
  DocumentsSandbox documents;
  ASSERT_TRUE(documents.Ok());
  DialogFixture f(
      {{.role = SimRole::kMaster, .address = "00126F0000B0"}, {.address = "00126F0000B1"}});
  QStringList prompts;
  // The prompt label's object name differs between the input dialog and the list dialogs;
  // whichever exists is noted.
  auto prompt = [&](QWidget* dialog) {
    for (const char* id : {"1041", "1044"}) {
      if (auto* label = dialog->findChild<QLabel*>(id)) prompts << label->text();
    }
  };
  f.answers
      .Press(QMessageBox::Ok)    // the master is plugged in
      .Then([&](QWidget* box) {  // plug the slave in
        // The slave is plugged before OK, so it is on the port when the operation goes on.
        f.core.world.Plug(1);
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
      })
      .Then([&](QWidget* input) {
        prompt(input);
        QTest::keyClicks(input->findChild<QLineEdit*>("1036"), "Slave01");
        ClickChild(input, "1");
      })
      .Then([&](QWidget* list) {
        prompt(list);
        // Item 4 of the baud list is 115200, the same order as ROW_L.
        ChooseItem(4)(list);
      })  // 115200
      .Then([&](QWidget* list) {
        prompt(list);
        ChooseItem(0)(list);
      })  // NONE
      .Then([&](QWidget* list) {
        prompt(list);
        ChooseItem(0)(list);
      })                       // One
      .Press(QMessageBox::No)  // no more slaves
      .Press(QMessageBox::Ok);
  f.Click(IDC_MULTIPAIR);
  EXPECT_EQ(f.answers.Remaining(), 0u);
  ASSERT_FALSE(f.answers.Texts().isEmpty());
  EXPECT_EQ(f.answers.Texts().back(), "Devices Multipaired");
  EXPECT_EQ(prompts, (QStringList{"Enter Adapter Name:", "Select Adapter Baudrate:",
                                  "Select Adapter Parity:", "Select Adapter Stopbit:"}));
  // The record is name, address, baud, parity and stop bits, each line ended with CRLF.
  EXPECT_EQ(documents.ReadFile().value_or("<none>"),
            "Slave01\r\n00126F0000B1\r\n115200\r\nNONE\r\nOne\r\n");
  for (int row = 0; row < kSettingRows; ++row)
    EXPECT_FALSE(IsSettingChosen(f.Session().settings, row)) << row;

  // Disconnect offers the list the multipairing left, without reading the file.
  std::filesystem::remove(documents.FilePath());
  // The master goes back on the port for Disconnect.
  f.core.world.Plug(0);
  QStringList listed;
  f.answers
      .Then([&](QWidget* list) {
        auto* combo = list->findChild<QComboBox*>("1045");
        for (int i = 0; i < combo->count(); ++i) listed << combo->itemText(i);
        ClickChild(list, "2");
      })
      .Press(QMessageBox::Ok);
  f.Click(IDC_DISCONNECT);
  EXPECT_EQ(listed, QStringList{"Slave01"});
  EXPECT_EQ(f.answers.Remaining(), 0u);
}

// A multipairing cancelled after a slave was programmed leaves MultiPair.ini as it was; the
// slave's record is not lost: the result box holds it, as the console tells it.
TEST(GuiOperations, AMultipairingCancelledAfterASlaveKeepsItsRecordInTheResultBox) {
  DocumentsSandbox documents;
  ASSERT_TRUE(documents.Ok());
  DialogFixture f(
      {{.role = SimRole::kMaster, .address = "00126F0000B0"}, {.address = "00126F0000B1"}});
  QString detail = QStringLiteral("<no box>");
  f.answers.Press(QMessageBox::Ok)
      .Then([&](QWidget* box) {
        f.core.world.Plug(1);
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
      })
      .Then([&](QWidget* input) {
        QTest::keyClicks(input->findChild<QLineEdit*>("1036"), "Slave01");
        ClickChild(input, "1");
      })
      .Then(ChooseItem(4))
      .Then(ChooseItem(0))
      .Then(ChooseItem(0))
      .Press(QMessageBox::Cancel);  // no more slaves, and no list written
  // Queued after all the others, so the detail is taken from the result box.
  f.answers.OkNotingDetail(&detail);
  f.Click(IDC_MULTIPAIR);
  EXPECT_EQ(f.answers.Remaining(), 0u);
  // ReadFile has no value: the file was never written.
  EXPECT_FALSE(documents.ReadFile().has_value());
  // The record is given with plain newlines rather than the file's CRLF.
  EXPECT_EQ(detail.toStdString(),
            "the multipairing ended before writing MultiPair.ini, which was left as it was.\n"
            "The records of the slaves programmed follow; add them to MultiPair.ini to connect to "
            "them:\nSlave01\n00126F0000B1\n115200\nNONE\nOne\n");
}

// OK with nothing chosen in the empty list is not taken as an answer and the list opens again;
// Cancel on the second still lets Disconnect run.
TEST(GuiOperations, DisconnectBeforeAnyConnectOffersAnEmptyList) {
  DialogFixture f;
  int listed = -1;
  f.answers
      .Then([&](QWidget* list) {
        listed = list->findChild<QComboBox*>("1045")->count();
        ClickChild(list, "1");  // OK without a choice: not an answer
      })
      .Then([&](QWidget* list) { ClickChild(list, "2"); })
      .Press(QMessageBox::Ok);
  f.Click(IDC_DISCONNECT);
  EXPECT_EQ(listed, 0);
  ASSERT_EQ(f.answers.Texts().size(), 3);
  // The disconnect ran all the same, with the current settings.
  EXPECT_GT(f.core.Adapter().ReceivedBytes(), 0);
  // Either result text is accepted, depending on how the adapter answers.
  EXPECT_TRUE(f.answers.Texts()[2] == "Device disconnected" ||
              f.answers.Texts()[2] == "Error disconnecting adapter")
      << f.answers.Texts()[2].toStdString();
  EXPECT_EQ(f.answers.Unexpected(), 0);
}

// The operator's view of a running operation, on the virtual clock.

TEST(GuiOperations, ResetAdapterAsksFirstAndResetsOnOk) {
  struct Case {
    QMessageBox::StandardButton answer;
    const char* result;
    bool reset;  // ATZ0 sent
  };
  const Case cases[] = {{QMessageBox::Ok, "Device reset", true},
                        {QMessageBox::Cancel, "Function Aborted", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    DialogFixture f({{.baud = 57600}});
    f.answers.Press(c.answer).Press(QMessageBox::Ok);
    f.Click(IDC_RESET);
    // kRecoveryAdvice is the confirmation shown before anything is sent.
    EXPECT_EQ(f.answers.Texts(), (QStringList{kRecoveryAdvice, c.result}));
    EXPECT_EQ(HasCommand(f.core.Commands(), "ATZ0"), c.reset);
    // After ATZ0 the simulated adapter is back at 19200; Cancel leaves the 57600 it started with.
    EXPECT_EQ(f.core.Adapter().Settings().baud, c.reset ? 19200 : 57600);
    EXPECT_EQ(f.Session().link.abortRequested, 0);
    EXPECT_EQ(f.Button(IDC_EXIT)->text(), "Exit");
  }
}

TEST(GuiOperations, PairRunsToSuccessThroughTheNotRemovedRetry) {
  // Adapter 0 becomes the master and adapter 1 the slave; adapter 0's PIN goes to the slave.
  DialogFixture f({{.address = "00126F00AAA1", .pin = "5678"}, {.address = "00126F00BBB2"}});
  auto plugThenOk = [&](std::size_t adapter) {
    return [&f, adapter](QWidget* box) {
      // Adapter 0 is plugged only when it is not on the port already; adapter 1 always is.
      if (adapter != 0 || f.core.world.Plugged() != &f.core.Adapter(0)) f.core.world.Plug(adapter);
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    };
  };
  f.answers
      .Press(QMessageBox::Ok)  // Adapter1 is in
      .Press(QMessageBox::Ok)  // "swapped", but Adapter1 is still on the port
      .Press(QMessageBox::Ok)  // not removed
      .Then(plugThenOk(1))     // swapped for real this time
      .Then(plugThenOk(0))     // and back
      .Press(QMessageBox::Ok);
  f.Click(IDC_PAIR);
  EXPECT_EQ(f.answers.Texts(),
            (QStringList{kAdapter1In, kSwapToAdapter2, kAdapter1NotRemoved, kSwapToAdapter2,
                         kSwapBackToAdapter1, "Devices Paired"}));
  const tarnwick::SimAdapterConfig master = f.core.Adapter(0).Settings();
  const tarnwick::SimAdapterConfig slave = f.core.Adapter(1).Settings();
  EXPECT_EQ(master.role, SimRole::kMaster);
  EXPECT_EQ(master.remoteAddress, "00126F00BBB2");
  EXPECT_EQ(slave.role, SimRole::kSlave);
  EXPECT_EQ(slave.remoteAddress, "00126F00AAA1");
  // The slave takes the master's PIN, 5678.
  EXPECT_EQ(slave.pin, "5678");
  EXPECT_TRUE(master.autoConnect);
  for (int row = 0; row < kSettingRows; ++row)
    EXPECT_FALSE(IsSettingChosen(f.Session().settings, row)) << row;
}

// An adapter that answers until its cable is pulled after the n-th command line.
tarnwick::SimFaults PulledAfter(long commands) {
  tarnwick::SimFaults faults;
  faults.hangUpAfterCommand = commands;
  return faults;
}

// The cable goes after the number of command lines given per case, so each operation fails
// part-way and shows its own failure text.
TEST(GuiOperations, FailuresShowTheButtonsFailureText) {
  struct Case {
    int button;
    long pulledAfter;  // command lines before the cable goes
    std::vector<QMessageBox::StandardButton> prompts;
    const char* result;
  };
  const Case cases[] = {
      {IDC_GET_INFO, 4, {}, "Error querying device"},
      {IDC_PROGRAM, 3, {}, "Error programming device"},
      {IDC_RESET, 1, {QMessageBox::Ok}, "Error resetting adapter"},
      {IDC_CONNECT, 2, {}, "Error connecting device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    DocumentsSandbox documents;
    ASSERT_TRUE(documents.Ok());
    documents.WriteFile(kTwoSlaves);
    DialogFixture f({{.role = SimRole::kMaster}});
    f.core.Adapter().SetFaults(PulledAfter(c.pulledAfter));
    // A typed name gives Program a row to send.
    QTest::keyClicks(f.Edit(IDC_NAME), "Slave07");  // something to program
    for (QMessageBox::StandardButton prompt : c.prompts) f.answers.Press(prompt);
    // Connect needs a slave chosen from the list before it sends anything.
    if (c.button == IDC_CONNECT) {
      f.answers.Then([](QWidget* list) {
        list->findChild<QComboBox*>("1045")->setCurrentIndex(0);
        ClickChild(list, "1");
      });
    }
    f.answers.Press(QMessageBox::Ok);
    f.Click(c.button);
    ASSERT_FALSE(f.answers.Texts().isEmpty());
    EXPECT_EQ(f.answers.Texts().back(), c.result);
    EXPECT_EQ(f.answers.Remaining(), 0u);
    EXPECT_EQ(f.Controller().m_busy(), 0);
  }
}

// An operation that fails because the adapter's cable was pulled keeps its failure text; the
// box's detail names the port and says that the device has gone.
TEST(GuiOperations, AnUnpluggedDeviceIsNamedInTheDetailOfTheFailureBox) {
  DialogFixture f({{.role = SimRole::kMaster}});
  f.core.Adapter().SetFaults(PulledAfter(4));
  QString detail = QStringLiteral("<no box>");
  f.answers.OkNotingDetail(&detail);
  f.Click(IDC_GET_INFO);
  EXPECT_EQ(f.answers.Texts(), QStringList{"Error querying device"});
  // The detail starts with the port name and ends with the device-gone text.
  EXPECT_TRUE(detail.startsWith("COM1")) << detail.toStdString();
  EXPECT_TRUE(detail.endsWith(": the device has gone (unplugged, or the line hung up)"))
      << detail.toStdString();
}

// Notes the virtual time of every turn of the window's event loop while the dialog is busy.
class BusyTurns : public QObject {
 public:
  // A zero-interval timer fires on each turn of the event loop; only turns while busy are noted,
  // with their virtual time.
  explicit BusyTurns(DialogFixture& f) : f_(f) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (f_.Controller().m_busy()) times.push_back(f_.core.Now());
    });
    timer_.start(0);
  }
  // The widest gap between consecutive turns; 0 with fewer than two notes.
  int64_t LongestGap() const {
    int64_t longest = 0;
    for (std::size_t i = 1; i < times.size(); ++i)
      longest = std::max(longest, times[i] - times[i - 1]);
    return longest;
  }
  std::vector<int64_t> times;

 private:
  DialogFixture& f_;
  QTimer timer_;
};

TEST(GuiOperations, TheWindowTurnsItsEventLoopEvery20msOfAQuery) {
  DialogFixture f;
  BusyTurns turns(f);
  f.answers.Press(QMessageBox::Ok);
  const int64_t start = f.core.Now();
  f.Click(IDC_GET_INFO);
  EXPECT_EQ(f.answers.Texts(), QStringList{"Device query successful"});
  ASSERT_GT(turns.times.size(), 2u);
  // Both the wait until the first turn and every gap must stay within one and a half idle slices.
  EXPECT_LE(turns.times.front() - start, tarnwick::kIdleSliceMs * 3 / 2);
  EXPECT_LE(turns.LongestGap(), tarnwick::kIdleSliceMs * 3 / 2);
}

// For each marker, Exit is queued when the marker appears, and the result box must follow within
// one idle slice of virtual time.
TEST(GuiOperations, AbortAgainstAnAnsweringAdapterEndsWithinAStep) {
  // Markers inside the query's pauses, its echo polls and its reply polls.
  for (const char* marker : {"Connecting to device", "Connected at", "Baudrate: "}) {
    SCOPED_TRACE(marker);
    DialogFixture f;
    int64_t clickedAt = -1, resultAt = -1;
    WhenStatusShows abort(f, marker, [&] {
      // Queued rather than clicked inside the status callback, so the click comes from the event
      // loop as an operator's would.
      QTimer::singleShot(0, f.dialog.get(), [&] {
        clickedAt = f.core.Now();
        f.Button(IDC_EXIT)->click();
      });
    });
    f.answers.Then([&](QWidget* box) {
      resultAt = f.core.Now();
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    f.Click(IDC_GET_INFO);
    EXPECT_EQ(f.answers.Texts(), QStringList{"Function Aborted"});
    ASSERT_GE(clickedAt, 0);
    EXPECT_LE(resultAt - clickedAt, tarnwick::kIdleSliceMs);
  }
}

// Counts the paint events a widget gets while the dialog is busy, noting a button's text.
class BusyPaints : public QObject {
 public:
  BusyPaints(const DialogFixture& f, QWidget* widget) : f_(f) { widget->installEventFilter(this); }
  int count = 0;
  QStringList texts;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && f_.Controller().m_busy()) {
      ++count;
      if (auto* button = qobject_cast<QAbstractButton*>(watched)) texts << button->text();
    }
    // Returning false lets the event through, so watching changes no painting.
    return false;
  }

 private:
  const DialogFixture& f_;
};

TEST(GuiOperations, TheWindowRepaintsWhileTheOperationRuns) {
  DialogFixture f;
  BusyPaints exitPaints(f, f.Button(IDC_EXIT));
  // A QPlainTextEdit paints on its viewport, so the filter goes there.
  BusyPaints statusPaints(f, f.Control<QPlainTextEdit>(IDC_STATUS)->viewport());
  BusyPaints radioPaints(f, f.Radio(1074));  // 19200, selected during the query
  f.answers.Press(QMessageBox::Ok);
  f.Click(IDC_GET_INFO);
  EXPECT_TRUE(exitPaints.texts.contains("Abort"));
  EXPECT_GT(statusPaints.count, 3);
  EXPECT_GT(radioPaints.count, 0);
}

TEST(GuiOperations, ASpinnerLeftByAnAbortIsWiped) {
  DialogFixture f;
  f.core.Adapter().SetFaults(Silent());
  // The silent adapter makes the first command fail: the spinner turns, then Abort.
  WhenStatusShows abort(f, "Connecting to device\n|", [&] { PostClick(f, IDC_EXIT); });
  // One OK for the aborted result, one for the later successful query.
  f.answers.Press(QMessageBox::Ok).Press(QMessageBox::Ok);
  f.Click(IDC_GET_INFO);
  ASSERT_TRUE(abort.Fired());
  EXPECT_EQ(f.Status(), "Connecting to device\n");
  f.core.Adapter().SetFaults({});
  f.Click(IDC_GET_INFO);
  // The second query starts a fresh progress line right after the first, with no spinner left
  // between them.
  EXPECT_TRUE(f.Status().startsWith("Connecting to device\nConnecting to device\n"));
  EXPECT_EQ(f.answers.Texts(), (QStringList{"Function Aborted", "Device query successful"}));
}

TEST(GuiOperations, F1OpensTheAboutBoxAlsoDuringAnOperation) {
  struct Case {
    const char* what;
    bool duringQuery;
    QStringList texts;
  };
  const Case cases[] = {{"idle", false, {"About Tarnwick"}},
                        {"during a query", true, {"About Tarnwick", "Device query successful"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogFixture f;
    f.dialog->activateWindow();
    // F1 is sent as a key event, so the dialog is made the active window first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.dialog.get()));
    auto pressF1 = [&] { QTest::keyClick(f.dialog.get(), Qt::Key_F1); };
    f.answers.Then([](QWidget* about) { ClickChild(about, "1"); });
    if (c.duringQuery) {
      WhenStatusShows help(f, "Connected at",
                           [&] { QTimer::singleShot(0, f.dialog.get(), pressF1); });
      f.answers.Press(QMessageBox::Ok);
      f.Click(IDC_GET_INFO);
    } else {
      pressF1();
    }
    EXPECT_EQ(f.answers.Texts(), c.texts);
    EXPECT_EQ(f.answers.Remaining(), 0u);
  }
}

}  // namespace
}  // namespace tarnwick::test
