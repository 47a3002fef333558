// SPDX-License-Identifier: MIT
// Program from File in the main dialog against simulated adapters on the virtual clock: the
// file dialog, refusals in the console's words before any port is opened, the preview and its
// boxes, the window's choices winning over the file, the read-back and Abort during it.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adapter_settings.h"
#include "console_run.h"
#include "copied_settings.h"
#include "dialog_fixture.h"
#include "process_clock.h"
#include "program_from_file_dialog.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

using tarnwick::SimAdapterConfig;

// A settings document with the given members of "settings" (each "Name":{...}).
std::string Document(const std::string& members) { return "{\"settings\":{" + members + "}}"; }

// These member strings are joined with "," inside Document, so each must be one complete
// "Name":{...} member. kBaud115200 alone also carries a "code" field next to its letter and value.
const std::string kBaud115200 = R"("Baudrate":{"letter":"L","value":"115200","code":"L5"})";
const std::string kPin9876 = R"("PIN":{"letter":"P","value":"9876"})";
const std::string kHidden = R"("Discovery mode":{"letter":"H","value":"Non-discoverable"})";
const std::string kNameGolden = R"("Local Device Name":{"letter":"N","value":"Golden"})";

// Holds one TempFolder for as long as the object lives. The hostile-file test writes the same name
// on each pass, and the truncating ofstream replaces the earlier text.
class SettingsFiles {
 public:
  // Writes text to a file of this name in the folder; its path.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (folder_.Path() / name).string();
    // Binary mode writes the text byte for byte, so the embedded NUL in the hostile case reaches
    // the file unchanged. The temporary stream closes at the end of the statement, before the path
    // is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The tests compare this against the folder the file dialog opened in.
  std::string Folder() const { return folder_.Path().string(); }

 private:
  TempFolder folder_{"settings-files"};
};

// The rows of the preview as "Setting|Sent".
QStringList PreviewRows(const ProgramFromFileDialog& preview) {
  QStringList rows;
  // The tree is found by its object name "rows". Column 0 holds the setting and column 1 what will
  // be sent or why it is not.
  auto* tree = preview.findChild<QTreeWidget*>("rows");
  // Only top-level items are read, in tree order, so the expected lists in the tests depend on
  // that order.
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    rows << tree->topLevelItem(i)->text(0) + "|" + tree->topLevelItem(i)->text(1);
  return rows;
}

// Finds a check box of the preview by object name, such as "copyName", "copyRemote" or "verify".
QCheckBox* Box(ProgramFromFileDialog& preview, const char* name) {
  return preview.findChild<QCheckBox*>(name);
}

// Program from File, its file dialog answered with path; *folder (when given) notes the folder
// the file dialog opened in.
void PickFile(DialogFixture& f, const std::string& path, QString* folder = nullptr) {
  // The handler is queued on f.answers and runs when the next modal appears. If that modal is not
  // a QFileDialog, the test is failed and Escape closes the modal rather than leaving it open.
  f.answers.Then([path, folder](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    if (files == nullptr) {
      ADD_FAILURE() << "no file dialog";
      PressEscape(modal);
      return;
    }
    // The filters are checked on every opening and in this order: JSON settings files first, then
    // all files.
    EXPECT_EQ(files->nameFilters(), (QStringList{"Settings files (*.json)", "All files (*)"}));
    // The folder is read before the pick, so it records where the dialog opened rather than where
    // the picked file lies.
    if (folder != nullptr) *folder = files->directory().absolutePath();
    tarnwick::PickFile(files, QFile::decodeName(path.c_str()));
  });
}

// The preview: look at it, then press its button ("program" or "cancel").
void InPreview(DialogFixture& f, std::function<void(ProgramFromFileDialog&)> look,
               const char* press = "program") {
  // look is moved into the handler because the handler runs after InPreview has returned. press is
  // a string literal, so keeping the pointer is enough.
  f.answers.Then([look = std::move(look), press](QWidget* modal) {
    auto* preview = qobject_cast<ProgramFromFileDialog*>(modal);
    if (preview == nullptr) {
      ADD_FAILURE() << "no preview";
      PressEscape(modal);
      return;
    }
    // look runs before the button press, so check-box clicks made inside it change what the
    // Program press sends.
    look(*preview);
    ClickChild(preview, press);
  });
}

// Goes through the same system-menu command as the window's menu item. The queued modals are
// answered while this call runs, so the tests check results right after it.
void ChooseProgramFromFile(DialogFixture& f) { f.dialog->OnSysCommand(IDM_PROGRAM_FROM_FILE); }

