// SPDX-License-Identifier: MIT
// dialog_operation_view.h - the main dialog's part in an operation (operation_runner.h).
//
// The sequence of an operation asks the window for a few things: read the controls, open the
// chosen port, show Exit as "Abort", finish a line the core left open, show the members in the
// controls, and report the result. DialogOperationView does them on the main dialog. Opening
// the port also points the session at the characteristics memory of the chosen device, whose
// refusal (a cache folder that is not the user's own) standard error tells once for the run.
// The result box's detail names a device that has gone or what was wrong with MultiPair.ini.
#pragma once

#include <cstdint>

#include "adapter_session.h"
#include "characteristics_memory.h"
#include "operation_runner.h"

class CTarnwickDlg;

class DialogOperationView final : public OperationView {
 public:
  DialogOperationView(CTarnwickDlg& dialog, AdapterSession& session)
      : dialog_(dialog), session_(session) {}

  bool SaveControls() override;
  int32_t OpenPort() override;
  void ShowRunning(bool running) override;
  void EndStatusLine() override;
  void LoadControls() override;
  void ShowResult(const char* text, const OperationStatus& status) override;

 private:
  CTarnwickDlg& dialog_;
  AdapterSession& session_;
  // Where the adapter on the port of the operation answered last (OpenPort points it there;
  // the session reads it).
  FileCharacteristicsMemory memory_;
};
