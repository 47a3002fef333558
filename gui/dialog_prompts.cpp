// SPDX-License-Identifier: MIT
#include "dialog_prompts.h"

#include "adapter_list.h"
#include "adapter_session.h"
#include "get_user_input.h"
#include "message_box.h"
#include "narrow_text.h"
#include "standard_error.h"
#include "status_codes.h"

Answer DialogPrompts::ShowMultiPairProblem(const std::string& detail, MultiPairNotice notice) {
  // The detail always goes to standard error, and the box only adds to it; the answer is kOk
  // whatever the notice.
  TellOnStandardError(detail);
  if (notice == MultiPairNotice::kErrorMessage) {
    ShowMessage(QStringLiteral("Error opening MultiPair.ini"), QString::fromLocal8Bit(detail));
  }
  return Answer::kOk;
}

Answer DialogPrompts::PromptOkCancel(const char* text) {
  switch (ShowMessageBox(FromNarrow(text), {QMessageBox::Ok, QMessageBox::Cancel})) {
    case QMessageBox::Ok: return Answer::kOk;
    case QMessageBox::Cancel: return Answer::kCancel;
    default: return Answer::kNo;  // the box could not be shown
  }
}

Answer DialogPrompts::PromptMoreSlaves() {
  // Yes maps to kOk and Cancel to kCancel. Esc and the close box answer Cancel, because
  // ShowMessageBox makes Cancel the escape button; No and anything else give kNo.
  switch (ShowMessageBox(QStringLiteral("* Anymore slave adapters?\n\n"),
                         {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})) {
    case QMessageBox::Yes: return Answer::kOk;
    case QMessageBox::Cancel: return Answer::kCancel;
    default: return Answer::kNo;
  }
}

Answer DialogPrompts::PromptAdapterName(char* name) {
  QString entered;
  if (RunGetUserInput(QStringLiteral("Enter Adapter Name:"), &entered) != 0) {
    // Any closing other than OK leaves name untouched.
    return Answer::kClosed;
  }
  // With no buffer, the typed text is dropped, but the answer is still kOk.
  if (name == nullptr) return Answer::kOk;
  // The whole field is zeroed first, and at most kAdapterNameField - 1 bytes are copied, so the
  // name always ends in a zero byte. With a field of N bytes, a longer entry keeps its first N -
  // 1.
  std::memset(name, 0, kAdapterNameField);
  const std::string narrow = ToNarrow(entered);
  const std::size_t kept =
      narrow.size() < kAdapterNameField - 1 ? narrow.size() : kAdapterNameField - 1;
  std::memcpy(name, narrow.data(), kept);
  return Answer::kOk;
}

Answer DialogPrompts::PromptSelectValue(int row, const char* prompt, int* index) {
  // A negative index means the list was closed without a choice; *index then keeps its value.
  const int chosen = RunAdapterList(session_, row, FromNarrow(prompt));
  if (chosen < 0) return Answer::kClosed;
  *index = chosen;
  return Answer::kOk;
}

Answer DialogPrompts::PromptListedSlave(const char* prompt, int* index) {
  // This works like PromptSelectValue, with the row fixed to the multipair list.
  const int chosen = RunAdapterList(session_, LIST_MULTIPAIR, FromNarrow(prompt));
  if (chosen < 0) return Answer::kClosed;
  *index = chosen;
  return Answer::kOk;
}
