// SPDX-License-Identifier: MIT
// dialog_front_end.h - the dialog program's side of the core's FrontEnd: trace text goes to
// the main dialog's status window, the status query's values to its controls, and the address
// of a slave picked for a connect or a disconnect to its Remote Address box.
//
// The window's events are handled in one way only: during an operation the process clock calls
// HandleWindowEvents inside every pause, poll step and timed wait of the core
// (operation_runner.h), so the window repaints, takes clicks (Abort) and shows what the core
// wrote. The core's PumpMessages, which those waits call as well, has nothing more to do.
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
  void ShowReading(const SettingReading& reading) override;
  void ShowRemoteAddress(const char* address) override;

 private:
  CTarnwickDlg& dialog_;
};
