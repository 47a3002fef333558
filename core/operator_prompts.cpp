// SPDX-License-Identifier: MIT
#include "operator_prompts.h"

#include "adapter_session.h"

int32_t StatusOfAnswer(AdapterSession& session, Answer answer) {
  switch (answer) {
    case Answer::kOk: return LINK_OK;
    case Answer::kNo: return 1;
    case Answer::kUnanswered: return PROMPT_UNANSWERED;
    // The abort flag is raised before returning, so later steps see session.Aborted(). kClosed
    // falls through to LINK_ABORTED and leaves the flag unchanged.
    case Answer::kCancel: session.link.abortRequested = 1; return LINK_ABORTED;
    case Answer::kClosed: break;
  }
  return LINK_ABORTED;
}

// An index answer: the index for kOk, otherwise the status of the answer (never LINK_OK).
int32_t IndexOfAnswer(AdapterSession& session, Answer answer, int index) {
  if (answer == Answer::kOk) return index;
  const int32_t status = StatusOfAnswer(session, answer);
  // A No (1) or LINK_OK could be mistaken for an index of 1 or 0, so both become LINK_ABORTED.
  return status == LINK_OK || status == 1 ? LINK_ABORTED : status;
}

int32_t AskInstruction(AdapterSession& session, const char* text, int stars) {
  OperatorPrompts& prompts = session.Prompts();
  const std::string wording = prompts.Instruction(text, stars);
  return StatusOfAnswer(session, prompts.PromptOkCancel(wording.c_str()));
}

int32_t AskAdapterSwap(AdapterSession& session, const char* text, int stars) {
  const int32_t answer = AskInstruction(session, text, stars);
  // Only an answered OK marks the swap. A cancel, a box that could not be shown or missing input
  // leaves adapterSwapped unchanged.
  if (answer == 0) session.adapterSwapped = true;
  return answer;
}

int32_t AskMoreSlaves(AdapterSession& session) {
  return StatusOfAnswer(session, session.Prompts().PromptMoreSlaves());
}

int32_t AskAdapterName(AdapterSession& session, char* name) {
  const int32_t status = StatusOfAnswer(session, session.Prompts().PromptAdapterName(name));
  // A name prompt has no No, so a status of 1 ends the step as an abort.
  return status == 1 ? LINK_ABORTED : status;
}

int32_t AskValue(AdapterSession& session, int row, const char* prompt) {
  int index = -1;
  const Answer answer = session.Prompts().PromptSelectValue(row, prompt, &index);
  return IndexOfAnswer(session, answer, index);
}

int32_t AskListedSlave(AdapterSession& session, const char* prompt) {
  int index = -1;
  const Answer answer = session.Prompts().PromptListedSlave(prompt, &index);
  return IndexOfAnswer(session, answer, index);
}

void TellMultiPairProblem(AdapterSession& session, const std::string& detail,
                          MultiPairNotice notice) {
  // The status is dropped. The call matters only for raising the abort flag when the message is
  // cancelled.
  StatusOfAnswer(session, session.Prompts().ShowMultiPairProblem(detail, notice));
}

std::string FrameInstruction(const char* text, int stars) {
  // A negative star count gives empty rows instead of a huge size. With stars 3 and text "a\n",
  // the result is "\n***\na\n***\n\n". The closing row starts on its own line only because text
  // ends with "\n".
  std::string row(static_cast<std::size_t>(stars > 0 ? stars : 0), '*');
  std::string framed = "\n";
  framed += row;
  framed += '\n';
  framed += text;
  framed += row;
  framed += "\n\n";
  return framed;
}
