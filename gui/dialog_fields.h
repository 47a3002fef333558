// SPDX-License-Identifier: MIT
// dialog_fields.h - DialogFields, what the main dialog's fields hold, as a value: the COM Port
// field and the four edit boxes.
//
// The form (dialog_form.h) fills it from its controls and shows it in them (ExchangeData); the
// controller reads it to open the port and to name it.
#pragma once

#include <QString>
#include <string>

#include "port_backend.h"

// How an exchange of the fields ended: done, or which of the two refusals stopped a save.
enum class FieldsExchange {
  kDone,
  kTooLong,           // a box holds more than its limit: told, the later fields are unchanged
  kControlCharacter,  // a box holds a control character: told, nothing may reach an adapter
};

struct DialogFields {
  int m_comIndex = 0;    // position of the COM Port item; -1 when the field names none
  QString m_devicePath;  // the device path typed into the COM Port field; empty for an item
  QString m_pin;
  QString m_name;
  QString m_localAddress;
  QString m_remoteAddress;

  // The port the COM Port field names: the device path when one was typed, else the COM
  // number of item m_comIndex. File names are the system's bytes: UTF-8 on a Linux desktop.
  tarnwick::PortAddress Port() const { return PortOf(m_devicePath, m_comIndex); }

  static tarnwick::PortAddress PortOf(const QString& devicePath, int comIndex) {
    if (devicePath.isEmpty()) return tarnwick::PortAddress(comIndex + 1);
    return tarnwick::PortAddress(devicePath.toLocal8Bit().toStdString());
  }
};
