// SPDX-License-Identifier: MIT
#include "piped_answers.h"

#include "status_codes.h"

std::string_view PipedLine(std::string_view line) {
  // Only one trailing '\r' is removed, so "y\r" answers as "y", while "y \r" answers nothing.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::optional<int32_t> PipedAnswer(PipedPrompt prompt, std::string_view line, int valueCount) {
  line = PipedLine(line);
  switch (prompt) {
    case PipedPrompt::kOkCancel:
      if (line.empty()) return 0;
      if (line == "c") return LINK_ABORTED;
      return std::nullopt;
    case PipedPrompt::kMoreSlaves:
      if (line == "y") return 0;
      if (line == "n") return 1;
      if (line == "c") return LINK_ABORTED;
      return std::nullopt;
    case PipedPrompt::kSelectValue: {
      // Answers are single digits, so at most nine values can be chosen: with valueCount 4, '1' to
      // '4' give indices 0 to 3 and '5' answers nothing; with valueCount 0 no line answers.
      const int highest = valueCount < 9 ? valueCount : 9;
      if (line.size() == 1 && line[0] >= '1' && line[0] < '1' + highest) return line[0] - '1';
      return std::nullopt;
    }
    // Any line, including an empty one, answers the name prompt with 0.
    case PipedPrompt::kAdapterName: return 0;
  }
  return std::nullopt;
}
