// SPDX-License-Identifier: MIT
// dialog_front_end.h - the dialog program's side of the core's FrontEnd: trace text goes to
// the main dialog's status window, the status query's values to its controls, and the core's
// waits hand the window its events.
//
// The core calls PumpMessages at every step of its polls; during an operation the process
// clock also calls HandleWindowEvents inside every pause and timed wait (operation_runner.h).
// Either way the window repaints, takes clicks (Abort) and shows what the core wrote.
#pragma once

#include "front_end.h"

class CTarnwickDlg;

// Handles the window events that are waiting (input, timers, posted events, painting) and
// returns; the dialog program's idle hook of the process clock.
void HandleWindowEvents();

class DialogFrontEnd final : public FrontEnd {
 public:
  explicit DialogFrontEnd(CTarnwickDlg& dialog) : dialog_(dialog) {}

  void Output(const char* text, bool raw) override;
  void PumpMessages() override;
  void ShowSetting(int valueIndex, int row) override;

 private:
  CTarnwickDlg& dialog_;
};