// True when any of the kSettingRows rows is marked chosen. The tests use it to show that a run, a
// refusal or a Cancel leaves no marks behind.
bool AnyChosen(const AdapterSettings& settings) {
  for (int row = 0; row < kSettingRows; ++row) {
    if (IsSettingChosen(settings, row)) return true;
  }
  return false;
}

TEST(GuiProgramFromFile, AFaithfulAdapterIsProgrammedAndEveryRowVerified) {
  SettingsFiles files;
  const std::string path = files.Write(
      "golden.json", Document(kBaud115200 + "," + kPin9876 + "," + kHidden + "," + kNameGolden));
  DialogFixture f;
  PickFile(f, path);
  InPreview(f, [](ProgramFromFileDialog& preview) {
    EXPECT_FALSE(Box(preview, "copyName")->isChecked());
    EXPECT_FALSE(Box(preview, "copyRemote")->isChecked());
    EXPECT_TRUE(Box(preview, "verify")->isChecked());
    EXPECT_TRUE(preview.findChild<QPushButton*>("program")->isDefault());
    EXPECT_EQ(
        PreviewRows(preview),
        (QStringList{"Role|not in the file", "Flow control|not in the file",
                     "Bluetooth Address(Remote)|not copied", "Discovery mode|Non-discoverable",
                     "Stopbits|not in the file", "Baudrate|115200", "Parity|not in the file",
                     "Local Device Name|not copied", "Auto Connection Mode|not in the file",
                     "PIN|9876", "Escape Mode|not in the file"}));
    // Ticking copyName turns the name row from "not copied" into the file's value, which is why
    // the adapter ends with the name Golden.
    Box(preview, "copyName")->click();
    EXPECT_TRUE(PreviewRows(preview).contains("Local Device Name|Golden"));
  });
  // This answers the third modal, the result box; the file dialog and the preview supply the two
  // "Program from File" titles.
  f.answers.Press(QMessageBox::Ok);
  // The window handles its events all through the programming and the read-back.
  QTimer turns;
  std::vector<int64_t> busyTurns;
  // On each timer turn while the controller is busy, the virtual clock's time is noted. The gaps
  // between these times show how long the window went without handling events.
  QObject::connect(&turns, &QTimer::timeout, [&] {
    if (f.Controller().m_busy()) busyTurns.push_back(f.core.Now());
  });
  // An interval of 0 fires only when the event loop gets control, so these turns exist only if the
  // programming keeps returning to the loop.
  turns.start(0);
  ChooseProgramFromFile(f);

  EXPECT_EQ(f.answers.Texts(),
            (QStringList{"Program from File", "Program from File", "Device Programmed"}));
  // More than two busy turns are needed so that at least two gaps are measured.
  ASSERT_GT(busyTurns.size(), 2u);
  int64_t longestGap = 0;
  for (std::size_t i = 1; i < busyTurns.size(); ++i)
    longestGap = std::max(longestGap, busyTurns[i] - busyTurns[i - 1]);
  // This allows half a slice of slack: with a 20 ms slice the limit is 20*3/2 = 30 ms. Integer
  // division rounds an odd product down.
  EXPECT_LE(longestGap, tarnwick::kIdleSliceMs * 3 / 2);
  const SimAdapterConfig& adapter = f.core.Adapter().Settings();
  EXPECT_EQ(adapter.baud, 115200);
  EXPECT_EQ(adapter.pin, "9876");
  EXPECT_EQ(adapter.name, "Golden");
  EXPECT_FALSE(adapter.discoverable);
  // Each sent row gets its own verified line, and the summary's count of 4 matches the four
  // members in the file.
  for (const char* line : {"Discovery mode: Non-discoverable, verified",
                           "Baudrate: 115200, verified", "Local Device Name: Golden, verified",
                           "PIN: 9876, verified", "verified: 4 settings read back as sent"}) {
    EXPECT_TRUE(f.Status().contains(line)) << line;
  }
  // The window shows what was programmed; the chosen marks are cleared as after Program.
  EXPECT_EQ(f.SelectedRadios(), (QList<int>{1025, 1078}));
  EXPECT_EQ(f.Edit(IDC_PIN)->text(), "9876");
  EXPECT_EQ(f.Edit(IDC_NAME)->text(), "Golden");
  // AnyChosen must be false, so programming from the file leaves no rows chosen in the window
  // afterwards.
  EXPECT_FALSE(AnyChosen(f.Session().settings));
  EXPECT_EQ(f.Button(IDC_EXIT)->text(), "Exit");
  // m_busy back at 0 shows the operation finished rather than being left running.
  EXPECT_EQ(f.Controller().m_busy(), 0);
}

