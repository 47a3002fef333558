// SPDX-License-Identifier: MIT
#include "scripted_operator.h"

#include <cstring>

#include "status_codes.h"

namespace tarnwick::test {

// Queues a step that carries only a result, with no name, and returns the operator itself so that
// calls chain as in op.Ok().Name("Slave01").Select(4).
ScriptedOperator& ScriptedOperator::Answer(int32_t result, Action action) {
  Step step;
  step.result = result;
  step.action = std::move(action);
  script_.push_back(std::move(step));
  return *this;
}

// Queues LINK_ABORTED as the result; AnswerOf later turns it into kCancel or kClosed, just as it
// does for any value other than 0, 1 or PROMPT_UNANSWERED.
ScriptedOperator& ScriptedOperator::Cancel(Action action) {
  return Answer(LINK_ABORTED, std::move(action));
}

// A named step keeps result 0, so a prompt other than PromptAdapterName that takes it sees a plain
// OK or index 0.
ScriptedOperator& ScriptedOperator::Name(const std::string& name, Action action) {
  Step step;
  step.name = name;
  step.hasName = true;
  step.action = std::move(action);
  script_.push_back(std::move(step));
  return *this;
}

ScriptedOperator& ScriptedOperator::Select(int index, Action action) {
  return Answer(index, std::move(action));
}

std::vector<std::string> ScriptedOperator::Texts() const {
  std::vector<std::string> texts;
  for (const Shown& shown : shown_) texts.push_back(shown.text);
  return texts;
}

// Steps are taken strictly in queue order, one per prompt. The action runs after the step has left
// the queue, so steps that the action queues go behind the ones still waiting.
ScriptedOperator::Step ScriptedOperator::Next() {
  if (script_.empty()) {
    Step cancel;
    cancel.result = LINK_ABORTED;
    return cancel;
  }
  Step step = std::move(script_.front());
  script_.pop_front();
  if (step.action) step.action();
  return step;
}

::Answer ScriptedOperator::ShowMultiPairProblem(const std::string& detail, MultiPairNotice notice) {
  // Takes no step from the script, so scripted answers stay lined up with the real prompts.
  problems_.push_back(detail);
  if (notice == MultiPairNotice::kErrorMessage) {
    shown_.push_back({Kind::kMultiPairError, "Error opening MultiPair.ini"});
  }
  return ::Answer::kOk;
}

::Answer ScriptedOperator::AnswerOf(int32_t result, bool cancels) const {
  // For example, a scripted 7 on PromptOkCancel gives kClosed unless RaiseOnCancel has set abort_;
  // PromptAdapterName passes cancels false and never gets kCancel.
  switch (result) {
    case 0: return ::Answer::kOk;
    case 1: return ::Answer::kNo;
    case PROMPT_UNANSWERED: return ::Answer::kUnanswered;
    default: return cancels && abort_ != nullptr ? ::Answer::kCancel : ::Answer::kClosed;
  }
}

::Answer ScriptedOperator::PromptOkCancel(const char* text) {
  shown_.push_back({Kind::kOkCancel, text == nullptr ? "" : text});
  return AnswerOf(Next().result, true);
}

::Answer ScriptedOperator::PromptMoreSlaves() {
  shown_.push_back({Kind::kMoreSlaves, "Anymore slave adapters?"});
  return AnswerOf(Next().result, true);
}

::Answer ScriptedOperator::PromptAdapterName(char* name) {
  shown_.push_back({Kind::kAdapterName, "Enter Adapter Name:"});
  const Step step = Next();
  if (!step.hasName) {
    // Only an unnamed OK clears the caller's buffer; any other result leaves it untouched.
    if (step.result == 0 && name != nullptr) name[0] = '\0';  // OK on an empty entry
    return AnswerOf(step.result, false);
  }
  // Copies at most kAdapterNameField - 1 characters so the terminator fits, and a longer name is
  // cut short.
  const std::size_t n =
      step.name.size() < kAdapterNameField - 1 ? step.name.size() : kAdapterNameField - 1;
  if (name != nullptr) {
    std::memcpy(name, step.name.data(), n);
    name[n] = '\0';
  }
  return ::Answer::kOk;
}

::Answer ScriptedOperator::PromptSelectValue(int row, const char* prompt, int* index) {
  shown_.push_back({Kind::kSelectValue, prompt == nullptr ? "" : prompt, row});
  const int32_t result = Next().result;
  // Any negative result, even an unscripted one, closes the prompt and leaves *index as it was.
  if (result < 0) return ::Answer::kClosed;
  *index = result;
  return ::Answer::kOk;
}

::Answer ScriptedOperator::PromptListedSlave(const char* prompt, int* index) {
  shown_.push_back({Kind::kListedSlave, prompt == nullptr ? "" : prompt});
  const int32_t result = Next().result;
  if (result < 0) return ::Answer::kClosed;
  *index = result;
  return ::Answer::kOk;
}

// FrameLikeConsole chooses between the console's framed wording and the base class's plain one.
std::string ScriptedOperator::Instruction(const char* text, int stars) {
  return frame_ ? FrameInstruction(text, stars) : OperatorPrompts::Instruction(text, stars);
}

}  // namespace tarnwick::test
