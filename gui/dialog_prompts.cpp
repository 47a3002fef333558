// SPDX-License-Identifier: MIT
#include "dialog_prompts.h"

#include "adapter_list.h"
#include "adapter_session.h"
#include "get_user_input.h"
#include "message_box.h"
#include "narrow_text.h"
#include "standard_error.h"
#include "status_codes.h"

int32_t DialogPrompts::Cancelled() {
  session_.link.abortRequested = 1;
  return LINK_ABORTED;
}

void DialogPrompts::TellMultiPairProblem(const std::string& detail) {
  problem_ = detail;
  TellOnStandardError(detail);
}

int32_t DialogPrompts::ShowMultiPairError() {
  const QString detail = QString::fromLocal8Bit(problem_);
  problem_.clear();
  ShowMessage(QStringLiteral("Error opening MultiPair.ini"), detail);
  return 0;
}

int32_t DialogPrompts::PromptOkCancel(const char* text) {
  switch (ShowMessageBox(FromNarrow(text), {QMessageBox::Ok, QMessageBox::Cancel})) {
    case QMessageBox::Ok: return 0;
    case QMessageBox::Cancel: return Cancelled();
    default: return 1;  // the box could not be shown
  }
}

int32_t DialogPrompts::PromptMoreSlaves() {
  switch (ShowMessageBox(QStringLiteral("* Anymore slave adapters?\n\n"),
                         {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})) {
    case QMessageBox::Yes: return 0;
    case QMessageBox::Cancel: return Cancelled();
    default: return 1;
  }
}

int32_t DialogPrompts::PromptAdapterName(char* name) {
  QString entered;
  if (RunGetUserInput(QStringLiteral("Enter Adapter Name:"), &entered) != 0) return LINK_ABORTED;
  if (name == nullptr) return 0;
  std::memset(name, 0, kAdapterNameField);
  const std::string narrow = ToNarrow(entered);
  const std::size_t kept =
      narrow.size() < kAdapterNameField - 1 ? narrow.size() : kAdapterNameField - 1;
  std::memcpy(name, narrow.data(), kept);
  return 0;
}

int32_t DialogPrompts::PromptSelectValue(int row, const char* prompt) {
  const int chosen = RunAdapterList(session_, row, FromNarrow(prompt));
  return chosen < 0 ? LINK_ABORTED : chosen;
}

int32_t DialogPrompts::PromptListedSlave(const char* prompt) {
  const int chosen = RunAdapterList(session_, LIST_MULTIPAIR, FromNarrow(prompt));
  return chosen < 0 ? LINK_ABORTED : chosen;
}
