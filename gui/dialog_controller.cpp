// SPDX-License-Identifier: MIT
#include "dialog_controller.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <optional>
#include <string>

#include "adapter_operations.h"
#include "adapter_settings.h"
#include "dialog_form.h"
#include "message_box.h"
#include "narrow_text.h"
#include "open_failure.h"
#include "pairing.h"
#include "port_naming.h"
#include "program_and_verify.h"
#include "program_from_file.h"
#include "seralto.h"
#include "standard_error.h"

namespace {

constexpr int kQueueSize = 1024;

// What a failed open adds where a port is missing: the console program lists the ports.
constexpr char kPortListHint[] =
    "the serial ports of this machine are listed by TarnwickCL --ports";

// The operation of each button and the order of its closing steps.
struct ButtonOperation {
  int id;
  Op op;
  Closing closing;
};

constexpr ButtonOperation kButtons[] = {
    {IDC_GET_INFO, Op::kStatus, Closing::kLoadThenMessage},
    {IDC_PROGRAM, Op::kProgram, Closing::kMessageThenClearChosen},
    {IDC_PAIR, Op::kPair, Closing::kMessageThenClearChosen},
    {IDC_MULTIPAIR, Op::kMultipair, Closing::kMessageThenClearChosen},
    {IDC_RESET, Op::kReset, Closing::kLoadThenMessage},
    {IDC_CONNECT, Op::kConnect, Closing::kMessage},
    {IDC_DISCONNECT, Op::kDisconnect, Closing::kLoadThenMessage},
};

}  // namespace

void HandleWindowEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

DialogController::DialogController(DialogForm& form) : form_(form) {
  connect(&form_, &DialogForm::SettingValueChosen, this, [this](int row, int valueIndex) {
    ChooseSettingValue(session_.settings, row, valueIndex);
  });
  connect(&form_, &DialogForm::SettingTextEdited, this, [this](int row, const QString& text) {
    ChooseSettingText(session_.settings, row, ToNarrow(text).c_str());
  });
  connect(&form_, &DialogForm::DebugClicked, this,
          [this](bool checked) { session_.link.debugLevel = checked ? 10 : 0; });
  connect(&form_, &DialogForm::OperationClicked, this, &DialogController::OnOperationClicked);
  connect(&form_, &DialogForm::ExitClicked, this, &DialogController::OnExitClicked);
  connect(&form_, &DialogForm::SaveSettingsChosen, this, &DialogController::OnSaveAdapterSettings);
  connect(&form_, &DialogForm::ProgramFromFileChosen, this, &DialogController::OnProgramFromFile);
  connect(&form_, &DialogForm::PortFieldChanged, this, [this] {
    if (!saver_.HeldFor(form_.PortInField())) ForgetReadSettings();
  });
}

DialogController::~DialogController() = default;

void DialogController::OnOperationClicked(int id) {
  const ButtonOperation* button = nullptr;
  for (const ButtonOperation& b : kButtons) {
    if (b.id == id) button = &b;
  }
  if (button == nullptr) return;
  // Connect and disconnect let the operator pick the slave from the list first, in the core
  // (the session names no slave in advance).
  const AdapterOperation& row = OperationRow(button->op);
  const std::optional<OperationResult> result =
      runner_.Run({row.dialogDone, row.dialogFailed, button->closing, row.call});
  // What a successful query read can be saved, while it describes the adapter on this port.
  if (button->op == Op::kStatus && result && result->status.outcome == Outcome::kOk) {
    saver_.Remember(form_.Fields().Port(), result->readings);
    form_.EnableSaveSettings(true);
  }
  if (terminating_) form_.done(QDialog::Rejected);
}

void DialogController::OnExitClicked() {
  // While an operation runs, Exit is Abort: the window stays open until the operation ends.
  if (!runner_.Abort()) form_.Close();
}

void DialogController::OnSaveAdapterSettings() { saver_.Save(form_, settingsFolder_); }

void DialogController::ForgetReadSettings() {
  saver_.Forget();
  form_.EnableSaveSettings(false);
}

