// SPDX-License-Identifier: MIT
// operator_prompts.h - OperatorPrompts, how the core asks the operator.
//
// The multi-adapter procedures need the operator to plug adapters in and out, name them and
// choose their serial characteristics. They ask through the five calls below and act only on
// the integer each returns; each program gives its session (adapter_session.h) its own
// rendering (console lines and keys, or message boxes and dialogs), and tests a scripted
// operator.
//
// Results: 0 go on; 1 No (PromptMoreSlaves) or "cannot be shown" (PromptOkCancel);
// LINK_ABORTED a cancel (PromptOkCancel and PromptMoreSlaves also set the abort flag);
// PROMPT_UNANSWERED (PromptOkCancel) nobody can answer any more, the input has ended: the
// abort flag is left alone, since nobody cancelled (the recovery advice then ends as no adapter
// found, every other instruction as a cancel);
// PromptSelectValue and PromptListedSlave return the chosen index, or a negative status.
//
// A connect and a disconnect ask which slave of the session's multipair list to use
// (listed_slave.h): the dialog lets the operator pick it (PromptListedSlave); the console has
// it named on its command line, and when the name is missing or not listed the operator is
// told so (TellSlaveNotListed).
#pragma once

#include <cstdint>
#include <string>

#include "link_state.h"

inline constexpr int kAdapterNameField = 17;  // a name of up to 16 characters and its NUL

class OperatorPrompts {
 public:
  virtual ~OperatorPrompts() = default;
  // Tells the operator "Error opening MultiPair.ini"; always 0 once acknowledged.
  virtual int32_t ShowMultiPairError() = 0;
  // What went wrong with MultiPair.ini, told before ShowMultiPairError or on its own (a record
  // that is invalid or cut short): the path and the reason and, when a write failed, the
  // records that were to be written, in the file's own format, so that the operator can save
  // them. The console prints it on standard error, the dialog shows it as the detail of its
  // next MultiPair.ini error box. Nothing by default.
  virtual void TellMultiPairProblem(const std::string& detail) { (void)detail; }
  // An instruction, answered OK (0) or Cancel (LINK_ABORTED, abort flag set); PROMPT_UNANSWERED
  // when its input has ended before an answer came.
  virtual int32_t PromptOkCancel(const char* text) = 0;
  // "Anymore slave adapters?": Yes 0, No 1, Cancel LINK_ABORTED (abort flag set).
  virtual int32_t PromptMoreSlaves() = 0;
  // A name into name (kAdapterNameField bytes, NUL-terminated): 0, or LINK_ABORTED.
  virtual int32_t PromptAdapterName(char* name) = 0;
  // One of the values of row ROW_K, ROW_L or ROW_M: its index, or LINK_ABORTED.
  virtual int32_t PromptSelectValue(int row, const char* prompt) = 0;
  // One slave of the session's multipair list, for a connect or a disconnect: its index, or
  // LINK_ABORTED (the abort flag left as it is). Cancels by default.
  virtual int32_t PromptListedSlave(const char* prompt) {
    (void)prompt;
    return LINK_ABORTED;
  }
  // A connect's slave named in advance is not in the list (name nullptr: none was named); the
  // console says so on standard output. Nothing by default.
  virtual void TellSlaveNotListed(const char* name) { (void)name; }
  // Before the operator is asked again to swap adapters because the adapter on the port is
  // still the one found the round before (rounds: how many rounds in a row found it, from 1).
  // True: ask again. False: give up, the procedure ends cancelled (the prompts raise the abort
  // flag, as a Cancel does); answers from a script, which cannot swap adapters, give up so.
  // True by default.
  virtual bool AskAgainAboutSameAdapter(int rounds) {
    (void)rounds;
    return true;
  }
  // The text handed to PromptOkCancel for an instruction whose dialog wording is text and
  // whose console frame is a row of stars asterisks. The dialog program shows text as it is.
  virtual std::string Instruction(const char* text, int stars) {
    (void)stars;
    return text;
  }
};

// The rendering of a session without one: nobody can answer, so every prompt cancels (and
// raises the abort word) and a procedure ends instead of running on unattended.
class CancellingPrompts final : public OperatorPrompts {
 public:
  explicit CancellingPrompts(AbortWord& abort) : abort_(abort) {}
  int32_t ShowMultiPairError() override { return 0; }
  int32_t PromptOkCancel(const char*) override { return Cancel(); }
  int32_t PromptMoreSlaves() override { return Cancel(); }
  int32_t PromptAdapterName(char*) override { return LINK_ABORTED; }
  int32_t PromptSelectValue(int, const char*) override { return LINK_ABORTED; }

 private:
  int32_t Cancel() {
    abort_ = 1;
    return LINK_ABORTED;
  }
  AbortWord& abort_;
};

class AdapterSession;

// Asks PromptOkCancel of the session's prompts with the instruction text in their wording.
int32_t AskInstruction(AdapterSession& session, const char* text, int stars);
// The same for an instruction that has the operator plug another adapter into the port: once
// it is answered OK, the next search does not start where the previous adapter answered.
int32_t AskAdapterSwap(AdapterSession& session, const char* text, int stars);

// The console wording of an instruction: "\n", stars asterisks, "\n", text, the same row of
// asterisks, "\n\n".
std::string FrameInstruction(const char* text, int stars);
