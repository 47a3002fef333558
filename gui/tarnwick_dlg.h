// SPDX-License-Identifier: MIT
// tarnwick_dlg.h - CTarnwickDlg, the main dialog of Tarnwick.
//
// The operator picks a COM port, chooses adapter settings in radio groups and edit boxes, and
// starts one of seven operations of the protocol core with a button. Radio clicks and edit
// changes write the settings table at once, also while an operation runs. An operation runs
// inside its button's click handler on the window thread (operation_runner.h, with the
// dialog's part in it in dialog_operation_view.h); the window handles its events inside every
// wait of the core, so it repaints, shows each traced line and each value read as it comes,
// and the Exit button (reading "Abort" meanwhile) stops the operation. The dialog is also the
// core's front end (dialog_front_end.h): trace lines land in the status window
// (AppendStatus), the status query's values in the controls (ShowSetting, each
// reading handed over as it is listed) and the address of a
// slave picked for a connect or a disconnect in the Remote Address box (ShowRemoteAddress). F1
// and the context menu open the About box.
//
// The COM Port field also takes a device path (a text that begins with "/", such as
// /dev/ttyUSB0); its tooltip names the device the chosen item or path stands for and whether
// it is there.
//
// Every control carries its identifier as its object name ("1006" for Get Adapter Info).
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <array>
#include <cstdint>

#include "adapter_session.h"
#include "dialog_front_end.h"
#include "dialog_layout.h"
#include "dialog_operation_view.h"
#include "dialog_prompts.h"
#include "front_end.h"
#include "message_box.h"
#include "operation_runner.h"
#include "operator_prompts.h"
#include "port_backend.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StatusWindow;

// Control identifiers.
enum : int {
  IDC_EXIT = 2,
  IDC_STATUS = 1002,
  IDC_GET_INFO = 1006,
  IDC_PROGRAM = 1007,
  IDC_PAIR = 1008,
  IDC_MULTIPAIR = 1009,
  IDC_COM_PORT = 1010,
  IDC_PIN = 1031,
  IDC_LOCAL_ADDRESS = 1032,
  IDC_VERSION = 1033,
  IDC_REMOTE_ADDRESS = 1034,
  IDC_NAME = 1035,
  IDC_DISCONNECT = 1036,
  IDC_CONNECT = 1037,
  IDC_DEBUG = 1038,
  IDC_RESET = 1041,
};

// The About item of the dialog's menu.
inline constexpr int IDM_ABOUTBOX = 16;
inline constexpr int kComPortCount = 255;

// A radio group: the identifiers first to last stand for the row's values 0, 1, ...
struct RadioGroup {
  const char* caption;
  int firstId;
  int lastId;
  int row;
};

// How an exchange of the fields ended: done, or which of the two refusals stopped a save.
enum class FieldsExchange {
  kDone,
  kTooLong,           // a box holds more than its limit: told, the operation goes on
  kControlCharacter,  // a box holds a control character: told, nothing may reach an adapter
};

class CTarnwickDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CTarnwickDlg(QWidget* parent = nullptr);
  ~CTarnwickDlg() override;

  // Moves data between the controls and the members: save true reads the controls. A text
  // longer than its box limit stops a save with "Please enter no more than %1 characters."
  // and returns false, leaving the later members unchanged. So does a text holding a control
  // character (a reply or a paste), with a detail that says so: a carriage return in it would
  // end the AT command and start another.
  FieldsExchange ExchangeData(bool save);

  // A value the status query has read: an enumerated row's value index, a text row's reply.
  void ShowSetting(const SettingReading& reading);

  // The remote address of the slave picked for a connect or a disconnect: into m_remoteAddress
  // and the Remote Address box (whose change chooses row D).
  void ShowRemoteAddress(const QString& address);

  // Writes core text into the status window (raw: unchanged, no line end).
  void AppendStatus(const QString& text, bool raw);
  // Finishes a line the core left open in the status window (an aborted spinner).
  void EndStatusLine();

  // Shows button 2 as "Abort" (true) or "Exit" (false), on the screen at once.
  void ShowExitAsAbort(bool abort);

  // The port the COM Port field names (m_devicePath, else item m_comIndex).
  tarnwick::PortAddress ChosenPort() const { return FieldAddress(m_devicePath, m_comIndex); }
  // Whether the program is asked to end (OnTerminationSignal): results are no longer shown.
  bool Terminating() const { return terminating_; }

  // A command of the dialog's menu; IDM_ABOUTBOX opens the About box.
  void OnSysCommand(int id);

  // Exit when idle, Abort while an operation runs (button 2, Esc, the close box).
  void reject() override;

  // The program is asked to end (termination_signals.h): a running operation is aborted, the
  // boxes and dialogs it shows are closed and its result is not shown; the dialog closes as
  // soon as it is idle.
  void OnTerminationSignal();

  // The adapter session of every operation the dialog runs.
  AdapterSession& Session() { return session_; }

  // The operation's port handle and busy flag, kept by the operation runner.
  int32_t m_port() const { return runner_.Port(); }
  int m_busy() const { return runner_.Busy() ? 1 : 0; }

  int m_comIndex = 0;
  QString m_devicePath;  // the device path typed into the COM Port field; empty for an item
  QString m_pin;
  QString m_name;
  QString m_localAddress;
  QString m_remoteAddress;
  QIcon m_icon;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BuildControls();
  void InitDialog();
  // An edit box of the table of boxes (limit, row, member).
  QLineEdit* AddEdit(int id, QRect units);
  QLabel* AddLabel(const QString& text, QRect units);

  void OnRadioClicked(int groupIndex, int clickedId);
  void OnOperationButton(int id);
  void OnEditChanged(int row, QLineEdit* edit);
  void OnDebugClicked();
  void UpdatePortToolTip();
  // The port the COM Port field names: the device path when one was typed, else the COM
  // number of item comIndex. File names are the system's bytes: UTF-8 on a Linux desktop.
  static tarnwick::PortAddress FieldAddress(const QString& devicePath, int comIndex);

  // The dialog is 330 by 264 dialog units; its 12 points are one and a half times the desktop's
  // dialog font.
  DialogLayout layout_{this, QSize(330, 264), DialogFont(12)};
  bool terminating_ = false;
  QComboBox* comPort_ = nullptr;
  QLabel* version_ = nullptr;
  QCheckBox* debug_ = nullptr;
  QPushButton* exit_ = nullptr;
  StatusWindow* status_ = nullptr;
  std::array<QButtonGroup*, 8> groups_{};

  DialogFrontEnd frontEnd_{*this};
  AdapterSession session_{&frontEnd_, &prompts_};
  DialogPrompts prompts_{session_};
  DialogOperationView view_{*this, session_};
  OperationRunner runner_{view_, session_, &HandleWindowEvents};
  ScopedMainDialog asMainDialog_{static_cast<QWidget*>(this)};
};

// The eight radio groups in the order of the dialog.
extern const RadioGroup kRadioGroups[8];
