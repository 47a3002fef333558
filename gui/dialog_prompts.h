// SPDX-License-Identifier: MIT
// dialog_prompts.h - the dialog program's rendering of the operator prompts: message boxes
// owned by the main dialog, and the GetUserInput and AdapterList dialogs.
#pragma once

#include <string>

#include "operator_prompts.h"

class AdapterSession;

// The abort flag a cancel raises and the lists offered are those of the session served.
class DialogPrompts final : public OperatorPrompts {
 public:
  explicit DialogPrompts(AdapterSession& session) : session_(session) {}
  // With the last problem told (TellMultiPairProblem) as the box's detail.
  int32_t ShowMultiPairError() override;
  // Kept for the next MultiPair.ini error box, and written to standard error.
  void TellMultiPairProblem(const std::string& detail) override;
  int32_t PromptOkCancel(const char* text) override;
  int32_t PromptMoreSlaves() override;
  int32_t PromptAdapterName(char* name) override;
  int32_t PromptSelectValue(int row, const char* prompt) override;
  // The AdapterList dialog on the session's multipair list (LIST_MULTIPAIR).
  int32_t PromptListedSlave(const char* prompt) override;
  // Instructions are shown as they are, without the console's frame (the default).

 private:
  int32_t Cancelled();
  AdapterSession& session_;
  std::string problem_;
};
