// SPDX-License-Identifier: MIT
// The seven operation buttons of the main dialog, Exit and Abort.
#include <QApplication>
#include <QPushButton>
#include <cstdio>
#include <string>

#include "adapter_list.h"
#include "adapter_operations.h"
#include "adapter_settings.h"
#include "link_establishment.h"
#include "message_box.h"
#include "multipair_store.h"
#include "multipairing.h"
#include "narrow_text.h"
#include "open_failure.h"
#include "pairing.h"
#include "port_naming.h"
#include "programming.h"
#include "remote_link.h"
#include "seralto.h"
#include "status_codes.h"
#include "status_query.h"
#include "status_window.h"
#include "tarnwick_dlg.h"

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

void CTarnwickDlg::OnOperationButton(int id) {
  const ButtonOperation* button = nullptr;
  for (const ButtonOperation& b : kButtons) {
    if (b.id == id) button = &b;
  }
  if (button == nullptr) return;
  const AdapterOperation& row = OperationRow(button->op);
  std::function<int32_t(AdapterSession & session)> call = row.call;
  // Connect and disconnect let the operator pick the adapter from the list first.
  if (button->op == Op::kConnect) {
    call = [this](AdapterSession& session) { return ConnectSequence(session); };
  } else if (button->op == Op::kDisconnect) {
    call = [this](AdapterSession& session) { return DisconnectSequence(session); };
  }
  runner_.Run({row.dialogDone, row.dialogFailed, button->closing, call});
  if (terminating_) done(QDialog::Rejected);
}

bool CTarnwickDlg::SaveControls() {
  ExchangeData(true);
  return !controlCharacterRefused_;
}

int32_t CTarnwickDlg::OpenPort() {
  // A device path typed into the COM Port field opens that device; the box then names it.
  const tarnwick::PortAddress address = FieldAddress(m_devicePath, m_comIndex);
  memory_.SetKey(tarnwick::StableDeviceName(address));
  memory_.TellRefusal([](const std::string& reason) {
    std::fprintf(stderr, "Tarnwick: the characteristics memory is skipped: %s\n", reason.c_str());
    std::fflush(stderr);
  });
  session_.memory = &memory_;
  const int32_t port = PortOpenAddress(address, kQueueSize, kQueueSize);
  if (port < 0) {
    const QString text = address.IsPath()
                             ? QStringLiteral("Error #%1 opening %2").arg(-port).arg(m_devicePath)
                             : QString::asprintf("Error #%d opening COM%d", -port, m_comIndex + 1);
    ShowMessage(text,
                QString::fromLocal8Bit(tarnwick::OpenFailureText(address, -port, kPortListHint)));
  }
  return port;
}

void CTarnwickDlg::ShowRunning(bool running) {
  exit_->setText(running ? QStringLiteral("Abort") : QStringLiteral("Exit"));
  exit_->repaint();  // on the screen now, not at the next turn of the event loop
}

void CTarnwickDlg::EndStatusLine() { status_->EndRawLine(); }

void CTarnwickDlg::LoadControls() { ExchangeData(false); }

void CTarnwickDlg::ShowResult(const char* text, bool deviceGone) {
  if (terminating_) return;
  QString detail;
  if (deviceGone) {
    const std::string where = tarnwick::DescribePort(FieldAddress(m_devicePath, m_comIndex));
    detail =
        QString::fromLocal8Bit(where + ": the device has gone (unplugged, or the line hung up)");
  }
  ShowMessage(QString::fromLatin1(text), detail);
}

void CTarnwickDlg::ApplyMultiPairEntry(int index) {
  if (index < 0 || index >= session_.multiPair.count || index >= MULTIPAIR_MAX) return;
  const MultiPairEntry& entry = session_.multiPair.entries[index];
  m_remoteAddress = FromNarrow(entry.address);
  ExchangeData(false);  // the Remote Address box shows the address
  ChooseMultiPairEntry(session_.settings, entry);
}

int32_t CTarnwickDlg::ConnectSequence(AdapterSession& session) {
  const int32_t read = ReadMultiPairList(session);
  if (read != LINK_OK) return read;
  const int chosen = RunAdapterList(session, LIST_MULTIPAIR, QStringLiteral("Select Adapter:"));
  if (chosen < 0) return LINK_ABORTED;
  ApplyMultiPairEntry(chosen);
  return OperationRow(Op::kConnect).call(session);
}

int32_t CTarnwickDlg::DisconnectSequence(AdapterSession& session) {
  // The list as the last Connect or Multipair of this run left it; the file is not read.
  const int chosen = RunAdapterList(session, LIST_MULTIPAIR, QStringLiteral("Select Adapter:"));
  if (chosen >= 0) ApplyMultiPairEntry(chosen);
  return OperationRow(Op::kDisconnect).call(session);
}

void CTarnwickDlg::OnTerminationSignal() {
  terminating_ = true;
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(window);
    if (dialog != nullptr && dialog != this && dialog->isVisible()) dialog->reject();
  }
  if (!runner_.Abort()) done(QDialog::Rejected);
}

void CTarnwickDlg::reject() {
  // While an operation runs, Exit is Abort: the dialog stays open until the operation ends.
  if (!runner_.Abort()) QDialog::reject();
}
