// SPDX-License-Identifier: MIT
// The seven operation buttons of the main dialog, Exit and Abort.
#include <QApplication>

#include "adapter_operations.h"
#include "tarnwick_dlg.h"

namespace {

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
  // Connect and disconnect let the operator pick the slave from the list first, in the core
  // (the session names no slave in advance).
  const AdapterOperation& row = OperationRow(button->op);
  runner_.Run({row.dialogDone, row.dialogFailed, button->closing, row.call});
  if (terminating_) done(QDialog::Rejected);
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
