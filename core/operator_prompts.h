// SPDX-License-Identifier: MIT
// operator_prompts.h - OperatorPrompts, how the core asks the operator.
//
// The multi-adapter procedures need the operator to plug adapters in and out, name them and
// choose their serial characteristics. They ask through the calls below, each of which returns
// a typed Answer and touches nothing of the session: the core's Ask functions at the end of this
// file turn an answer into the step's status, and raise the session's abort flag for a Cancel
// (the operation then ends aborted, its later lines unshown). Each program gives its session
// (adapter_session.h) its own rendering (console lines and keys, or message boxes and
// dialogs), and tests a scripted operator.
//
// Answers: kOk go on (OK, Yes, a name or a value given); kNo a No (PromptMoreSlaves), or an
// instruction box that could not be shown (PromptOkCancel); kCancel the operator cancelled, or
// nobody can read the prompt any more; kClosed a name or list box closed without a choice (the
// operation ends, the abort flag left as it is); kUnanswered (PromptOkCancel) nobody can answer
// any more, the input has ended (the recovery advice then ends as no adapter found, every other
// instruction as a cancel).
//
// A connect and a disconnect ask which slave of the session's multipair list to use
// (listed_slave.h): the dialog lets the operator pick it (PromptListedSlave); the console has
// it named on its command line, and when the name is missing or not listed the operator is
// told so (TellSlaveNotListed).
//
// What went wrong with MultiPair.ini reaches the operator at the moment it is found, as the
// value handed to ShowMultiPairProblem, together with the message to acknowledge when one
// follows: before a wait for a key, a Ctrl-C or an abort, so that records that could not be
// written are never lost. A prompt keeps nothing between calls; the text of a failure also
// comes back in the operation's status (operation_status.h), for the result.
#pragma once

#include <cstdint>
#include <string>

#include "link_state.h"

inline constexpr int kAdapterNameField = 17;  // a name of up to 16 characters and its NUL

enum class Answer { kOk, kNo, kCancel, kClosed, kUnanswered };

// How a MultiPair.ini problem is shown: told alone (a record that is invalid or cut short, a
// read that failed part way, records that were not written while nothing else went wrong with
// the file), or told and followed by "Error opening MultiPair.ini", which the operator
// acknowledges (the folder or the file could not be used).
enum class MultiPairNotice { kTold, kErrorMessage };

class OperatorPrompts {
 public:
  virtual ~OperatorPrompts() = default;
  // Tells the operator what went wrong with MultiPair.ini: detail holds the path and the reason
  // and, when records could not be written, those records in the file's own format, so that
  // the operator can save them. The console prints detail on standard error, the dialog writes
  // it there too. With kErrorMessage "Error opening MultiPair.ini" follows (the console's lines,
  // the dialog's box with detail as its detail): kOk once acknowledged, kCancel when nobody can
  // read it. kOk for kTold. Nothing is kept for a later call.
  virtual Answer ShowMultiPairProblem(const std::string& detail, MultiPairNotice notice) = 0;
  // An instruction, answered kOk or kCancel; kUnanswered when its input has ended before an
  // answer came; kNo when it could not be shown.
  virtual Answer PromptOkCancel(const char* text) = 0;
  // "Anymore slave adapters?": Yes kOk, No kNo, Cancel kCancel.
  virtual Answer PromptMoreSlaves() = 0;
  // A name into name (kAdapterNameField bytes, NUL-terminated) and kOk; or kCancel, kClosed.
  virtual Answer PromptAdapterName(char* name) = 0;
  // One of the values of row ROW_K, ROW_L or ROW_M: kOk with its index in *index; or kCancel,
  // kClosed.
  virtual Answer PromptSelectValue(int row, const char* prompt, int* index) = 0;
  // One slave of the session's multipair list, for a connect or a disconnect: kOk with its
  // index in *index, or kClosed. Closes by default.
  virtual Answer PromptListedSlave(const char* prompt, int* index) {
    (void)prompt;
    (void)index;
    return Answer::kClosed;
  }
  // A connect's slave named in advance is not in the list (name nullptr: none was named); the
  // console says so on standard output. Nothing by default.
  virtual void TellSlaveNotListed(const char* name) { (void)name; }
  // Before the operator is asked again to swap adapters because the adapter on the port is
  // still the one found the round before (rounds: how many rounds in a row found it, from 1).
  // True: ask again. False: give up, the procedure ends cancelled (the core raises the abort
  // flag, as for a Cancel); answers from a script, which cannot swap adapters, give up so.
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

// The rendering of a session without one: nobody can answer, so every instruction cancels
// and a procedure ends instead of running on unattended.
class CancellingPrompts final : public OperatorPrompts {
 public:
  Answer ShowMultiPairProblem(const std::string&, MultiPairNotice) override { return Answer::kOk; }
  Answer PromptOkCancel(const char*) override { return Answer::kCancel; }
  Answer PromptMoreSlaves() override { return Answer::kCancel; }
  Answer PromptAdapterName(char*) override { return Answer::kClosed; }
  Answer PromptSelectValue(int, const char*, int*) override { return Answer::kClosed; }
};

class AdapterSession;

// The core's questions: each asks the session's prompts, raises the session's abort flag when
// the answer is kCancel, and returns the step's status.
//
// The status of a step that asked and got answer: LINK_OK (kOk), 1 (kNo), PROMPT_UNANSWERED,
// or LINK_ABORTED (kCancel, which raises the abort flag, and kClosed).
int32_t StatusOfAnswer(AdapterSession& session, Answer answer);
// The same for a question of an index: index for kOk, otherwise a negative status.
int32_t IndexOfAnswer(AdapterSession& session, Answer answer, int index);

// An instruction with the text in the prompts' wording: LINK_OK, 1 (not shown),
// PROMPT_UNANSWERED, or LINK_ABORTED (kCancel, kClosed).
int32_t AskInstruction(AdapterSession& session, const char* text, int stars);
// The same for an instruction that has the operator plug another adapter into the port: once
// it is answered OK, the next search does not start where the previous adapter answered.
int32_t AskAdapterSwap(AdapterSession& session, const char* text, int stars);
// "Anymore slave adapters?": LINK_OK (Yes), 1 (No), LINK_ABORTED.
int32_t AskMoreSlaves(AdapterSession& session);
// A name into name (kAdapterNameField bytes): LINK_OK or LINK_ABORTED.
int32_t AskAdapterName(AdapterSession& session, char* name);
// One of the row's values: its index, or LINK_ABORTED.
int32_t AskValue(AdapterSession& session, int row, const char* prompt);
// One slave of the session's list: its index, or LINK_ABORTED.
int32_t AskListedSlave(AdapterSession& session, const char* prompt);
// A MultiPair.ini problem shown as notice says (ShowMultiPairProblem); a Cancel of its message
// raises the abort flag.
void TellMultiPairProblem(AdapterSession& session, const std::string& detail,
                          MultiPairNotice notice);

// The console wording of an instruction: "\n", stars asterisks, "\n", text, the same row of
// asterisks, "\n\n".
std::string FrameInstruction(const char* text, int stars);
