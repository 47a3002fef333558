// SPDX-License-Identifier: MIT
#include "operation_runner.h"

#include "adapter_settings.h"
#include "seralto.h"
#include "status_codes.h"

const char* ResultText(int32_t status, const OperationSpec& operation) {
  if (status == LINK_OK) return operation.success;
  if (status == LINK_ABORTED) return "Function Aborted";
  return operation.failure;
}

void OperationRunner::Run(const OperationSpec& operation) {
  if (busy_) return;
  busy_ = 1;
  if (!view_.SaveControls()) {
    busy_ = 0;
    return;
  }

  port_ = view_.OpenPort();
  if (port_ < 0) {
    busy_ = 0;
    return;
  }
  {
    const tarnwick::ScopedIdleHook live(handleEvents_);
    view_.ShowRunning(true);

    session_.port = port_;
    session_.BeginOperation();
    const int32_t status = operation.call(session_);
    const bool deviceGone = session_.Status(status).outcome == Outcome::kDeviceGone;
    view_.EndStatusLine();

    switch (operation.closing) {
      case Closing::kLoadThenMessage:
        view_.LoadControls();
        PortClose(port_);
        view_.ShowResult(ResultText(status, operation), deviceGone);
        break;
      case Closing::kMessageThenClearChosen:
        view_.ShowResult(ResultText(status, operation), deviceGone);
        PortClose(port_);
        ClearAllSettingsChosen(session_.settings);
        break;
      case Closing::kMessage:
        PortClose(port_);
        view_.ShowResult(ResultText(status, operation), deviceGone);
        break;
    }
    PortRelease(port_);
    session_.port = -1;
  }
  session_.ClearAbort();
  busy_ = 0;
  view_.ShowRunning(false);
}

bool OperationRunner::Abort() {
  if (!busy_) return false;
  session_.RequestAbort();
  return true;
}
