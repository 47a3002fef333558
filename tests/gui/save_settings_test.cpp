// SPDX-License-Identifier: MIT
// Save Adapter Settings... of the main dialog against simulated adapters on the virtual clock:
// the file it saves is the object TarnwickCL --json COM1 status writes for the same adapter,
// TarnwickCL --settings programs another adapter from it, the command is on only while what a
// successful Get Adapter Info read still describes the adapter on the chosen port, and a file
// that cannot be written is told in a box and left as it was.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <filesystem>
#include <string>
#include <vector>

#include "console_run.h"
#include "copied_settings.h"
#include "dialog_fixture.h"
#include "file_contents.h"
#include "recording_replace_steps.h"
#include "sandbox.h"
#include "sim_bench.h"
#include "temp_folder.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using tarnwick::SimAdapterConfig;
using tarnwick::SimRole;

// A golden adapter whose name and PIN hold bytes that are no UTF-8.
const SimAdapterConfig kGolden{.baud = 38400,
                               .parity = 2,
                               .stopBits = 2,
                               .role = SimRole::kMaster,
                               .address = "00126F00AA01",
                               .name =
                                   "Kit\xFF"
                                   "chen",
                               .pin =
                                   "12\xE9"
                                   "34",
                               .autoConnect = true,
                               .discoverable = false,
                               .escapeEnabled = false,
                               .flowControl = true,
                               .remoteAddress = "00126F00BB01"};

// The save dialog's answer: name typed as the file (in the folder it opened in, or a whole
// path), accepted; the folder it opened in goes to *openedIn.
ModalBoxAnswerer::Answer SaveAs(const QString& name, QString* openedIn = nullptr) {
  return [name, openedIn](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList{"Settings files (*.json)"});
    if (openedIn != nullptr) *openedIn = dialog->directory().absolutePath();
    dialog->selectFile(name);
    // Also yes to replacing a file that is there: the answerer does not see a box opened
    // inside one of its answers.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  };
}

// Get Adapter Info, answered.
void GetAdapterInfo(DialogFixture& f) {
  f.answers.Press(QMessageBox::Ok);
  f.Click(IDC_GET_INFO);
  ASSERT_EQ(f.answers.Texts().back(), "Device query successful");
}

// Save Adapter Settings... as the menu and Ctrl+S choose it.
void ChooseSave(DialogFixture& f) { f.dialog->OnSysCommand(IDM_SAVE_SETTINGS); }

// The file the dialog saves for adapter, read on COM1, saved as path.
std::string SavedByTheDialog(const SimAdapterConfig& adapter, const std::string& path) {
  DialogFixture f({adapter});
  GetAdapterInfo(f);
  f.answers.Then(SaveAs(QString::fromStdString(path)));
  ChooseSave(f);
  EXPECT_EQ(f.answers.Remaining(), 0u);
  EXPECT_TRUE(
      f.Status().trimmed().endsWith("\nAdapter settings saved to " + QString::fromStdString(path)))
      << f.Status().toStdString();
  return FileContents(path);
}

