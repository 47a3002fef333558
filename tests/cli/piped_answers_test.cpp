// SPDX-License-Identifier: MIT
// Which line answers which prompt when the prompts read a script.
#include "piped_answers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "status_codes.h"

namespace tarnwick::test {
namespace {

// Each row gives PipedAnswer a prompt kind, one line as read from the script and the number of
// values offered, and names the answer that line must give.
TEST(PipedAnswers, LinesAndWhatTheyAnswer) {
  // kSkip (nullopt) marks a line that answers nothing at that prompt; matching is exact and
  // case-sensitive, so "C", "Y", "yes", " " and "cancel" are all skipped.
  constexpr std::optional<int32_t> kSkip = std::nullopt;
  struct Case {
    PipedPrompt prompt;
    std::string line;
    // Only kSelectValue reads it: a single digit from 1 to valueCount becomes its 0-based index
    // ("3" of 3 gives 2), so "4" of 3, "0", and any line when it is 0 are skipped.
    int valueCount;
    std::optional<int32_t> answer;
  };
  const Case cases[] = {
      {PipedPrompt::kOkCancel, "", 0, 0},
      {PipedPrompt::kOkCancel, "\r", 0, 0},
      {PipedPrompt::kOkCancel, "c", 0, LINK_ABORTED},
      {PipedPrompt::kOkCancel, "c\r", 0, LINK_ABORTED},
      {PipedPrompt::kOkCancel, "C", 0, kSkip},
      {PipedPrompt::kOkCancel, " ", 0, kSkip},
      {PipedPrompt::kOkCancel, "y", 0, kSkip},
      {PipedPrompt::kOkCancel, "cancel", 0, kSkip},
      {PipedPrompt::kMoreSlaves, "y", 0, 0},
      {PipedPrompt::kMoreSlaves, "n\r", 0, 1},
      {PipedPrompt::kMoreSlaves, "c", 0, LINK_ABORTED},
      {PipedPrompt::kMoreSlaves, "Y", 0, kSkip},
      {PipedPrompt::kMoreSlaves, "", 0, kSkip},
      {PipedPrompt::kMoreSlaves, "yes", 0, kSkip},
      {PipedPrompt::kSelectValue, "1", 3, 0},
      {PipedPrompt::kSelectValue, "3", 3, 2},
      {PipedPrompt::kSelectValue, "4", 3, kSkip},
      {PipedPrompt::kSelectValue, "0", 3, kSkip},
      {PipedPrompt::kSelectValue, "9", 9, 8},
      {PipedPrompt::kSelectValue, "9", 12, 8},  // a single digit never goes beyond 9
      {PipedPrompt::kSelectValue, "12", 12, kSkip},
      {PipedPrompt::kSelectValue, "", 3, kSkip},
      {PipedPrompt::kSelectValue, "c", 3, kSkip},
      {PipedPrompt::kSelectValue, "1", 0, kSkip},
      {PipedPrompt::kAdapterName, "", 0, 0},
      {PipedPrompt::kAdapterName, "c", 0, 0},
      {PipedPrompt::kAdapterName, "Slave 01", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.prompt));
    SCOPED_TRACE(c.line);
    // A trailing "\r" is dropped before matching, which is why "c\r" cancels and "n\r" answers 1.
    EXPECT_EQ(PipedAnswer(c.prompt, c.line, c.valueCount), c.answer);
  }
  // PipedLine drops only a final "\r" ("Slave01\r" gives "Slave01"); one inside the line, as in
  // "a\rb", stays.
  EXPECT_EQ(PipedLine("Slave01\r"), "Slave01");
  EXPECT_EQ(PipedLine("a\rb"), "a\rb");
}

}  // namespace
}  // namespace tarnwick::test
