// SPDX-License-Identifier: MIT
#include "operator_prompts.h"

#include "adapter_session.h"

int32_t AskInstruction(AdapterSession& session, const char* text, int stars) {
  OperatorPrompts& prompts = session.Prompts();
  std::string wording = prompts.Instruction(text, stars);
  return prompts.PromptOkCancel(wording.c_str());
}

int32_t AskAdapterSwap(AdapterSession& session, const char* text, int stars) {
  const int32_t answer = AskInstruction(session, text, stars);
  if (answer == 0) session.adapterSwapped = true;
  return answer;
}

std::string FrameInstruction(const char* text, int stars) {
  std::string row(static_cast<std::size_t>(stars > 0 ? stars : 0), '*');
  std::string framed = "\n";
  framed += row;
  framed += '\n';
  framed += text;
  framed += row;
  framed += "\n\n";
  return framed;
}