TEST(GuiProgramFromFile, AnAdapterThatKeepsAnOldValueIsNotVerified) {
  // verify sets the preview's verify box. result is the last modal's title, and detail is the text
  // OkNotingDetail notes from it.
  struct Case {
    bool verify;
    const char* result;
    const char* detail;
  };
  for (const Case& c : {Case{true, "Error programming device", "PIN: sent 9876, reads 1234"},
                        Case{false, "Device Programmed", ""}}) {
    SCOPED_TRACE(c.verify);
    SettingsFiles files;
    const std::string path = files.Write("golden.json", Document(kBaud115200 + "," + kPin9876));
    // The simulated adapter starts with PIN 1234 and keepsOld "P", so writing the PIN leaves 1234
    // in place; only a read-back can notice.
    DialogFixture f({{.pin = "1234", .keepsOld = "P"}});
    PickFile(f, path);
    InPreview(f, [&](ProgramFromFileDialog& preview) {
      // Unticking verify skips the read-back, so the run reports success although the PIN stayed
      // 1234. No verified or mismatch lines appear.
      if (!c.verify) Box(preview, "verify")->click();
    });
    QString detail;
    f.answers.OkNotingDetail(&detail);
    ChooseProgramFromFile(f);
    EXPECT_EQ(f.answers.Texts().last(), c.result);
    EXPECT_EQ(detail, c.detail);
    EXPECT_EQ(f.core.Adapter().Settings().pin, "1234");
    EXPECT_EQ(f.Status().contains("PIN: sent 9876, reads 1234"), c.verify);
    // The Baudrate line also depends on verify, which shows that the read-back alone writes these
    // lines.
    EXPECT_EQ(f.Status().contains("Baudrate: 115200, verified"), c.verify);
  }
}

TEST(GuiProgramFromFile, AHostileFileIsRefusedInTheConsolesWordsBeforeAnyPortIsOpened) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Each case must be refused: a carriage return inside a value, data after a NUL byte, a
  // duplicated member, and a top-level array with no settings object.
  const Case cases[] = {
      {"a control character in the PIN", Document(R"("PIN":{"letter":"P","value":"98\u000d76"})")},
      {"a NUL byte", Document(kPin9876) + std::string(1, '\0') + "junk"},
      {"a member twice", Document(kPin9876 + "," + kPin9876)},
      {"no settings document", "[1, 2, 3]"},
  };
  SettingsFiles files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = files.Write("hostile.json", c.text);
    // The console is run on the same file first. Its exit status 2 and its stderr are what the
    // window's refusal is held to.
    const ClRun console = RunCl(SimAdapterConfig{}, {"--settings", path, "COM1", "program"});
    ASSERT_EQ(console.status, 2);

    DialogFixture f;
    QString folder;
    PickFile(f, path, &folder);
    f.answers.Press(QMessageBox::Ok);
    ChooseProgramFromFile(f);
    // Only two modals appear, the file dialog and the refusal box; no preview comes in between.
    ASSERT_EQ(f.answers.Texts().size(), 2);
    // The window's message must equal the console's stderr once the "TarnwickCL: " prefix and the
    // trailing newline are removed.
    EXPECT_EQ("TarnwickCL: " + f.answers.Texts().last().toStdString() + "\n", console.err);
    EXPECT_EQ(f.Controller().m_port(), -1);  // no port was opened
    // No commands at all confirms the refusal came before any talk with the adapter.
    EXPECT_TRUE(f.core.Commands().empty());
    EXPECT_FALSE(AnyChosen(f.Session().settings));
    EXPECT_EQ(f.answers.Unexpected(), 0);
  }
}

