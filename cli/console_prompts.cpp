// SPDX-License-Identifier: MIT
#include "console_prompts.h"

#include <cstring>
#include <string>

#include "adapter_session.h"
#include "adapter_settings.h"
#include "control_characters.h"
#include "piped_answers.h"
#include "status_codes.h"
#include "stream_writes.h"
#include "value_rules.h"

namespace {

constexpr int kEnter = 13;
constexpr int kLineFeed = 10;
constexpr std::size_t kNameLineMax = 79;  // the longest line the name prompt reads
constexpr std::size_t kNameMax = kAdapterNameField - 1;
constexpr int kMoreSlavesStars = 67;
// Lines a prompt skips before it takes the input for one that will never answer it.
constexpr int kSkippedLinesMax = 64;
// A longer line answers no prompt; reading it ends the input.
constexpr std::size_t kPipedLineMax = 4096;
// Rounds in a row that find the same adapter where the operator was asked to swap it, after
// which answers from a script (which cannot swap adapters) give up.
constexpr int kSameAdapterRounds = 3;

// The prompts' answers are lower-case letters: the key's code minus 32 is the capital.
bool IsAnswer(int key, char capital) { return key - 32 == capital; }

}  // namespace

bool ConsolePrompts::Write(const std::string& text) {
  return tarnwick::WriteFlushed(out_, text) == 0;
}

bool ConsolePrompts::WriteLine(const char* text) {
  std::string line = text == nullptr ? "" : text;
  line += '\n';
  return Write(line);
}

void ConsolePrompts::Tell(const std::string& text) {
  std::fflush(out_);  // what came before it on standard output stays before it on a terminal
  std::string line = "TarnwickCL: " + text;
  if (text.empty() || text.back() != '\n') line += '\n';
  tarnwick::WriteFlushed(err_, line);
}

ConsolePrompts::ConsolePrompts(AdapterSession& session, ConsoleKeys& keys, std::FILE* out,
                               std::FILE* err)
    : session_(session), keys_(keys), out_(out), err_(err) {
  keys_.WatchAbort(&session_.link.abortRequested);
}

ConsolePrompts::~ConsolePrompts() { keys_.WatchAbort(nullptr); }

bool ConsolePrompts::ReadPipedLine(std::string* line) {
  line->clear();
  for (std::size_t taken = 0; taken <= kPipedLineMax; ++taken) {
    const int c = keys_.ReadKey();
    // A last line without its line end is a line all the same; an abort is no answer.
    if (c == ConsoleKeys::kNoKey) return keys_.Ended() && !line->empty();
    if (c == '\n') return true;
    line->push_back(static_cast<char>(c));
  }
  return false;
}

std::optional<int32_t> ConsolePrompts::AnswerFromLines(PipedPrompt prompt, int valueCount,
                                                       std::string* line) {
  for (int skipped = 0; skipped < kSkippedLinesMax; ++skipped) {
    if (!ReadPipedLine(line)) return std::nullopt;
    const std::optional<int32_t> answer = PipedAnswer(prompt, *line, valueCount);
    if (answer) return answer;
  }
  return std::nullopt;
}

std::optional<int32_t> ConsolePrompts::AnswerFromLines(PipedPrompt prompt, int valueCount) {
  std::string line;
  return AnswerFromLines(prompt, valueCount, &line);
}

std::optional<Answer> ConsolePrompts::AnswerFromKeys(std::optional<Answer> (*answerOf)(int key)) {
  keys_.Drain();
  for (;;) {
    const int key = keys_.ReadKey();
    if (key == ConsoleKeys::kNoKey) return std::nullopt;
    keys_.DiscardInput();
    if (const std::optional<Answer> answer = answerOf(key)) return answer;
  }
}

Answer ConsolePrompts::PipedResult(std::optional<int32_t> answer) {
  if (!answer || *answer == LINK_ABORTED) return Answer::kCancel;
  return *answer == 1 ? Answer::kNo : Answer::kOk;
}

Answer ConsolePrompts::Unanswered() const {
  return session_.link.abortRequested != 0 ? Answer::kCancel : Answer::kUnanswered;
}

void ConsolePrompts::TellSlaveNotListed(const char* name) {
  WriteLine(name == nullptr ? "Must enter device name to connect to"
                            : (std::string("Adapter not found: ") + name).c_str());
}

bool ConsolePrompts::AskAgainAboutSameAdapter(int rounds) {
  // At a terminal the operator may still swap it; a script cannot.
  if (keys_.IsTerminal() || rounds < kSameAdapterRounds) return true;
  Tell("the same adapter is still on the port after " + std::to_string(rounds) +
       " rounds, and the answers come from input that is no terminal, which cannot swap "
       "adapters: cancelled");
  return false;
}

