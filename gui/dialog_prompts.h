// SPDX-License-Identifier: MIT
// dialog_prompts.h - the dialog program's rendering of the operator prompts: message boxes
// owned by the main dialog, and the GetUserInput and AdapterList dialogs.
#pragma once

#include <string>

#include "operator_prompts.h"

class AdapterSession;

// The lists offered are those of the session served; a prompt only answers (the core raises
// the abort flag for a Cancel) and keeps nothing between calls.
class DialogPrompts final : public OperatorPrompts {
 public:
  explicit DialogPrompts(AdapterSession& session) : session_(session) {}
  // detail on standard error; with kErrorMessage, the box "Error opening MultiPair.ini" with
  // detail as its detail.
  Answer ShowMultiPairProblem(const std::string& detail, MultiPairNotice notice) override;
  Answer PromptOkCancel(const char* text) override;
  Answer PromptMoreSlaves() override;
  Answer PromptAdapterName(char* name) override;
  Answer PromptSelectValue(int row, const char* prompt, int* index) override;
  // The AdapterList dialog on the session's multipair list (LIST_MULTIPAIR).
  Answer PromptListedSlave(const char* prompt, int* index) override;
  // Instructions are shown as they are, without the console's frame (the default).

 private:
  AdapterSession& session_;
};