TEST(GuiProgramFromFile, TheFileDialogOpensWhereTheLastFileWasPicked) {
  SettingsFiles files;
  const std::string path = files.Write("golden.json", Document(kPin9876));
  DialogFixture f;
  QString first, second;
  PickFile(f, path, &first);
  // Cancel closes the preview, so this first pass only records where the file dialog opened.
  InPreview(
      f, [](ProgramFromFileDialog&) {}, "cancel");
  ChooseProgramFromFile(f);
  PickFile(f, path, &second);
  InPreview(
      f, [](ProgramFromFileDialog&) {}, "cancel");
  ChooseProgramFromFile(f);
  // The first opening is somewhere other than the temporary folder. The second opens in the picked
  // file's folder, so the folder is remembered even after a Cancel.
  EXPECT_NE(first, QString::fromStdString(files.Folder()));
  EXPECT_EQ(second, QString::fromStdString(files.Folder()));
  // Cancel in the preview: nothing chosen, nothing sent, no port opened.
  EXPECT_FALSE(AnyChosen(f.Session().settings));
  EXPECT_TRUE(f.core.Commands().empty());
  EXPECT_EQ(f.Controller().m_port(), -1);
}

TEST(GuiProgramFromFile, ACopyBoxThatMakesTheFileRefusedDisablesProgram) {
  SettingsFiles files;
  const std::string path = files.Write(
      "golden.json",
      Document(kPin9876 + R"(,"Local Device Name":{"letter":"N","value":"Seventeen chars!!"})"));
  DialogFixture f;
  PickFile(f, path);
  InPreview(
      f,
      [&](ProgramFromFileDialog& preview) {
        auto* program = preview.findChild<QPushButton*>("program");
        auto* refusal = preview.findChild<QLabel*>("refusal");
        EXPECT_TRUE(program->isEnabled());
        EXPECT_TRUE(refusal->isHidden());
        // Ticking copyName puts the name into what is sent, so the refusal shows, the rows hide
        // and Program is disabled. Unticking it restores all three.
        Box(preview, "copyName")->click();
        EXPECT_FALSE(program->isEnabled());
        EXPECT_FALSE(refusal->isHidden());
        // The refusal starts with the file's path and then the member's place in the document,
        // .settings["Local Device Name"].value.
        EXPECT_TRUE(refusal->text().startsWith(QString::fromStdString(path) +
                                               ": .settings[\"Local Device Name\"].value: "))
            << refusal->text().toStdString();
        EXPECT_TRUE(preview.findChild<QTreeWidget*>("rows")->isHidden());
        Box(preview, "copyName")->click();
        EXPECT_TRUE(program->isEnabled());
        EXPECT_TRUE(refusal->isHidden());
      },
      "cancel");
  ChooseProgramFromFile(f);
  EXPECT_TRUE(f.core.Commands().empty());
}

TEST(GuiProgramFromFile, WhatTheOperatorChoseInTheWindowWinsOverTheFile) {
  SettingsFiles files;
  const std::string path = files.Write(
      "golden.json",
      Document(kBaud115200 + "," + kPin9876 + "," + kHidden +
               R"j(,"Bluetooth Address(Remote)":{"letter":"D","value":"00126F00BB01"})j"));
  DialogFixture f;
  // The baud radio, the PIN and the name are set in the window before the file is picked, so they
  // count as the operator's choices.
  QTest::mouseClick(f.Radio(1075), Qt::LeftButton);  // 9600
  QTest::keyClicks(f.Edit(IDC_PIN), "5555");
  // The file has no name member, so the typed name is still sent as a window choice.
  QTest::keyClicks(f.Edit(IDC_NAME), "Typed");  // a row the file does not program
  PickFile(f, path);
  InPreview(f, [](ProgramFromFileDialog& preview) {
    const QStringList rows = PreviewRows(preview);
    EXPECT_TRUE(
        rows.contains("Baudrate|chosen in the window: 9600 (the file's 115200 is not sent)"));
    EXPECT_TRUE(rows.contains("PIN|chosen in the window: 5555 (the file's 9876 is not sent)"));
    EXPECT_TRUE(rows.contains("Discovery mode|Non-discoverable"));
    EXPECT_TRUE(preview.findChild<QLabel*>("rule")->text().contains("win over the file"));
    // Ticking copyRemote sends the file's remote address. The window made no choice for it, so the
    // file's value is programmed and shown in the edit.
    Box(preview, "copyRemote")->click();
  });
  f.answers.Press(QMessageBox::Ok);
  ChooseProgramFromFile(f);
  EXPECT_EQ(f.answers.Texts().last(), "Device Programmed");
  const SimAdapterConfig& adapter = f.core.Adapter().Settings();
  EXPECT_EQ(adapter.baud, 9600);
  EXPECT_EQ(adapter.pin, "5555");
  EXPECT_FALSE(adapter.discoverable);
  EXPECT_EQ(adapter.name, "Typed");
  EXPECT_EQ(f.Edit(IDC_PIN)->text(), "5555");
  EXPECT_EQ(f.Edit(IDC_NAME)->text(), "Typed");
  EXPECT_EQ(adapter.remoteAddress, "00126F00BB01");
  EXPECT_EQ(f.Edit(IDC_REMOTE_ADDRESS)->text(), "00126F00BB01");
  // 1075, the 9600 radio, stays selected, showing the window's baud rate won over the file's
  // 115200.
  EXPECT_EQ(f.SelectedRadios(), (QList<int>{1025, 1075}));
  EXPECT_TRUE(f.Status().contains("Baudrate: 9600, verified"));
}