void DialogController::OnProgramFromFile() {
  if (runner_.Busy()) return;
  const std::optional<FileProgramming> file =
      AskProgramFromFile(&form_, session_.settings, settingsFolder_);
  if (!file) return;
  // The window shows what is programmed: the file's values in the rows they chose.
  for (const SettingsFileValue& value : ChooseFileValues(file->values, session_.settings)) {
    if (value.index >= 0) {
      form_.ShowSettingValue(value.row, value.index);
    } else {
      form_.ShowChosenText(value.row, FromNarrow(value.text.c_str()));
    }
  }
  const AdapterOperation& row = OperationRow(Op::kProgram);
  const bool verify = file->verify;
  runner_.Run({row.dialogDone, row.dialogFailed, Closing::kMessageThenClearChosen,
               [verify](AdapterSession& session) { return ProgramAndVerify(session, verify); }});
  if (terminating_) form_.done(QDialog::Rejected);
}

void DialogController::OnTerminationSignal() {
  terminating_ = true;
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(window);
    if (dialog != nullptr && dialog != &form_ && dialog->isVisible()) dialog->reject();
  }
  if (!runner_.Abort()) form_.done(QDialog::Rejected);
}

bool DialogController::SaveControls() {
  return form_.ExchangeData(true) != FieldsExchange::kControlCharacter;
}

int32_t DialogController::OpenPort() {
  // A device path typed into the COM Port field opens that device; the box then names it.
  const DialogFields& fields = form_.Fields();
  const tarnwick::PortAddress address = fields.Port();
  memory_.SetKey(tarnwick::StableDeviceName(address));
  memory_.TellRefusal([](const std::string& reason) {
    TellOnStandardError("the characteristics memory is skipped: " + reason);
  });
  session_.memory = &memory_;
  const int32_t port = PortOpenAddress(address, kQueueSize, kQueueSize);
  if (port < 0) {
    const QString text =
        address.IsPath()
            ? QStringLiteral("Error #%1 opening %2").arg(-port).arg(fields.m_devicePath)
            : QString::asprintf("Error #%d opening COM%d", -port, fields.m_comIndex + 1);
    ShowMessage(text,
                QString::fromLocal8Bit(tarnwick::OpenFailureText(address, -port, kPortListHint)));
  }
  return port;
}

void DialogController::ShowRunning(bool running) {
  // An operation starts on the adapter: what an earlier query read may no longer hold.
  if (running) ForgetReadSettings();
  form_.ShowExitAsAbort(running);
}

void DialogController::EndStatusLine() { form_.EndStatusLine(); }

void DialogController::LoadControls() { form_.ExchangeData(false); }

void DialogController::ShowResult(const char* text, const OperationStatus& status) {
  if (terminating_) return;
  QString detail;
  if (status.outcome == Outcome::kDeviceGone) {
    detail = QString::fromLocal8Bit(DeviceGoneText(tarnwick::DescribePort(form_.Fields().Port())));
  } else {
    detail = QString::fromLocal8Bit(ResultDetail(status));
  }
  // Records of slaves programmed but not written: told on standard error while the operation
  // ran, which a desktop user does not see; the box keeps them.
  if (!status.unwritten.empty()) {
    if (!detail.isEmpty()) detail += QStringLiteral("\n\n");
    detail += QString::fromLocal8Bit(status.unwritten);
  }
  ShowMessage(QString::fromLatin1(text), detail);
}

void DialogController::Output(const char* text, bool raw) {
  form_.AppendStatus(FromNarrow(text), raw);
}

void DialogController::ShowReading(const SettingReading& reading) {
  const int row = reading.row;
  if (!reading.read || row < 0 || row >= kSettingRows) return;
  switch (session_.settings[row].flags & SETTING_KIND_MASK) {
    case KIND_ENUM: form_.ShowSettingValue(row, reading.valueIndex); return;
    case KIND_ADDRESS: {
      char digits[kAddressField];
      ExtractHexAddress(reading.reply.c_str(), digits);
      form_.ShowSettingText(row, FromNarrow(digits));
      return;
    }
    case KIND_TEXT:
    case KIND_PIN: form_.ShowSettingText(row, FromNarrow(reading.reply.c_str())); return;
    default: return;
  }
}

void DialogController::ShowRemoteAddress(const char* address) {
  form_.ShowRemoteAddress(FromNarrow(address));
}