TEST(GuiSaveSettings, TheFileIsTheConsolesStatusDocumentAndProgramsAnotherAdapter) {
  const SimAdapterConfig older{.firmware = "SPP_02", .baud = 9600, .name = "Older"};
  for (const SimAdapterConfig& adapter : {kGolden, older}) {
    SCOPED_TRACE(adapter.firmware);
    ScopedSandbox sandbox("save");
    ASSERT_TRUE(sandbox.Ok());
    // COM1 is a link to a device, as on a user's machine: the port member names both.
    WriteFileContents(sandbox.Root() + "/ttyGolden", "");
    ASSERT_TRUE(sandbox.LinkCom(1, sandbox.Root() + "/ttyGolden"));
    const std::string file = sandbox.Documents() + "/golden.json";
    const std::string saved = SavedByTheDialog(adapter, file);

    SimBench golden(adapter);
    const ClRun status = RunClOn(golden, {"--json", "COM1", "status"});
    ASSERT_EQ(status.status, 0) << status.err;
    EXPECT_EQ(saved, status.out);

    SimBench copy(SimAdapterConfig{.firmware = adapter.firmware});
    const ClRun run = RunClOn(copy, {"--settings", file, "--settings-include", "name,remote",
                                     "--verify", "COM1", "program"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    ExpectCopiedSettings(copy.Adapter().Settings(), adapter);
  }
}

// The dialog proposes .json, opens in the documents folder first and in the folder used last
// after that, as Program from File does then.
TEST(GuiSaveSettings, TheSaveDialogAddsJsonAndRemembersTheFolder) {
  ScopedSandbox sandbox("save");
  ASSERT_TRUE(sandbox.Ok());
  const TempFolder elsewhere("save-elsewhere");
  const QString other = QString::fromStdString(elsewhere.string());
  DialogFixture f;
  GetAdapterInfo(f);
  QString first, second;
  f.answers.Then(SaveAs(other + "/golden", &first));
  ChooseSave(f);
  f.answers.Then(SaveAs("again", &second));
  ChooseSave(f);
  EXPECT_EQ(f.answers.Remaining(), 0u);
  EXPECT_EQ(first, QDir(QString::fromStdString(sandbox.Documents())).absolutePath());
  EXPECT_EQ(second, QDir(other).absolutePath());
  EXPECT_TRUE(fs::is_regular_file(elsewhere.string() + "/golden.json"));
  EXPECT_EQ(FileContents(elsewhere.string() + "/again.json"),
            FileContents(elsewhere.string() + "/golden.json"));
  // Program from File looks first where the golden file was saved.
  QString third;
  f.answers.Then([&third](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(files, nullptr) << modal->metaObject()->className();
    third = files->directory().absolutePath();
    files->reject();
  });
  f.dialog->OnSysCommand(IDM_PROGRAM_FROM_FILE);
  EXPECT_EQ(f.answers.Remaining(), 0u);
  EXPECT_EQ(third, QDir(other).absolutePath());
}

// What was read must still describe the adapter on the chosen port: off before any query,
// after a failed one, while another operation runs and after it, and once the COM Port field
// names another port (also when it names the first one again).
TEST(GuiSaveSettings, OnOnlyWhileTheLastQueryDescribesTheAdapterOnThePort) {
  ScopedSandbox sandbox("save");
  ASSERT_TRUE(sandbox.Ok());
  DialogFixture f;
  EXPECT_FALSE(f.dialog->SaveSettingsEnabled());
  ChooseSave(f);  // off: no dialog (the answerer fails the test on one)

  GetAdapterInfo(f);
  EXPECT_TRUE(f.dialog->SaveSettingsEnabled());
  bool onDuringProgram = true;
  WhenStatusShows during(f, "Programming Device",
                         [&] { onDuringProgram = f.dialog->SaveSettingsEnabled(); });
  f.answers.Press(QMessageBox::Ok);
  f.Click(IDC_PROGRAM);
  ASSERT_TRUE(during.Fired());
  EXPECT_FALSE(onDuringProgram);
  EXPECT_FALSE(f.dialog->SaveSettingsEnabled());

  GetAdapterInfo(f);
  auto* com = f.Control<QComboBox>(IDC_COM_PORT);
  com->setEditText("com1");  // the same port, typed
  EXPECT_TRUE(f.dialog->SaveSettingsEnabled());
  f.ChooseCom(2);
  EXPECT_FALSE(f.dialog->SaveSettingsEnabled());
  f.ChooseCom(1);
  EXPECT_FALSE(f.dialog->SaveSettingsEnabled());

  GetAdapterInfo(f);
  com->setEditText("/dev/ttyUSB9");
  EXPECT_FALSE(f.dialog->SaveSettingsEnabled());
  f.ChooseCom(1);

  GetAdapterInfo(f);
  f.core.Adapter().SetFaults(SimFaults{.hangUpAfterCommand = 4});
  f.answers.Press(QMessageBox::Ok);
  f.Click(IDC_GET_INFO);
  EXPECT_EQ(f.answers.Texts().back(), "Error querying device");
  EXPECT_FALSE(f.dialog->SaveSettingsEnabled());
  ChooseSave(f);
  EXPECT_EQ(f.answers.Remaining(), 0u);
}

// A file that cannot be written: a box names it and the reason, and the file is as it was
// (a link outside the home folder is not written through; a failed step leaves no file, and
// no temporary file either).
TEST(GuiSaveSettings, AFileThatCannotBeWrittenIsToldAndLeftAsItWas) {
  struct Case {
    const char* name;
    bool linkOutsideHome;
    const char* failAt;  // the replacement step that fails
    const char* reason;  // the end of the box's detail
  };
  const Case cases[] = {
      {"link", true, "", ", outside the home folder"},
      {"rename", false, "rename golden.json", "renaming the new file: Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedSandbox sandbox("save");
    ASSERT_TRUE(sandbox.Ok());
    const TempFolder outside("save-outside");
    const std::string target = outside.string() + "/theirs.json";
    WriteFileContents(target, "theirs");
    const std::string folder = sandbox.Root() + "/settings";
    fs::create_directory(folder);
    const std::string file = folder + "/golden.json";
    if (c.linkOutsideHome) fs::create_symlink(target, file);

    DialogFixture f;
    GetAdapterInfo(f);
    RecordingReplaceSteps steps;
    steps.failAt = c.failAt;
    steps.failErrno = EIO;
    const ScopedFileReplaceSteps use(&steps);
    QString detail;
    f.answers.Then(SaveAs(QString::fromStdString(file)));
    f.answers.OkNotingDetail(&detail);
    ChooseSave(f);
    EXPECT_EQ(f.answers.Remaining(), 0u);
    EXPECT_EQ(f.answers.Texts().back(), "Error saving the settings file");
    EXPECT_TRUE(detail.startsWith(QString::fromStdString(file) + ": ")) << detail.toStdString();
    EXPECT_TRUE(detail.endsWith(c.reason)) << detail.toStdString();
    EXPECT_FALSE(f.Status().contains("saved to"));
    EXPECT_EQ(FileContents(target), "theirs");
    // The folder holds what it held before: the link, or nothing.
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, c.linkOutsideHome ? std::vector<std::string>{"golden.json"}
                                      : std::vector<std::string>{});
    if (c.linkOutsideHome) {
      EXPECT_TRUE(fs::is_symlink(file));
    }
    // The command stays on: the file can be saved elsewhere.
    EXPECT_TRUE(f.dialog->SaveSettingsEnabled());
  }
}

}  // namespace
}  // namespace tarnwick::test
