// SPDX-License-Identifier: MIT
#include "dialog_operation_view.h"

#include <string>

#include "message_box.h"
#include "open_failure.h"
#include "port_naming.h"
#include "seralto.h"
#include "standard_error.h"
#include "tarnwick_dlg.h"

namespace {

// Passed to PortOpenAddress as both of its queue sizes.
constexpr int kQueueSize = 1024;

// What a failed open adds where a port is missing: the console program lists the ports.
constexpr char kPortListHint[] =
    "the serial ports of this machine are listed by TarnwickCL --ports";

}  // namespace

bool DialogOperationView::SaveControls() {
  // ExchangeData(true) reads the controls into the dialog's members; only the kControlCharacter
  // result counts as a failure, and every other result is taken as saved.
  return dialog_.ExchangeData(true) != FieldsExchange::kControlCharacter;
}

int32_t DialogOperationView::OpenPort() {
  // A device path typed into the COM Port field opens that device; the box then names it.
  const tarnwick::PortAddress address = dialog_.ChosenPort();
  // The memory is keyed to the chosen device's stable name before the port is opened, so each run
  // reads and writes the record of that device.
  memory_.SetKey(tarnwick::StableDeviceName(address));
  memory_.TellRefusal([](const std::string& reason) {
    TellOnStandardError("the characteristics memory is skipped: " + reason);
  });
  // The session keeps a pointer to this member, so it can reach the memory only while this view
  // exists.
  session_.memory = &memory_;
  const int32_t port = PortOpenAddress(address, kQueueSize, kQueueSize);
  // A negative result is an error number negated: -2 is shown as "Error #2".
  if (port < 0) {
    const QString text =
        address.IsPath()
            ? QStringLiteral("Error #%1 opening %2").arg(-port).arg(dialog_.m_devicePath)
            : QString::asprintf("Error #%d opening COM%d", -port, dialog_.m_comIndex + 1);
    ShowMessage(text,
                QString::fromLocal8Bit(tarnwick::OpenFailureText(address, -port, kPortListHint)));
  }
  return port;
}

void DialogOperationView::ShowRunning(bool running) { dialog_.ShowExitAsAbort(running); }

void DialogOperationView::EndStatusLine() { dialog_.EndStatusLine(); }

void DialogOperationView::LoadControls() { dialog_.ExchangeData(false); }

void DialogOperationView::ShowResult(const char* text, const OperationStatus& status) {
  // While the dialog is terminating, no box is shown at all.
  if (dialog_.Terminating()) return;
  QString detail;
  // A vanished device is described by the dialog's chosen port; every other outcome takes its
  // detail from the status.
  if (status.outcome == Outcome::kDeviceGone) {
    detail = QString::fromLocal8Bit(DeviceGoneText(tarnwick::DescribePort(dialog_.ChosenPort())));
  } else {
    detail = QString::fromLocal8Bit(ResultDetail(status));
  }
  ShowMessage(QString::fromLatin1(text), detail);
}
