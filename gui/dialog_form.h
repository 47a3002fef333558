// SPDX-License-Identifier: MIT
// dialog_form.h - DialogForm, the main dialog's window and controls.
//
// The operator picks a COM port, chooses adapter settings in radio groups and edit boxes, and
// clicks one of seven operation buttons. The form builds the controls from its tables, holds
// what the fields say (DialogFields, dialog_fields.h), checks them when it reads them, and
// shows what it is given: a value read, a line of core text, Exit as "Abort". What the
// operator does it reports upward in signals: a radio choice or an edit of a box with its
// settings row, the Debug box, a click on an operation button, Exit (also Esc and the close
// box), a change of the COM Port field, and the two settings-document commands of its menu. It
// knows nothing of sessions or operations; the controller (dialog_controller.h) acts on those
// signals. The context menu (the window's own menu stays the window manager's) holds Save Adapter
// Settings... (Ctrl+S), Program from File... (Ctrl+O) and About (F1); none of them moves a control
// of the window.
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
#include <optional>

#include "dialog_fields.h"
#include "dialog_layout.h"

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

// The items of the dialog's menu (the low four bits are the window system's own).
inline constexpr int IDM_ABOUTBOX = 16;
inline constexpr int IDM_SAVE_SETTINGS = 32;
inline constexpr int IDM_PROGRAM_FROM_FILE = 48;
inline constexpr int kComPortCount = 255;

// A radio group: the identifiers first to last stand for the row's values 0, 1, ...
struct RadioGroup {
  const char* caption;
  int firstId;
  int lastId;
  int row;
};

class DialogForm : public QDialog {
  Q_OBJECT

 public:
  explicit DialogForm(QWidget* parent = nullptr);
  ~DialogForm() override;

  // Moves data between the controls and the fields: save true reads the controls. A text
  // longer than its box limit stops a save with "Please enter no more than %1 characters."
  // (kTooLong), leaving the later fields unchanged. So does a text holding a control character
  // (a reply or a paste), with a detail that says so (kControlCharacter): a carriage return in
  // it would end the AT command and start another. A load always answers kDone.
  FieldsExchange ExchangeData(bool save);

  // What the fields held at the last save, or were given since.
  const DialogFields& Fields() const { return fields_; }
  // The port the COM Port field names now (an item, or a device path typed), as the next save
  // would read it; nothing while the field names no port.
  std::optional<tarnwick::PortAddress> PortInField() const;

  // A value read for an enumerated row: the radio button at valueIndex in the row's group is
  // selected, the others cleared (an index past the group's end selects none). Rows without a
  // group are not shown.
  void ShowSettingValue(int row, int valueIndex);
  // A text read for row I (into the Software Version field at once), or for row B, D, N or P
  // (into its field; its box shows it at the next load).
  void ShowSettingText(int row, const QString& text);

  // A text chosen for row D, N or P from elsewhere (a settings file): into its field and its box
  // at once, whose change chooses the row as typing does. The other boxes are left as they are.
  void ShowChosenText(int row, const QString& text);

  // The remote address of the slave picked for a connect or a disconnect: into m_remoteAddress
  // and the Remote Address box (whose change chooses row D).
  void ShowRemoteAddress(const QString& address);

  // Writes core text into the status window (raw: unchanged, no line end).
  void AppendStatus(const QString& text, bool raw);
  // Finishes a line the core left open in the status window (an aborted spinner).
  void EndStatusLine();

  // Shows button 2 as "Abort" (true) or "Exit" (false), on the screen at once.
  void ShowExitAsAbort(bool abort);

  // A command of the dialog's menu: IDM_ABOUTBOX opens the About box; IDM_SAVE_SETTINGS (when
  // enabled) and IDM_PROGRAM_FROM_FILE tell their signals.
  void OnSysCommand(int id);

  // Whether Save Adapter Settings... can be chosen (the fields hold what an adapter reported).
  void EnableSaveSettings(bool enable) { saveEnabled_ = enable; }
  bool SaveSettingsEnabled() const { return saveEnabled_; }

  // Button 2, Esc and the close box: tells ExitClicked; the window stays open.
  void reject() override;
  // Closes the window (the modal loop ends rejected).
  void Close();

  QIcon m_icon;

 signals:
  // A radio button was clicked: the value now selected in the row's group.
  void SettingValueChosen(int row, int valueIndex);
  // The text of a box whose row has a command buffer changed.
  void SettingTextEdited(int row, const QString& text);
  // The Debug box was clicked: whether it is now checked.
  void DebugClicked(bool checked);
  // An operation button was clicked (its identifier).
  void OperationClicked(int id);
  // Button 2, Esc or the close box.
  void ExitClicked();
  // Save Adapter Settings... (menu or Ctrl+S) was chosen while enabled.
  void SaveSettingsChosen();
  // Program from File... (menu or Ctrl+O) was chosen.
  void ProgramFromFileChosen();
  // The text of the COM Port field changed (an item chosen, a letter typed).
  void PortFieldChanged();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BuildControls();
  void InitDialog();
  // An edit box of the table of boxes (limit, row, field).
  QLineEdit* AddEdit(int id, QRect units);
  QLabel* AddLabel(const QString& text, QRect units);

  void OnRadioClicked(int groupIndex, int clickedId);
  void UpdatePortToolTip();

  // The dialog is 330 by 264 dialog units; its 12 points are one and a half times the desktop's
  // dialog font.
  DialogLayout layout_{this, QSize(330, 264), DialogFont(12)};
  DialogFields fields_;
  bool saveEnabled_ = false;
  QComboBox* comPort_ = nullptr;
  QLabel* version_ = nullptr;
  QCheckBox* debug_ = nullptr;
  QPushButton* exit_ = nullptr;
  StatusWindow* status_ = nullptr;
  std::array<QButtonGroup*, 8> groups_{};
};

// The eight radio groups in the order of the dialog.
extern const RadioGroup kRadioGroups[8];
