// The seven operation buttons of the main dialog, Exit and Abort.
#include <QApplication>
#include <QPushButton>

#include "adapter_list.h"
#include "adapter_settings.h"
#include "characteristics_memory_file.h"
#include "link_establishment.h"
#include "link_state.h"
#include "message_box.h"
#include "multipair_store.h"
#include "multipairing.h"
#include "narrow_text.h"
#include "open_failure.h"
#include "pairing.h"
#include "programming.h"
#include "remote_link.h"
#include "seralto.h"
#include "status_codes.h"
#include "status_query.h"
#include "status_window.h"
#include "tarnwick_dlg.h"

namespace {
constexpr int kQueueSize = 1024;
}  // namespace

void CTarnwickDlg::OnOperationButton(int id) {
  switch (id) {
    case IDC_GET_INFO:
      runner_.Run({"Device query successful", "Error querying device", Closing::kLoadThenMessage,
                   QueryDevice});
      break;
    case IDC_PROGRAM:
      runner_.Run({"Device Programmed", "Error programming device",
                   Closing::kMessageThenClearChosen, ProgramDevice});
      break;
    case IDC_PAIR:
      runner_.Run({"Devices Paired", "Error programming device", Closing::kMessageThenClearChosen,
                   PairAdapters});
      break;
    case IDC_MULTIPAIR:
      runner_.Run({"Devices Multipaired", "Error programming device",
                   Closing::kMessageThenClearChosen, MultipairAdapters});
      break;
    case IDC_RESET:
      runner_.Run(
          {"Device reset", "Error resetting adapter", Closing::kLoadThenMessage, DeviceReset});
      break;
    case IDC_CONNECT:
      runner_.Run({"Device Connected", "Error connecting device", Closing::kMessage,
                   [this](int port) { return ConnectSequence(port); }});
      break;
    case IDC_DISCONNECT:
      runner_.Run({"Device disconnected", "Error disconnecting adapter", Closing::kLoadThenMessage,
                   [this](int port) { return DisconnectSequence(port); }});
      break;
    default: return;
  }
  if (terminating_) done(QDialog::Rejected);
}

bool CTarnwickDlg::SaveControls() {
  ExchangeData(true);
  return !controlCharacterRefused_;
}

int32_t CTarnwickDlg::OpenPort() {
  // A device path typed into the COM Port field opens that device; the box then names it.
  const tarnwick::PortAddress address = FieldAddress(m_devicePath, m_comIndex);
  memory_.SetKey(tarnwick::CharacteristicsDeviceKey(address));
  const int32_t port = PortOpenAddress(address, kQueueSize, kQueueSize);
  if (port < 0) {
    const QString text = address.IsPath()
                             ? QStringLiteral("Error #%1 opening %2").arg(-port).arg(m_devicePath)
                             : QString::asprintf("Error #%d opening COM%d", -port, m_comIndex + 1);
    ShowMessage(text, QString::fromLocal8Bit(tarnwick::OpenFailureText(address, -port)));
  }
  return port;
}

void CTarnwickDlg::ShowRunning(bool running) {
  exit_->setText(running ? QStringLiteral("Abort") : QStringLiteral("Exit"));
  exit_->repaint();  // on the screen now, not at the next turn of the event loop
}

void CTarnwickDlg::EndStatusLine() { status_->EndRawLine(); }

void CTarnwickDlg::LoadControls() { ExchangeData(false); }

void CTarnwickDlg::ShowResult(const char* text) {
  if (!terminating_) ShowMessage(QString::fromLatin1(text));
}

void CTarnwickDlg::ApplyMultiPairEntry(int index) {
  if (index < 0 || index >= MultiPairList.count || index >= MULTIPAIR_MAX) return;
  const MultiPairEntry& entry = MultiPairList.entries[index];
  m_remoteAddress = FromNarrow(entry.address);
  ExchangeData(false);  // the Remote Address box shows the address
  ChooseMultiPairEntry(entry);
}

int32_t CTarnwickDlg::ConnectSequence(int port) {
  const int32_t read = ReadMultiPairList();
  if (read != LINK_OK) return read;
  const int chosen = RunAdapterList(LIST_MULTIPAIR, QStringLiteral("Select Adapter:"));
  if (chosen < 0) return LINK_ABORTED;
  ApplyMultiPairEntry(chosen);
  return ConnectRemote(port);
}

int32_t CTarnwickDlg::DisconnectSequence(int port) {
  // The list as the last Connect or Multipair of this run left it; the file is not read.
  const int chosen = RunAdapterList(LIST_MULTIPAIR, QStringLiteral("Select Adapter:"));
  if (chosen >= 0) ApplyMultiPairEntry(chosen);
  return DisconnectRemote(port);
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