TEST(GuiProgramFromFile, AFileTheConsoleSavedProgramsAnotherAdapter) {
  const SimAdapterConfig golden{.baud = 57600,
                                .parity = 2,
                                .role = SimRole::kMaster,
                                .name = "Golden",
                                .pin = "9876",
                                .discoverable = false,
                                .escapeEnabled = false,
                                .flowControl = true,
                                .remoteAddress = "00126F00BB01"};
  // The console's --json status output of the golden adapter becomes the settings file, so the
  // window must accept what the console saves.
  const ClRun status = RunCl(golden, {"--json", "COM1", "status"});
  ASSERT_EQ(status.status, 0) << status.err;
  SettingsFiles files;
  const std::string path = files.Write("golden.json", status.out);

  // A default simulated adapter is the one programmed from the golden adapter's file.
  DialogFixture f({SimAdapterConfig{}});
  PickFile(f, path);
  InPreview(f, [](ProgramFromFileDialog& preview) {
    // The name and remote address are copied only when ticked. Ticking both lets
    // ExpectCopiedSettings compare every copied field.
    Box(preview, "copyName")->click();
    Box(preview, "copyRemote")->click();
  });
  f.answers.Press(QMessageBox::Ok);
  ChooseProgramFromFile(f);
  EXPECT_EQ(f.answers.Texts().last(), "Device Programmed");
  ExpectCopiedSettings(f.core.Adapter().Settings(), golden);
  EXPECT_TRUE(f.Status().contains("settings read back as sent"));
}

// While an operation runs, Program from File opens nothing: a file's values would otherwise be
// chosen in the table under the running operation.
TEST(GuiProgramFromFile, NothingOpensWhileAnOperationRuns) {
  DialogFixture f;
  // Program from File is chosen while Get Info is connected. It must open no modal, so the single
  // Ok answers Get Info's result.
  WhenStatusShows busy(f, "Connected at", [&] { ChooseProgramFromFile(f); });
  f.answers.Press(QMessageBox::Ok);
  f.Click(IDC_GET_INFO);
  EXPECT_EQ(f.answers.Texts(), QStringList{"Device query successful"});
  // Remaining of 0 shows the one queued answer was used by the Get Info result and nothing else
  // opened.
  EXPECT_EQ(f.answers.Remaining(), 0u);
}

TEST(GuiProgramFromFile, AbortDuringTheReadBackEndsWithFunctionAborted) {
  SettingsFiles files;
  const std::string path = files.Write("golden.json", Document(kBaud115200 + "," + kPin9876));
  DialogFixture f;
  PickFile(f, path);
  InPreview(f, [](ProgramFromFileDialog&) {});
  f.answers.Press(QMessageBox::Ok);
  // Exit is clicked once the read-back has asked for the baud rate (only it asks ATL?).
  QTimer watch;
  bool clicked = false;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const std::vector<std::string> commands = f.core.Commands();
    // The commands are polled on each idle turn. The clicked flag limits this to one click, made
    // on the first turn after ATL? is seen.
    if (clicked || std::find(commands.begin(), commands.end(), "ATL?") == commands.end()) return;
    clicked = true;
    // Exit is clicked while the run is busy, and the run ends as "Function Aborted".
    f.Button(IDC_EXIT)->click();
  });
  watch.start(0);
  ChooseProgramFromFile(f);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(f.answers.Texts().last(), "Function Aborted");
  // Baud 115200 shows the writes had finished before the abort, which came during the read-back.
  EXPECT_EQ(f.core.Adapter().Settings().baud, 115200);  // programmed before the abort
  EXPECT_FALSE(f.Status().contains("verified"));
  EXPECT_EQ(f.Button(IDC_EXIT)->text(), "Exit");
  // abortRequested back at 0 means the abort is cleared once the run ends.
  EXPECT_EQ(f.Session().link.abortRequested, 0);
}

}  // namespace
}  // namespace tarnwick::test
