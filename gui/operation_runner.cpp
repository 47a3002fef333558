// SPDX-License-Identifier: MIT
#include "operation_runner.h"

#include "adapter_settings.h"
#include "outcome_texts.h"
#include "seralto.h"
#include "status_codes.h"

const char* ResultText(const OperationStatus& status, const OperationSpec& operation) {
  return DialogResultText(status.outcome, operation.success, operation.failure);
}

std::string ResultDetail(const OperationStatus& status) {
  // Any other outcome gets an empty detail, even if status.detail holds text.
  const bool told = IsStoreFailure(status.outcome) || status.outcome == Outcome::kNotVerified;
  return told ? status.detail : std::string();
}

std::optional<OperationResult> OperationRunner::Run(const OperationSpec& operation) {
  // A second Run from inside the waits of a running one returns here without touching the port.
  if (busy_) return std::nullopt;
  busy_ = true;
  // Each early return clears busy_ again; otherwise every later Run would be refused.
  if (!view_.SaveControls()) {
    busy_ = false;
    return std::nullopt;
  }

  port_ = view_.OpenPort();
  if (port_ < 0) {
    busy_ = false;
    return std::nullopt;
  }
  std::optional<OperationResult> ran;
  {
    // The idle hook is installed only for this block, from the open port until its release.
    const tarnwick::ScopedIdleHook live(handleEvents_);
    view_.ShowRunning(true);

    session_.port = port_;
    // The result lives in the optional that is returned, so the status reference stays valid
    // through the closing steps.
    const OperationResult& result = ran.emplace(operation.call(session_));
    const OperationStatus& status = result.status;
    view_.EndStatusLine();

    switch (operation.closing) {
      case Closing::kLoadThenMessage:
        view_.LoadControls();
        PortClose(port_);
        view_.ShowResult(ResultText(status, operation), status);
        break;
      case Closing::kMessageThenClearChosen:
        view_.ShowResult(ResultText(status, operation), status);
        PortClose(port_);
        ClearAllSettingsChosen(session_.settings);
        break;
      case Closing::kMessage:
        PortClose(port_);
        view_.ShowResult(ResultText(status, operation), status);
        break;
    }
    PortRelease(port_);
    // The session holds a port only while an operation runs.
    session_.port = -1;
  }
  // The abort flag is cleared only after the report box has closed, so an abort requested up to
  // then still ends here.
  session_.ClearAbort();
  busy_ = false;
  view_.ShowRunning(false);
  return ran;
}

bool OperationRunner::Abort() {
  if (!busy_) return false;
  session_.RequestAbort();
  return true;
}
