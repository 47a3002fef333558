// SPDX-License-Identifier: MIT
// dialog_controller.h - DialogController, what the main dialog's form sets going: the adapter
// session, the prompts, the characteristics memory and the operation runner.
//
// The controller acts on the form's signals (dialog_form.h): a radio choice or a box's edit
// writes the session's settings table at once, also while an operation runs; Debug sets the
// debug level; an operation button runs its row of the operations table through the runner
// (operation_runner.h); Exit closes the window when idle and is Abort while an operation runs.
// An operation runs inside its button's click handler on the window thread; the window
// handles its events inside every wait of the core, so it repaints, shows each traced line and
// each value read as it comes, and takes the click on Abort.
//
// It is the runner's OperationView: it reads the form's fields (a control character stops the
// operation), opens the chosen port, shows Exit as "Abort", loads the fields into the
// controls and reports the result in a box. Opening the port also points the session at the
// characteristics memory of the chosen device, whose refusal (a cache folder that is not the
// user's own) standard error tells once for the run. The result box's detail names a device
// that has gone or what was wrong with MultiPair.ini, and holds the records of slaves that a
// multipairing programmed but did not write (standard error, where the core tells them, is
// not seen from a desktop).
//
// After a successful Get Adapter Info it hands what the query read to the settings saver
// (adapter_settings_saver.h) and turns the form's Save Adapter Settings... on; the next
// operation that starts, or a COM Port field that names another port, turns it off again.
//
// It is also the core's FrontEnd: trace lines go to the form's status window, the status
// query's values to its controls, and the address of a slave picked for a connect or a
// disconnect to its Remote Address box.
//
// The form knows nothing of it; it holds the form it controls.
#pragma once

#include <QObject>
#include <cstdint>

#include "adapter_session.h"
#include "adapter_settings_saver.h"
#include "characteristics_memory.h"
#include "dialog_prompts.h"
#include "front_end.h"
#include "operation_runner.h"
#include "settings_file_folder.h"

class DialogForm;

// Handles the window events that are waiting (input, timers, posted events, painting) and
// returns; the dialog program's idle hook of the process clock. The core's PumpMessages, which
// the waits call as well, has nothing more to do.
void HandleWindowEvents();

class DialogController final : public QObject, public OperationView, public FrontEnd {
 public:
  explicit DialogController(DialogForm& form);
  ~DialogController() override;
  DialogController(const DialogController&) = delete;
  DialogController& operator=(const DialogController&) = delete;

  // The program is asked to end (termination_signals.h): a running operation is aborted, the
  // boxes and dialogs it shows are closed and its result is not shown; the window closes as
  // soon as it is idle.
  void OnTerminationSignal();

  // The adapter session of every operation the dialog runs.
  AdapterSession& Session() { return session_; }
  // The operation's port handle and busy flag, kept by the operation runner.
  int32_t m_port() const { return runner_.Port(); }
  int m_busy() const { return runner_.Busy() ? 1 : 0; }

  // OperationView
  bool SaveControls() override;
  int32_t OpenPort() override;
  void ShowRunning(bool running) override;
  void EndStatusLine() override;
  void LoadControls() override;
  void ShowResult(const char* text, const OperationStatus& status) override;

  // FrontEnd
  void Output(const char* text, bool raw) override;
  // A row the status query has listed, as it lists it: a read row into the form's controls.
  void ShowReading(const SettingReading& reading) override;
  void ShowRemoteAddress(const char* address) override;

 private:
  void OnOperationClicked(int id);
  void OnExitClicked();
  // The settings-document commands of the form's menu.
  void OnSaveAdapterSettings();
  void OnProgramFromFile();
  // What Get Adapter Info read no longer describes the adapter on the chosen port.
  void ForgetReadSettings();

  DialogForm& form_;
  bool terminating_ = false;  // results are no longer shown
  AdapterSession session_{this, &prompts_};
  DialogPrompts prompts_{session_};
  // Where the adapter on the port of the operation answered last (OpenPort points it there;
  // the session reads it).
  FileCharacteristicsMemory memory_;
  OperationRunner runner_{*this, session_, &HandleWindowEvents};
  // What the last successful Get Adapter Info read, for Save Adapter Settings...
  AdapterSettingsSaver saver_;
  // Where the file dialogs of Save Adapter Settings and Program from File open.
  SettingsFileFolder settingsFolder_;
};
