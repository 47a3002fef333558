// SPDX-License-Identifier: MIT
// console_prompts.h - the console rendering of the operator prompts.
//
// Each prompt writes its text as lines on the output (flushed before it waits); when that fails
// (the reader of the output has gone, the disk is full) nobody can read the prompt, and it
// answers Cancel without waiting. On a terminal it is answered by single keys, or by one typed
// line for the adapter name; keys typed before a prompt shows are drained and do not answer
// it. From input that is no terminal (a script, a file) nothing is drained: each prompt takes
// the next line that answers it (piped_answers.h), skipping the others, and the MultiPair.ini
// error message takes no line; a last line without its line end answers like any other. When
// the operator abort flag is set (Ctrl-C), a prompt answers Cancel (ShowMultiPairProblem's
// message too, when it cannot be shown or no key comes). When the input ends, an instruction
// (PromptOkCancel) answers kUnanswered: nobody cancelled, and the step that asked decides what
// that means (the recovery advice after a search that found nothing ends as no adapter found);
// every other prompt answers Cancel. A prompt only answers: the core raises the abort flag for
// a Cancel (operator_prompts.h). Input
// that keeps sending lines that answer nothing (yes piped in) counts as ended after 64 of
// them, and a line longer than 4096 bytes ends it too, so that no prompt waits for ever on a
// script; answers from a script also give up when the adapter the operator is told to swap is
// still on the port after three rounds (AskAgainAboutSameAdapter). The abort flag and the
// settings table are those of the session the prompts serve; while the prompts live, the keys
// watch that abort flag. A typed adapter name holding a control character (a tab, an escape)
// is asked for again, with the reason on standard error: it would reach the adapter.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "console_keys.h"
#include "operator_prompts.h"
#include "piped_answers.h"

class AdapterSession;

class ConsolePrompts final : public OperatorPrompts {
 public:
  ConsolePrompts(AdapterSession& session, ConsoleKeys& keys, std::FILE* out = stdout,
                 std::FILE* err = stderr);
  ~ConsolePrompts() override;
  ConsolePrompts(const ConsolePrompts&) = delete;
  ConsolePrompts& operator=(const ConsolePrompts&) = delete;

  // detail on standard error, after "TarnwickCL: "; with kErrorMessage, "Error opening
  // MultiPair.ini" and "Hit Any Key" on the output, and a key waited for at a terminal.
  Answer ShowMultiPairProblem(const std::string& detail, MultiPairNotice notice) override;
  // At a terminal always; from a script, which cannot swap adapters, not once the same
  // adapter has been found three rounds in a row (the reason on standard error, Cancel).
  bool AskAgainAboutSameAdapter(int rounds) override;
  Answer PromptOkCancel(const char* text) override;
  Answer PromptMoreSlaves() override;
  Answer PromptAdapterName(char* name) override;
  Answer PromptSelectValue(int row, const char* prompt, int* index) override;
  // The console's operator names a connect's slave on the command line: a name that is missing
  // ("Must enter device name to connect to") or not listed ("Adapter not found: " and the name)
  // is told on the output as a line. A slave is never picked from a list here (the default
  // cancels).
  void TellSlaveNotListed(const char* name) override;
  // The console frames every instruction in rows of asterisks.
  std::string Instruction(const char* text, int stars) override {
    return FrameInstruction(text, stars);
  }

 private:
  // Writes to the output, flushed; false when the text could not be written.
  bool Write(const std::string& text);
  bool WriteLine(const char* text);
  // "TarnwickCL: " and text on the error stream, as one line.
  void Tell(const std::string& text);
  // Input that is no terminal: one line without its "\n" (the last line of the input may lack
  // it); false when the input ended before a line began, or the abort flag was set.
  bool ReadPipedLine(std::string* line);
  // The answer of the next line that answers prompt (that line in *line); nullopt when the
  // input ends, or only skipped lines come, before one does.
  std::optional<int32_t> AnswerFromLines(PipedPrompt prompt, int valueCount, std::string* line);
  std::optional<int32_t> AnswerFromLines(PipedPrompt prompt, int valueCount);
  // At a terminal: drops the keys typed before the prompt showed, then reads keys until one
  // answers (answerOf gives its answer, nullopt for a key that answers nothing); nullopt when
  // no key comes (the input has ended, or the operator aborted).
  std::optional<Answer> AnswerFromKeys(std::optional<Answer> (*answerOf)(int key));
  // A piped answer of a Yes/No/Cancel kind as the prompt returns it: no answer cancels.
  static Answer PipedResult(std::optional<int32_t> answer);
  // An instruction whose input has ended: kUnanswered; Cancel when the operator has aborted
  // meanwhile.
  Answer Unanswered() const;

  AdapterSession& session_;
  ConsoleKeys& keys_;
  std::FILE* out_;
  std::FILE* err_;
};
