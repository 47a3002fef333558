// console_prompts.h - the console rendering of the operator prompts.
//
// Each prompt writes its text as lines on the output (flushed before it waits) and is
// answered by single keys, or by one typed line for the adapter name. Keys typed before a
// prompt shows are drained and do not answer it. When the input ends, or the operator abort
// flag is set (Ctrl-C), a prompt answers Cancel: the abort flag is set and it returns
// LINK_ABORTED (ShowMultiPairError still returns 0). Input that is no terminal and keeps
// sending keys that answer nothing (yes piped in) counts as ended after 64 keys, so that no
// prompt waits for ever on a script. A typed adapter name holding a control character (a tab,
// an escape) is asked for again, with the reason on standard error: it would reach the adapter.
#pragma once

#include <cstdio>
#include <string>

#include "console_keys.h"
#include "operator_prompts.h"

class ConsolePrompts final : public OperatorPrompts {
 public:
  explicit ConsolePrompts(ConsoleKeys& keys, std::FILE* out = stdout, std::FILE* err = stderr)
      : keys_(keys), out_(out), err_(err) {}

  int32_t ShowMultiPairError() override;
  // On standard error, after "TarnwickCL: ".
  void TellMultiPairProblem(const std::string& detail) override;
  int32_t PromptOkCancel(const char* text) override;
  int32_t PromptMoreSlaves() override;
  int32_t PromptAdapterName(char* name) override;
  int32_t PromptSelectValue(int row, const char* prompt) override;
  // The console frames every instruction in rows of asterisks.
  std::string Instruction(const char* text, int stars) override {
    return FrameInstruction(text, stars);
  }

 private:
  void WriteLine(const char* text);
  int32_t Cancel();
  // The next key for a prompt that has read *keysRead keys so far; kNoKey when none will come.
  int NextKey(int* keysRead);

  ConsoleKeys& keys_;
  std::FILE* out_;
  std::FILE* err_;
};
