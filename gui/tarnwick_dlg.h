// SPDX-License-Identifier: MIT
// tarnwick_dlg.h - CTarnwickDlg, the main dialog of Tarnwick: the window the application shows.
//
// It is the form (dialog_form.h: the controls, the fields, the signals of what the operator
// does) with the controller that acts on it (dialog_controller.h: the session, the prompts,
// the operations), and the owner of every message box and prompt dialog while it lives.
#pragma once

#include "dialog_controller.h"
#include "dialog_form.h"
#include "message_box.h"

class CTarnwickDlg final : public DialogForm {
  Q_OBJECT

 public:
  explicit CTarnwickDlg(QWidget* parent = nullptr);
  ~CTarnwickDlg() override;

  // The program is asked to end (termination_signals.h): see DialogController.
  void OnTerminationSignal() { controller_.OnTerminationSignal(); }

  DialogController& Controller() { return controller_; }

 private:
  DialogController controller_{*this};
  ScopedMainDialog asMainDialog_{static_cast<QWidget*>(this)};
};