Answer ConsolePrompts::ShowMultiPairProblem(const std::string& detail, MultiPairNotice notice) {
  // Told before the message waits for a key: a Ctrl-C then loses none of it.
  Tell(detail);
  if (notice == MultiPairNotice::kTold) return Answer::kOk;
  keys_.BeginKeyMode();
  bool shown = WriteLine("Error opening MultiPair.ini");
  shown = WriteLine("\n****Hit Any Key To Continue****") && shown;
  // Nobody can read the message: no key is waited for.
  if (!shown) return Answer::kCancel;
  // A script cannot know that this message comes: none of its answers is taken for it.
  if (!keys_.IsTerminal()) return Answer::kOk;
  keys_.Drain();
  if (!keys_.WaitForKey()) return Answer::kCancel;
  keys_.Drain();  // the key that was pressed
  keys_.DiscardInput();
  return Answer::kOk;
}

Answer ConsolePrompts::PromptOkCancel(const char* text) {
  keys_.BeginKeyMode();
  bool shown = WriteLine(text);
  shown = WriteLine("\nClick <ENTER> for OK or Click C for Cancel:") && shown;
  if (!shown) return Answer::kCancel;  // nobody can read it any more
  if (!keys_.IsTerminal()) {
    const std::optional<int32_t> answer = AnswerFromLines(PipedPrompt::kOkCancel, 0);
    return answer ? PipedResult(answer) : Unanswered();
  }
  const std::optional<Answer> answer = AnswerFromKeys([](int key) -> std::optional<Answer> {
    if (key == kEnter || key == kLineFeed) return Answer::kOk;
    if (IsAnswer(key, 'C')) return Answer::kCancel;
    return std::nullopt;
  });
  if (answer) return *answer;
  return keys_.Ended() ? Unanswered() : Answer::kCancel;
}

Answer ConsolePrompts::PromptMoreSlaves() {
  keys_.BeginKeyMode();
  bool shown =
      WriteLine(FrameInstruction("* Anymore slave adapters?\n\n", kMoreSlavesStars).c_str());
  shown = WriteLine("\nClick Y for Yes, N For No, C for Cancel:") && shown;
  if (!shown) return Answer::kCancel;
  if (!keys_.IsTerminal()) return PipedResult(AnswerFromLines(PipedPrompt::kMoreSlaves, 0));
  const std::optional<Answer> answer = AnswerFromKeys([](int key) -> std::optional<Answer> {
    if (IsAnswer(key, 'Y')) return Answer::kOk;
    if (IsAnswer(key, 'N')) return Answer::kNo;
    if (IsAnswer(key, 'C')) return Answer::kCancel;
    return std::nullopt;
  });
  return answer.value_or(Answer::kCancel);
}

Answer ConsolePrompts::PromptAdapterName(char* name) {
  keys_.BeginKeyMode();
  std::string line;
  // The name goes to the adapter: one with a control character in it (a tab, an escape typed
  // by mistake) is asked for again rather than sent; from a script, a bounded number of times.
  for (int asked = 0;; ++asked) {
    if (!keys_.IsTerminal() && asked >= kSkippedLinesMax) return Answer::kCancel;
    if (!WriteLine("Enter Adapter Name:")) return Answer::kCancel;
    if (keys_.IsTerminal()) {
      keys_.Drain();
      if (!keys_.ReadLine(&line, kNameLineMax)) return Answer::kCancel;
    } else {
      if (!AnswerFromLines(PipedPrompt::kAdapterName, 0, &line)) return Answer::kCancel;
      line = std::string(PipedLine(line).substr(0, kNameLineMax));
    }
    if (!HasControlCharacter(line)) break;
    Tell("a name cannot hold a control character (" + VisibleText(line) + "): type it again");
  }
  // The field holds 16 bytes: a longer name keeps as many whole characters as fit.
  const std::size_t n = WholeCharactersWithin(line, kNameMax);
  if (name != nullptr) {
    std::memcpy(name, line.data(), n);
    name[n] = '\0';
  }
  keys_.DiscardInput();
  return Answer::kOk;
}

Answer ConsolePrompts::PromptSelectValue(int row, const char* prompt, int* index) {
  if (row < 0 || row >= kSettingRows || session_.settings[row].values == nullptr ||
      session_.settings[row].valueCount <= 0) {
    return Answer::kClosed;  // no list to choose from
  }
  keys_.BeginKeyMode();
  const AdapterSetting& setting = session_.settings[row];
  std::string list = prompt == nullptr ? "" : prompt;
  list += '\n';
  for (int i = 0; i < setting.valueCount; ++i) {
    list += std::to_string(i + 1) + ") " + setting.values[i].label + "\n";
  }
  if (!Write(list)) return Answer::kCancel;
  if (!keys_.IsTerminal()) {
    const std::optional<int32_t> answer =
        AnswerFromLines(PipedPrompt::kSelectValue, setting.valueCount);
    if (!answer || *answer < 0) return Answer::kCancel;
    *index = *answer;
    return Answer::kOk;
  }
  const int highest = setting.valueCount < 9 ? setting.valueCount : 9;
  for (;;) {
    keys_.DiscardInput();
    keys_.Drain();
    const int key = keys_.ReadKey();
    if (key == ConsoleKeys::kNoKey) return Answer::kCancel;
    if (key >= '1' && key < '1' + highest) {
      *index = key - '1';
      return Answer::kOk;
    }
  }
}
