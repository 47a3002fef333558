// SPDX-License-Identifier: MIT
// scripted_operator.h - an operator for tests: answers the prompts from a script.
//
// Every prompt but ShowMultiPairProblem takes the next answer of the script; before answering
// it runs the answer's action (for example plugging another simulated adapter in, as the
// instruction asked). Every prompt is recorded with its text. When the script has run out,
// the operator cancels: PromptOkCancel and PromptMoreSlaves answer kCancel (with RaiseOnCancel:
// the core then raises the abort flag) or else kClosed; PromptAdapterName and PromptSelectValue
// answer kClosed, the flag left as it was (as the dialog's Cancel does), and so does
// PromptListedSlave, which picks a slave of the list by the index it is given (Select). A
// scripted 0 is kOk, 1 kNo, PROMPT_UNANSWERED kUnanswered. What the core tells about MultiPair.ini
// is kept (Problems; its error message, when one follows, is recorded as shown), and so is every
// slave it names as not listed (NotListed); asked whether to go on with the same adapter on the
// port, the operator says yes, or gives up at a given round (GiveUpAtRound), and keeps the rounds
// asked.
//
//   ScriptedOperator op;
//   op.Ok([&] { world.Plug(1); }).Name("Slave01").Select(4).No();
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "operator_prompts.h"

namespace tarnwick::test {

class ScriptedOperator final : public OperatorPrompts {
 public:
  enum class Kind {
    kMultiPairError,
    kOkCancel,
    kMoreSlaves,
    kAdapterName,
    kSelectValue,
    kListedSlave
  };
  struct Shown {
    Kind kind;
    std::string text;  // the instruction, the prompt, or the fixed text of the prompt
    int row = -1;      // PromptSelectValue's row
  };
  using Action = std::function<void()>;

  // The next prompt returns result (a Cancel, LINK_ABORTED, of PromptOkCancel or
  // PromptMoreSlaves also sets the abort flag), after running action.
  ScriptedOperator& Answer(int32_t result, Action action = {});
  ScriptedOperator& Ok(Action action = {}) { return Answer(0, std::move(action)); }
  ScriptedOperator& Yes(Action action = {}) { return Answer(0, std::move(action)); }
  ScriptedOperator& No(Action action = {}) { return Answer(1, std::move(action)); }
  ScriptedOperator& Cancel(Action action = {});
  // PromptAdapterName stores name (its first 16 characters) and returns 0.
  ScriptedOperator& Name(const std::string& name, Action action = {});
  // PromptSelectValue or PromptListedSlave returns index.
  ScriptedOperator& Select(int index, Action action = {});

  // A cancel of PromptOkCancel or PromptMoreSlaves answers kCancel, for which the core raises
  // the abort flag (that of the session the operator serves); without it, kClosed.
  void RaiseOnCancel(AbortWord* abort) { abort_ = abort; }

  // Hands PromptOkCancel the console's framed wording instead of the dialog's plain one.
  void FrameLikeConsole(bool frame) { frame_ = frame; }
  // AskAgainAboutSameAdapter says no from this round on (0: never).
  void GiveUpAtRound(int rounds) { giveUpAt_ = rounds; }

  // What ShowMultiPairProblem was told, in order.
  const std::vector<std::string>& Problems() const { return problems_; }
  // The names TellSlaveNotListed was told, in order ("" for none named).
  const std::vector<std::string>& NotListed() const { return notListed_; }
  // The rounds AskAgainAboutSameAdapter was asked about, in order.
  const std::vector<int>& SameAdapterRounds() const { return sameAdapterRounds_; }

  const std::vector<Shown>& Prompts() const { return shown_; }
  std::vector<std::string> Texts() const;
  std::size_t Remaining() const { return script_.size(); }

  ::Answer ShowMultiPairProblem(const std::string& detail, MultiPairNotice notice) override;
  ::Answer PromptOkCancel(const char* text) override;
  ::Answer PromptMoreSlaves() override;
  ::Answer PromptAdapterName(char* name) override;
  ::Answer PromptSelectValue(int row, const char* prompt, int* index) override;
  ::Answer PromptListedSlave(const char* prompt, int* index) override;
  void TellSlaveNotListed(const char* name) override {
    notListed_.emplace_back(name == nullptr ? "" : name);
  }
  std::string Instruction(const char* text, int stars) override;
  bool AskAgainAboutSameAdapter(int rounds) override {
    sameAdapterRounds_.push_back(rounds);
    return giveUpAt_ == 0 || rounds < giveUpAt_;
  }

 private:
  // A scripted result as an answer; a cancel is kCancel where cancels and RaiseOnCancel say so.
  ::Answer AnswerOf(int32_t result, bool cancels) const;

  AbortWord* abort_ = nullptr;
  struct Step {
    int32_t result = 0;
    std::string name;
    bool hasName = false;
    Action action;
  };
  // The next step (its action run), or a Cancel when the script has run out.
  Step Next();

  std::deque<Step> script_;
  std::vector<Shown> shown_;
  bool frame_ = false;
  int giveUpAt_ = 0;
  std::vector<std::string> problems_;
  std::vector<std::string> notListed_;
  std::vector<int> sameAdapterRounds_;
};

}  // namespace tarnwick::test
