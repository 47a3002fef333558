// SPDX-License-Identifier: MIT
#include "dialog_front_end.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "narrow_text.h"
#include "tarnwick_dlg.h"

// Returns once the waiting events are handled and never blocks for new ones, so a core wait that
// calls it keeps its own timing.
void HandleWindowEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void DialogFrontEnd::Output(const char* text, bool raw) {
  dialog_.AppendStatus(FromNarrow(text), raw);
}

void DialogFrontEnd::ShowReading(const SettingReading& reading) {
  // A reading not marked read leaves the dialog's controls as they are.
  if (reading.read) dialog_.ShowSetting(reading);
}

void DialogFrontEnd::ShowRemoteAddress(const char* address) {
  dialog_.ShowRemoteAddress(FromNarrow(address));
}
