#include "operation_runner.h"

#include "adapter_settings.h"
#include "link_state.h"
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

    const int32_t status = operation.call(port_);
    view_.EndStatusLine();

    switch (operation.closing) {
      case Closing::kLoadThenMessage:
        view_.LoadControls();
        PortClose(port_);
        view_.ShowResult(ResultText(status, operation));
        break;
      case Closing::kMessageThenClearChosen:
        view_.ShowResult(ResultText(status, operation));
        PortClose(port_);
        ClearAllSettingsChosen();
        break;
      case Closing::kMessage:
        PortClose(port_);
        view_.ShowResult(ResultText(status, operation));
        break;
    }
    PortRelease(port_);
  }
  LinkState.abortRequested = 0;
  busy_ = 0;
  view_.ShowRunning(false);
}

bool OperationRunner::Abort() {
  if (!busy_) return false;
  PortCancel(port_);
  LinkState.abortRequested = 1;
  return true;
}
